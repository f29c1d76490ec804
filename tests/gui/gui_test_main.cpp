// Runs the window tests inside one QApplication, on the offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Settings go to the test area of the user's configuration (~/.qttest), never to the real
  // program's.
  QStandardPaths::setTestModeEnabled(true);
  QApplication::setOrganizationName("lexgen-tests");
  QApplication::setApplicationName("lexgen-gui-tests");
  // ctest runs each test in its own process, several at once: each process gets a settings
  // file of its own, so that no test sees what another one stores meanwhile.
  QTemporaryDir settingsDir;
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
