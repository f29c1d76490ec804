// The desktop program: one window, run until it is closed.
//
//   lexgen-gui [DEF.ldf [UNIT.pas]]   the window, with the files in its boxes
//   lexgen-gui --help                 the usage (see GuiUsage)
#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/gui_arguments.h"
#include "gui/help_window.h"
#include "gui/main_window.h"
#include "gui/preview_window.h"

namespace {

// A window as it draws itself (at the screen's scale), saved as a picture; other windows
// over it do not show. A window that does not lie wholly on its screen is not saved: the
// picture would show what a user cannot see.
bool SaveShot(QWidget& window, const QString& file) {
  const QRect frame = window.frameGeometry();
  const QRect screen = window.screen()->availableGeometry();
  if (!screen.contains(frame)) {
    std::fprintf(
        stderr,
        "lexgen-gui: the window \"%s\" (%dx%d at %d,%d) is not wholly on the screen (%dx%d)\n",
        window.windowTitle().toLocal8Bit().constData(), frame.width(), frame.height(), frame.x(),
        frame.y(), screen.width(), screen.height());
    return false;
  }
  return window.grab().save(file);
}

// FILE.png -> FILE-preview.png
QString ShotName(const QString& file, const QString& which) {
  const QFileInfo info(file);
  return info.path() + "/" + info.completeBaseName() + "-" + which + "." + info.suffix();
}

}  // namespace

int main(int argc, char** argv) {
  // Read before the toolkit starts, so that --help works without a display.
  const lexgen::GuiArguments args =
      lexgen::ParseGuiArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (args.help) {
    std::fputs(lexgen::GuiUsage(), stdout);
    return 0;
  }
  if (!args.error.empty()) {
    std::fprintf(stderr, "lexgen-gui: %s\n%s", args.error.c_str(), lexgen::GuiUsage());
    return 2;
  }

  QApplication app(argc, argv);
  QApplication::setOrganizationName("lexgen");
  QApplication::setApplicationName("lexgen-gui");
  QApplication::setWindowIcon(QIcon(":/lexgen/app/lexgen.png"));

  lexgen::MainWindow window;
  window.OpenFiles(QString::fromLocal8Bit(args.definitionFile.c_str()),
                   QString::fromLocal8Bit(args.unitFile.c_str()));
  window.show();
  if (!args.sampleFile.empty()) {
    window.ShowPreview();
    window.previewWindow->LoadSample(QString::fromLocal8Bit(args.sampleFile.c_str()));
  }

  if (!args.screenshotFile.empty()) {
    window.ShowHelp();
    const QString file = QString::fromLocal8Bit(args.screenshotFile.c_str());
    QTimer::singleShot(800, &window, [&window, file] {
      bool saved = SaveShot(window, file);
      if (window.previewWindow != nullptr) {
        saved = SaveShot(*window.previewWindow, ShotName(file, "preview")) && saved;
      }
      saved = SaveShot(*window.helpWindow, ShotName(file, "help")) && saved;
      QApplication::exit(saved ? 0 : 1);
    });
  }
  return QApplication::exec();
}
