#include "base/diagnostics.h"

#include <ostream>

namespace lexgen {

void Diagnostics::Report(Severity severity, const SourceLocation& where,
                         const std::string& text) {
  if (severity == Severity::kWarning && warningsAsErrors_) severity = Severity::kError;
  if (severity == Severity::kError) ++errors_;
  if (severity == Severity::kWarning) ++warnings_;
  Emit(severity, where, text);
}

void Diagnostics::StopOnErrorsSince(int mark) const {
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
    // The caret stands under the column; tabs before it are kept so that it lines up.
    message += "\n" + where.lineText + "\n";
    for (size_t i = 0; i + 1 < static_cast<size_t>(where.col); ++i) {
      message += i < where.lineText.size() && where.lineText[i] == '\t' ? '\t' : ' ';
    }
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
