#pragma once
// The one sink for the messages of a run: errors, warnings and notes, each at a place in a
// file. The command line prints them; the window shows them in a message box. Errors do not
// stop the reading at once, so that one run reports all of them; the run then ends before
// anything is written (see StopOnErrorsSince).

#include <iosfwd>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "base/source_location.h"

namespace lexgen {

enum class Severity { kError, kWarning, kNote };

/// Receives messages and counts them. With warnings as errors, every warning is passed on
/// and counted as an error, its text saying so. Past the message limit, the next error ends
/// the run (ErrorsReported) with one message that says why, and further warnings are counted
/// but not passed on (one note says so); notes go with the message before them.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;

  void Report(Severity severity, const SourceLocation& where, const std::string& text);
  void Error(const SourceLocation& where, const std::string& text) {
    Report(Severity::kError, where, text);
  }
  void Warning(const SourceLocation& where, const std::string& text) {
    Report(Severity::kWarning, where, text);
  }
  void Note(const SourceLocation& where, const std::string& text) {
    Report(Severity::kNote, where, text);
  }

  void SetWarningsAsErrors(bool on) { warningsAsErrors_ = on; }
  /// The most errors and the most warnings passed on; 0 for no limit.
  void SetMessageLimit(int limit) { messageLimit_ = limit; }
  static constexpr int kDefaultMessageLimit = 50;
  int ErrorCount() const { return errors_; }
  int WarningCount() const { return warnings_; }
  /// Ends the run with ErrorsReported when errors were reported after ErrorCount() was `mark`.
  void StopOnErrorsSince(int mark) const;

 protected:
  /// Shows or keeps one message, after the severity has been settled.
  virtual void Emit(Severity severity, const SourceLocation& where, const std::string& text) = 0;

 private:
  bool warningsAsErrors_ = false;
  int messageLimit_ = kDefaultMessageLimit;
  bool dropNotes_ = false;  // the message before was not passed on
  int errors_ = 0;
  int warnings_ = 0;
};

/// Ends a run whose errors have been reported already; the front ends show nothing more.
class ErrorsReported : public RunError {
 public:
  explicit ErrorsReported(int count);
};

/// Reports the error that ended a run, unless it only says that errors were reported.
void ReportRunError(Diagnostics& diagnostics, const RunError& error);

/// "file:line:col: error: text", the parts of the place that are known, and below it the
/// line of text with a caret under the column when the line is known (a long line as a window
/// around the column: see ShowLineAround). Lines are separated by "\n"; there is none at the
/// end.
std::string FormatDiagnostic(Severity severity, const SourceLocation& where,
                             const std::string& text);

/// Prints every message to a stream (stderr for the command line).
class StreamDiagnostics : public Diagnostics {
 public:
  explicit StreamDiagnostics(std::ostream& out) : out_(out) {}

 protected:
  void Emit(Severity severity, const SourceLocation& where, const std::string& text) override;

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
  std::vector<Message> messages;

 protected:
  void Emit(Severity severity, const SourceLocation& where, const std::string& text) override {
    messages.push_back({severity, where, text});
  }
};

}  // namespace lexgen
