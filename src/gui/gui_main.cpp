// The desktop program: one window, run until it is closed.
//
//   lexgen-gui [DEF.ldf [UNIT.pas]]   the window, with the files in its boxes
//   lexgen-gui --help                 the usage (see GuiUsage)
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/gui_arguments.h"
#include "gui/main_window.h"
#include "gui/preview_window.h"

namespace {

// A window as it draws itself (at the screen's scale), saved as a picture; other windows
// over it do not show.
bool SaveShot(QWidget& window, const QString& file) {
  return window.grab().save(file);
}

QString PreviewShotName(const QString& file) {
  const QFileInfo info(file);
  return info.path() + "/" + info.completeBaseName() + "-preview." + info.suffix();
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
    const QString file = QString::fromLocal8Bit(args.screenshotFile.c_str());
    QTimer::singleShot(800, &window, [&window, file] {
      bool saved = SaveShot(window, file);
      if (window.previewWindow != nullptr) {
        saved = SaveShot(*window.previewWindow, PreviewShotName(file)) && saved;
      }
      QApplication::exit(saved ? 0 : 1);
    });
  }
  return QApplication::exec();
}
