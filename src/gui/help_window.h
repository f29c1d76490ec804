#pragma once
// The help viewer: a window of its own that shows the help document (HTML).

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace lexgen {

class HelpWindow : public QWidget {
 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  /// Shows the contents of `fileName`, or the viewer's complaint when it cannot be read.
  void ShowContents(const QString& fileName);
  /// The text shown, as plain text.
  QString Text() const;

 private:
  QTextBrowser* browser_;
};

}  // namespace lexgen
