#pragma once
// How the window words the messages of a run: each with its place, in the same text as the
// command line prints, and what a person can do about an error.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "base/diagnostics.h"

namespace lexgen {

/// "file:line:col: error: text", with whatever the core's formatting adds (the line of text
/// and a caret under the column, when it gives them).
QString MessageText(Severity severity, const SourceLocation& where, const std::string& text);

/// What the window has to say about a run's messages.
struct RunMessages {
  QStringList errors;    ///< each with the notes at places in the file that follow it
  QStringList warnings;  ///< the same
  QStringList notes;     ///< notes that stand alone (no line of their own): for the status row
  /// The first error, which the advice under the box is about.
  const CollectingDiagnostics::Message* firstError = nullptr;
};
RunMessages SortRunMessages(const std::vector<CollectingDiagnostics::Message>& messages);

/// What an error is about, where a person mends it.
enum class ErrorConcern {
  kPlaceInFile,    ///< a line of the definition or the template
  kFileNames,      ///< a file named in the window that cannot be read or written
  kUnitName,       ///< the unit's name, taken from the unit file name
  kComponentName,  ///< the name in the box "Component name"
};
ErrorConcern ConcernOf(const SourceLocation& where, const std::string& text);
/// The advice shown under the messages of a failed run.
QString WhatToDo(ErrorConcern concern);

}  // namespace lexgen
