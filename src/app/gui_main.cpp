// The desktop program: one window, run until it is closed.
//
//   lexgen-gui                    the window
//   lexgen-gui --screenshot FILE  shows the window, saves what the screen shows of it, ends
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstring>

#include "app/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("lexgen");
  QApplication::setWindowIcon(QIcon(":/lexgen/app/lexgen.png"));

  lexgen::MainWindow window;
  window.show();

  if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) {
    const QString file = QString::fromLocal8Bit(argv[2]);
    QTimer::singleShot(500, &window, [&window, file] {
      const QPixmap shot = window.screen()->grabWindow(window.winId());
      QApplication::exit(shot.save(file) ? 0 : 1);
    });
  }
  return QApplication::exec();
}
