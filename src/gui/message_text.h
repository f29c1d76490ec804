#pragma once
// How the window words a message with its place: the same text as the command line prints.

#include <QString>
#include <string>

#include "base/diagnostics.h"

namespace lexgen {

/// "file:line:col: error: text", with whatever the core's formatting adds (the line of text
/// and a caret under the column, when it gives them).
QString MessageText(Severity severity, const SourceLocation& where, const std::string& text);

}  // namespace lexgen
