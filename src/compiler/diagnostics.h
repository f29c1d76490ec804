#pragma once
// The one sink for messages that the user must see while a run goes on
// (an undefined name, a cell whose key is outside the names list, ...).
// The command line prints them; the window shows each in a modal error box.

#include <iosfwd>
#include <string>
#include <vector>

#include "scanner/source_location.h"

namespace lexgen {

enum class Severity { kError, kWarning, kNote };

/// Receives messages; the run continues after each one.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  virtual void Report(Severity severity, const SourceLocation& where, const std::string& text) = 0;

  void Error(const SourceLocation& where, const std::string& text) {
    Report(Severity::kError, where, text);
  }
  void Warning(const SourceLocation& where, const std::string& text) {
    Report(Severity::kWarning, where, text);
  }
  void Note(const SourceLocation& where, const std::string& text) {
    Report(Severity::kNote, where, text);
  }
};

/// "file:line:col: error: text" to a stream, one message a line.
std::string FormatDiagnostic(Severity severity, const SourceLocation& where,
                             const std::string& text);

/// Prints every message to a stream (stderr for the command line).
class StreamDiagnostics : public Diagnostics {
 public:
  explicit StreamDiagnostics(std::ostream& out) : out_(out) {}
  void Report(Severity severity, const SourceLocation& where, const std::string& text) override;

 private:
  std::ostream& out_;
};

/// Keeps every message; used by tests and by callers that show messages later.
class CollectingDiagnostics : public Diagnostics {
 public:
  struct Message {
    Severity severity;
    SourceLocation where;
    std::string text;
  };
  void Report(Severity severity, const SourceLocation& where, const std::string& text) override {
    messages.push_back({severity, where, text});
  }
  std::vector<Message> messages;
};

}  // namespace lexgen
