/*
 * Builds the one-line form of a message and writes it with a newline, flushing each time so that
 * it shows while the run goes on.
 */
#include "diagnostics.h"

#include <ostream>

namespace lexgen {

std::string FormatDiagnostic(Severity severity, const SourceLocation& where,
                             const std::string& text) {
  std::string line = where.ToString();
  // A location that gives no text adds no prefix.
  if (!line.empty()) line += ": ";
  line += severity == Severity::kError     ? "error: "
          : severity == Severity::kWarning ? "warning: "
                                           : "note: ";
  line += text;
  return line;
}

void StreamDiagnostics::Report(Severity severity, const SourceLocation& where,
                               const std::string& text) {
  out_ << FormatDiagnostic(severity, where, text) << '\n';
  out_.flush();
}

}  // namespace lexgen
