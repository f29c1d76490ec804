#include "gui/message_text.h"

#include <string_view>

namespace lexgen {

QString MessageText(Severity severity, const SourceLocation& where, const std::string& text) {
  // File names are in the system's encoding (UTF-8); definition lines are bytes. Shown as
  // UTF-8 where that reads, else each byte as one Latin-1 character.
  const std::string message = FormatDiagnostic(severity, where, text);
  const QString utf8 = QString::fromUtf8(message);
  return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(message) : utf8;
}

RunMessages SortRunMessages(const std::vector<CollectingDiagnostics::Message>& messages) {
  RunMessages sorted;
  // A note at a line of a file adds to the error or warning before it ("the later
  // definition of ..."); a note without a line is a fact about the whole run ("using the
  // template ...") and needs no box of its own.
  QStringList* last = nullptr;
  for (const CollectingDiagnostics::Message& m : messages) {
    const QString text = MessageText(m.severity, m.where, m.text);
    switch (m.severity) {
      case Severity::kError:
        if (sorted.firstError == nullptr) sorted.firstError = &m;
        sorted.errors << text;
        last = &sorted.errors;
        break;
      case Severity::kWarning:
        sorted.warnings << text;
        last = &sorted.warnings;
        break;
      case Severity::kNote:
        if (m.where.line > 0 && last != nullptr) {
          last->back() += "\n" + text;
        } else {
          sorted.notes << "note: " + QString::fromStdString(m.text);
        }
        break;
    }
  }
  return sorted;
}

ErrorConcern ConcernOf(const SourceLocation& where, const std::string& text) {
  if (!where.file.empty() && where.line > 0) return ErrorConcern::kPlaceInFile;
  const std::string_view message(text);
  if (message.starts_with("Component name")) return ErrorConcern::kComponentName;
  if (message.starts_with("Unit name")) return ErrorConcern::kUnitName;
  return ErrorConcern::kFileNames;
}

QString WhatToDo(ErrorConcern concern) {
  switch (concern) {
    case ErrorConcern::kPlaceInFile:
      return "Correct the file at the place shown, then press Execute again.";
    case ErrorConcern::kUnitName:
      return "The unit is named after its file: choose a unit file name that is an Object "
             "Pascal identifier, such as MyLexer.pas, then press Execute again.";
    case ErrorConcern::kComponentName:
      return "Type the component's name, an identifier such as TMyLexer, in the box "
             "\"Component name\" (or uncheck Create Component), then press Execute again.";
    case ErrorConcern::kFileNames:
      break;
  }
  return "Check the file names in the window, then press Execute again.";
}

}  // namespace lexgen
