#pragma once
// Diagnostics for the window: every message is shown in a modal box, and the run goes on when
// the box is closed.

#include <QString>
#include <functional>

#include "compiler/diagnostics.h"

namespace lexgen {

class MessageBoxDiagnostics : public Diagnostics {
 public:
  /// `show` puts up the box (error or warning) with the message text and waits for OK.
  using ShowBox = std::function<void(Severity severity, const QString& text)>;
  explicit MessageBoxDiagnostics(ShowBox show) : show_(std::move(show)) {}

  void Report(Severity severity, const SourceLocation& where, const std::string& text) override;

 private:
  ShowBox show_;
};

}  // namespace lexgen
