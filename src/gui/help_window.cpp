/*
 * Shows an HTML file in a text browser that fills its own window, or a plain message there when
 * the file cannot be opened. Every ShowContents call reads the file again and brings the window to
 * the front.
 */
#include "gui/help_window.h"

#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "gui/window_placement.h"

namespace lexgen {

// Qt::Window keeps this a separate window even with a parent, which still owns it.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle("Generator of Lexical Analyzers Help");
  resize(560, 520);
  FitOnScreen(*this);
  browser_ = new QTextBrowser(this);
  browser_->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          &QWidget::close);
}

void HelpWindow::ShowContents(const QString& fileName) {
  QFile file(fileName);
  if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    browser_->setPlainText(
        QString("Cannot open the help file \"%1\".").arg(QFileInfo(fileName).absoluteFilePath()));
  } else {
    // Set before the HTML, so that relative links and pictures are found beside the help file.
    browser_->setSearchPaths({QFileInfo(fileName).absolutePath()});
    browser_->setHtml(QString::fromUtf8(file.readAll()));
  }
  show();
  raise();
  activateWindow();
}

QString HelpWindow::Text() const {
  return browser_->toPlainText();
}

}  // namespace lexgen
