#pragma once
// The file that keeps the window's settings between sessions, opened only where keeping them
// harms nothing.

#include <QSettings>
#include <QString>
#include <memory>

namespace lexgen {

/// Where QSettings keeps the settings of this application (on Linux
/// ~/.config/lexgen/lexgen-gui.conf), found without reading the file.
QString SettingsFileName();

/// The settings, read from and written to the file that SettingsFileName() names, or through
/// its symbolic links to the regular file they reach (the links stay). Null when the name
/// reaches something else, such as the null device that a link points to so that nothing is
/// kept: then nothing is read or written. See note [settings file].
std::unique_ptr<QSettings> OpenSettingsFile();

}  // namespace lexgen
