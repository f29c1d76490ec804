#pragma once
// A text broken into the lines that a box of a given size holds.

#include <QFont>
#include <QSize>
#include <QString>

namespace lexgen {

/// `text` broken at spaces into lines no wider than `room`, as many as its height holds;
/// what is left for the last line is shortened with an ellipsis when it does not fit. Line
/// ends in `text` start new lines.
QString FitText(const QString& text, const QFont& font, const QSize& room);

}  // namespace lexgen
