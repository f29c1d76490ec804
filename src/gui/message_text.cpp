#include "gui/message_text.h"

namespace lexgen {

QString MessageText(Severity severity, const SourceLocation& where, const std::string& text) {
  // File names are in the system's encoding (UTF-8); definition lines are bytes. Shown as
  // UTF-8 where that reads, else each byte as one Latin-1 character.
  const std::string message = FormatDiagnostic(severity, where, text);
  const QString utf8 = QString::fromUtf8(message);
  return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(message) : utf8;
}

}  // namespace lexgen
