/*
 * Counts the messages of a run, decides which are passed on, and formats them as text. Report
 * settles severity and limits before it calls the virtual Emit, which for a stream writes the
 * result of FormatDiagnostic. Errors end a run by an ErrorsReported exception, thrown at the limit
 * or by StopOnErrorsSince, and ReportRunError later keeps quiet about that type.
 */
#include "base/diagnostics.h"

#include <algorithm>
#include <ostream>

namespace lexgen {

void Diagnostics::Report(Severity severity, const SourceLocation& where, const std::string& text) {
  if (severity == Severity::kNote) {
    if (!dropNotes_) Emit(severity, where, text);
    return;
  }
  dropNotes_ = false;
  const bool madeError = severity == Severity::kWarning && warningsAsErrors_;
  if (madeError) severity = Severity::kError;
  if (severity == Severity::kError) {
    // Tested before counting: with a limit of 2, the third error is replaced by this message and
    // the exception carries 3.
    if (messageLimit_ > 0 && errors_ == messageLimit_) {
      // A file that is no definition at all (a JSON text given by mistake) would give an
      // error for nearly every token of it.
      Emit(Severity::kError, SourceLocation{where.file},
           "Too many errors (more than " + std::to_string(messageLimit_) +
               "): the reading stops here; --message-limit raises the limit");
      throw ErrorsReported(++errors_);
    }
    ++errors_;
  } else {
    ++warnings_;
    // Tested after counting: with a limit of 2, the third warning gives the one note and the
    // fourth gives nothing. The note goes straight to Emit, so dropNotes_ cannot hold it back.
    if (messageLimit_ > 0 && warnings_ > messageLimit_) {
      if (warnings_ == messageLimit_ + 1) {
        Emit(Severity::kNote, SourceLocation{where.file},
             "Too many warnings (more than " + std::to_string(messageLimit_) +
                 "): the rest are not shown; --message-limit raises the limit");
      }
      dropNotes_ = true;
      return;
    }
  }
  Emit(severity, where,
       madeError ? text + " (a warning; --warnings-as-errors makes it an error)" : text);
}

void Diagnostics::StopOnErrorsSince(int mark) const {
  // Only the errors after the mark are counted: mark 2 with 5 errors gives "Stopped after 3
  // errors".
  if (errors_ > mark) throw ErrorsReported(errors_ - mark);
}

ErrorsReported::ErrorsReported(int count)
    : RunError(count == 1 ? std::string("Stopped after 1 error")
                          : "Stopped after " + std::to_string(count) + " errors") {}

void ReportRunError(Diagnostics& diagnostics, const RunError& error) {
  if (dynamic_cast<const ErrorsReported*>(&error) == nullptr) {
    diagnostics.Error(error.Where(), error.what());
  }
}

std::string FormatDiagnostic(Severity severity, const SourceLocation& where,
                             const std::string& text) {
  std::string message = where.ToString();
  if (!message.empty()) message += ": ";
  message += severity == Severity::kError     ? "error: "
             : severity == Severity::kWarning ? "warning: "
                                              : "note: ";
  message += text;
  if (!where.lineText.empty() && where.col > 0) {
    SourceLocation shown = where;
    // A zero lineTextCol means that no window has been cut yet; the copy is changed because
    // `where` is const.
    if (shown.lineTextCol == 0) ShowLineAround(shown, where.lineText);
    const size_t caret =
        static_cast<size_t>(shown.lineTextCol > 0 ? shown.lineTextCol : where.col) - 1;
    const std::string& line = shown.lineText;
    // The caret stands under the column; tabs before it are kept so that it lines up.
    message += "\n" + line + "\n";
    // Columns start at 1, so column 5 gets four characters of padding. A caret past the end of the
    // line is padded with spaces.
    for (size_t i = 0; i < caret; ++i) message += i < line.size() && line[i] == '\t' ? '\t' : ' ';
    message += '^';
  }
  return message;
}

void StreamDiagnostics::Emit(Severity severity, const SourceLocation& where,
                             const std::string& text) {
  out_ << FormatDiagnostic(severity, where, text) << '\n';
  out_.flush();
}

}  // namespace lexgen
