#pragma once
// The exception that ends a run. Its message is the system's own text, unchanged.

#include <stdexcept>
#include <string>

#include "base/source_location.h"

namespace lexgen {

/// An error that ends the operation that raised it ("Range check error", "File not found", ...).
class RunError : public std::runtime_error {
 public:
  explicit RunError(const std::string& text, SourceLocation where = {})
      : std::runtime_error(text), where_(std::move(where)) {}

  /// Where the error happened, when known (file, line, column may each be empty).
  const SourceLocation& Where() const { return where_; }
  void SetWhere(SourceLocation where) { where_ = std::move(where); }

 private:
  SourceLocation where_;
};

/// The texts that the system raises.
inline constexpr const char* kRangeCheckError = "Range check error";
inline constexpr const char* kIntegerOverflow = "Integer overflow";

/// "List index out of bounds (%d)".
std::string ListIndexOutOfBounds(long index);

}  // namespace lexgen
