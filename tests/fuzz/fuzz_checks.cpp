#include "fuzz_checks.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <system_error>

#include "base/run_error.h"

namespace lexgen::fuzz {

namespace {

constexpr const char* kEmptyToken =
    "Token %s can match empty text; a scanner returns it again and again where no other "
    "token matches";

constexpr const char* kNoClosingTable =
    "The template has no placeholder {%cclose} for the closing texts of blocks, so it cannot "
    "take this definition: %s";

// note [message catalog]
// The forms of every message that the core library raises or reports, "%s" standing for
// any text (a name, a file name, a cell line) and "%d" for a whole number. A run may end
// with any of them; a message of any other form is a fault: a text that the standard
// library made up, an exception that escaped unconverted, or a new message that was not
// added here. Add a new message of the system here when it is written.
constexpr const char* kMessages[] = {
    // Run-time errors of the engine, the reader and the list operations.
    "Range check error",
    "Integer overflow",
    "List index out of bounds (%d)",
    // File errors, each with the system's reason.
    "File not found: %s",
    "File access denied: %s",
    "Invalid filename: %s",
    "Too many open files: %s",
    "I/O error %d: %s",
    "Cannot open file %s: %s",
    "Cannot create file %s: %s",
    "Cannot write to standard output: %s",
    "%s is too long: a scanner holds at most %d bytes",
    // The end of a run whose errors were reported.
    "Stopped after 1 error",
    "Stopped after %d errors",
    "Too many errors (more than %d): the reading stops here; --message-limit raises the limit",
    "Too many warnings (more than %d): the rest are not shown; --message-limit raises the "
    "limit",
    // The definition readers and emitters.
    "Undefined Keyword or identifier: %s",
    "unexpected %s; it is ignored",
    "unexpected %s; it is ignored; %s",
    "unexpected %s; it is ignored, so %s",
    "Expected \"=>\" before the name, not \"=\"",
    "A set can have only one escape modifier: %s after %s",
    "The block %s matches from %s to the first %s after it; for one character of the range, "
    "define a set (set %s => name;) and use its name",
    "This pattern of token %s is never returned as %s: the later definition of %s on line %d "
    "has the same pattern",
    "Missing \";\" at the end of the %s definition",
    "Missing \";\" at the end of the %s definition \"%s\"",
    "Character code out of range (0..255): %s",
    "Empty range %s..%s: no character lies between its bounds",
    "The definition defines no tokens",
    "Too many token keys (at most %d): %s",
    "No key name after \"=>\"",
    "No key name after \"=>\": the pattern is stored under \"%s\"",
    "Token %s can never be returned: the later definition of %s on line %d has the same "
    "pattern",
    "the later definition of %s",
    // What the state table shows of a definition.
    "Token %s can never be returned: %s",
    "the cell walk (--cell-walk) reads some texts otherwise; the shortest is %s: %s, and with "
    "--cell-walk %s",
    // The graph and tokens commands.
    "The automaton has %d states, more than a picture can show (--max-states %d)",
    "The automaton has %d cells, more than a picture can show (--max-states %d)",
    "No such token key: %s",
    "--type takes KEY=TYPE, not '%s'",
    "using the template ./%s",
    "the %s walks its cells for every token, which is slower, because it has no state "
    "table: %s",
    "Error on rec: %s",
    "Definition not closed by \";\" before the end of the file",
    "Set definition after the first keyword or append definition",
    "Too many sets (at most 191)",
    "The skip set cannot have a name as well: %s",
    "A set can have only one name: %s",
    "Skip set already defined",
    "Name already defined: %s",
    "A set name needs at least two characters: %s",
    "Set without a name (\"=> name\" or \"=> skip\")",
    "A key name needs at least two characters: %s",
    "A token cannot take the name of a set: %s",
    "A block needs a closing text after \"..\"",
    "A block needs an opening text before \"..\"",
    "The closing text of a block cannot be empty",
    "Too many different closing texts (at most 256)",
    kNoClosingTable,
    kEmptyToken,
    // Generation: names that would make a unit that cannot compile.
    "Component name is not an identifier: \"%s\"",
    "Component name \"%s\" clashes with a name of the generated unit",
    "Unit name is not an identifier: \"%s\" (from \"%s\")",
    "Key name \"%s\" is a reserved word of Object Pascal",
    "Key name \"%s\" is not an identifier",
    "Key name \"%s\" is too long for an identifier (at most %d characters)",
    "Component name \"%s\" is %s",
    "Unit name \"%s\" is %s",
    "Unit name \"%s\" is the name of a unit that the generated unit uses",
    "Unit name \"%s\" clashes with a name of the generated unit",
    "A Lazarus package needs a unit file, not standard output",
    // Template checks.
    "Unknown placeholder %s: it stays in the unit as written",
    "Unknown placeholder %s: it stays in the unit as written; %s",
    "Unknown block key %s: the block is always kept",
    "Unknown block key %s: the block is always kept; %s",
    "Block closing %s closes no open block",
    "Block closing %s does not close the block %s opened at line %d",
    "Block %s is not closed",
    "List index out of bounds (0): the template is empty",
    "Key name \"%s\" clashes with a name of the generated unit",
    "Key name \"%s\" is also the name of the unit",
    "Key name \"%s\" is also the name of the component",
    "Key name \"%s\" is too long for its key image (at most %d characters with key images)",
};

// Whether `text` has the form `pattern` (see note [message catalog]); %s matches as little
// as it can, backtracking when the rest does not match.
bool Matches(std::string_view pattern, std::string_view text) {
  while (!pattern.empty()) {
    if (pattern.starts_with("%s")) {
      const std::string_view rest = pattern.substr(2);
      for (size_t skip = 0; skip <= text.size(); ++skip) {
        if (Matches(rest, text.substr(skip))) return true;
      }
      return false;
    }
    if (pattern.starts_with("%d")) {
      size_t n = 0;
      if (n < text.size() && text[n] == '-') ++n;
      const size_t digits = n;
      while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
      if (n == digits) return false;
      pattern.remove_prefix(2);
      text.remove_prefix(n);
      continue;
    }
    if (text.empty() || text.front() != pattern.front()) return false;
    pattern.remove_prefix(1);
    text.remove_prefix(1);
  }
  return text.empty();
}

}  // namespace

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

bool IsSystemMessage(std::string_view text) {
  for (const char* pattern : kMessages) {
    if (Matches(pattern, text)) return true;
  }
  return false;
}

std::optional<std::string> RunExpectingOnlyRunErrors(const std::function<void()>& body) {
  try {
    body();
  } catch (const RunError& error) {
    FUZZ_CHECK(IsSystemMessage(error.what()),
               std::string("not one of the system's messages: ") + error.what());
    return std::string(error.what());
  } catch (const std::exception& error) {
    Fail(std::string("an exception other than RunError escaped: ") + error.what());
  } catch (...) {
    Fail("an exception of unknown type escaped");
  }
  return std::nullopt;
}

void CheckMessages(const CollectingDiagnostics& diagnostics) {
  for (const CollectingDiagnostics::Message& message : diagnostics.messages) {
    FUZZ_CHECK(IsSystemMessage(message.text),
               "reported message is not one of the system's: " + message.text);
  }
}

namespace {

// A folder of this process, removed when the process ends. (A handler given to atexit while
// the folder's path was made ran after the path was destroyed, and removed nothing.)
struct ScratchFolder {
  std::filesystem::path path;
  ScratchFolder()
      : path(std::filesystem::temp_directory_path() /
             ("lexgen_fuzz_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
};

}  // namespace

const std::filesystem::path& ScratchDirectory() {
  static const ScratchFolder folder;
  return folder.path;
}

std::pair<std::string_view, std::string_view> SplitAt(std::string_view input,
                                                      std::string_view marker) {
  const size_t at = input.find(marker);
  if (at == std::string_view::npos) return {input, {}};
  return {input.substr(0, at), input.substr(at + marker.size())};
}

}  // namespace lexgen::fuzz
