#include "app/message_box_diagnostics.h"

namespace lexgen {

// The box shows the message as the system words it; where it happened is not part of it.
void MessageBoxDiagnostics::Report(Severity severity, const SourceLocation&,
                                   const std::string& text) {
  if (show_) show_(severity, QString::fromStdString(text));
}

}  // namespace lexgen
