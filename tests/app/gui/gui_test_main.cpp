// Runs the window tests inside one QApplication, on the offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Settings go to the test area of the user's configuration (~/.qttest), never to the real
  // program's.
  QStandardPaths::setTestModeEnabled(true);
  QApplication::setOrganizationName("lexgen-tests");
  QApplication::setApplicationName("lexgen-gui-tests");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
