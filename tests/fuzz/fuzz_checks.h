#pragma once
// What every fuzz target checks besides "no crash": a broken rule ends the process with a
// message (libFuzzer then keeps the input that broke it), and every error or warning that a
// run shows must be one of the system's own messages, raised as a RunError.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/diagnostics.h"

namespace lexgen::fuzz {

/// Prints "fuzz check failed: WHAT" and aborts.
[[noreturn]] void Fail(const std::string& what);

/// Fails with the condition's text and `detail` when `condition` does not hold.
#define FUZZ_CHECK(condition, detail)                                                  \
  do {                                                                                 \
    if (!(condition)) ::lexgen::fuzz::Fail(std::string(#condition) + ": " + (detail)); \
  } while (false)

/// True when `text` has the form of one of the messages the system shows.
bool IsSystemMessage(std::string_view text);

/// Runs `body`. Returns the message when it raised a RunError with one of the system's
/// messages, nothing when it returned; fails on any other exception or message.
std::optional<std::string> RunExpectingOnlyRunErrors(const std::function<void()>& body);

/// Fails unless every message that `diagnostics` collected is one of the system's.
void CheckMessages(const CollectingDiagnostics& diagnostics);

/// A folder of this process for the files a target writes, made on first use and removed
/// when the process ends.
const std::filesystem::path& ScratchDirectory();

/// The input as a byte string.
inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// Splits `input` at the first `marker`: the part before it and the part after it (the
/// whole input and an empty part when the marker does not occur).
std::pair<std::string_view, std::string_view> SplitAt(std::string_view input,
                                                      std::string_view marker);

}  // namespace lexgen::fuzz
