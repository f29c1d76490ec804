#include "gui/settings_file.h"

#include <QCoreApplication>
#include <QIODevice>
#include <optional>
#include <string>

#include "base/file_replacement.h"

namespace lexgen {

namespace {

bool ReadNothing(QIODevice&, QSettings::SettingsMap&) {
  return true;
}
bool WriteNothing(QIODevice&, const QSettings::SettingsMap&) {
  return true;
}

}  // namespace

// A settings format with the extension of the default one that reads and writes nothing:
// QSettings opened in it names the file without reading what may be a device that never ends
// (/dev/zero). The formats of QSettings are registered for the process; these once, on the
// first call. (On Unix the native format's files end in ".conf", the INI format's in ".ini".)
QString SettingsFileName() {
  static const QSettings::Format kNativeName =
      QSettings::registerFormat("conf", ReadNothing, WriteNothing);
  static const QSettings::Format kIniName =
      QSettings::registerFormat("ini", ReadNothing, WriteNothing);
  const QSettings::Format format =
      QSettings::defaultFormat() == QSettings::IniFormat ? kIniName : kNativeName;
  return QSettings(format, QSettings::UserScope, QCoreApplication::organizationName(),
                   QCoreApplication::applicationName())
      .fileName();
}

// note [settings file]
// QSettings replaces its file by renaming a new one over it. When the file is a symbolic link
// to a device (the usual way to keep a program from storing state: a link to /dev/null), that
// replaced the device node with a regular file; as root it destroyed the system's device. So
// the settings are kept as the unit writer keeps a unit (note [saving without loss] in
// file_replacement.cpp): a link is followed to the regular file it names, which QSettings
// then reads and replaces beside itself, and the link stays; a name that reaches anything but
// a regular file (or none yet) is neither read nor written.
std::unique_ptr<QSettings> OpenSettingsFile() {
  const std::optional<std::string> target =
      RegularFileTarget(SettingsFileName().toLocal8Bit().toStdString());
  if (!target) return nullptr;
  return std::make_unique<QSettings>(QString::fromLocal8Bit(target->c_str()), QSettings::IniFormat);
}

}  // namespace lexgen
