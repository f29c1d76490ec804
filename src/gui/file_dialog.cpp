/*
 * Obtains a file name, from the answer hook when one is set and otherwise from Qt's dialog, and
 * keeps the confirmed one as the current name. Execute drives this and changes fileName only when
 * a non-empty choice comes back. That name then decides the directory and the suggestion of the
 * next opening.
 */
#include "gui/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace lexgen {

FileDialog::FileDialog(Mode mode, QString extension, QString initialName, QString filters,
                       QString directory)
    : defaultExtension(std::move(extension)),
      fileName(std::move(initialName)),
      filter(std::move(filters)),
      initialDirectory(std::move(directory)),
      mode_(mode) {}

bool FileDialog::Execute(QWidget* parent) {
  std::optional<QString> chosen = answer ? answer(*this) : RunPlatformDialog(parent);
  if (!chosen || chosen->isEmpty()) return false;
  QString name = *chosen;
  // Only the last path component is searched for a dot: with "pas", "/a.b/unit" becomes
  // "/a.b/unit.pas".
  if (!defaultExtension.isEmpty() && !QFileInfo(name).fileName().contains('.')) {
    name += '.' + defaultExtension;
  }
  fileName = name;
  return true;
}

QString FileDialog::StartDirectory() const {
  const QFileInfo current(fileName);
  // A bare name says nothing about a directory, so it falls through to initialDirectory.
  if (fileName.contains('/') && current.absoluteDir().exists()) return current.absolutePath();
  if (!initialDirectory.isEmpty() && QDir(initialDirectory).exists()) return initialDirectory;
  return QDir::currentPath();
}

QStringList FileDialog::NameFilters() const {
  const QStringList parts = filter.split('|');
  QStringList filters;
  // A description left without a pattern at the end is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString& pattern = parts[i + 1];
    // "Source|*.c;*.h" becomes "Source (*.c *.h)".
    filters << (description.contains('(' + pattern + ')')
                    ? description
                    : description + " (" + QString(pattern).replace(';', ' ') + ')');
  }
  return filters;
}

std::optional<QString> FileDialog::RunPlatformDialog(QWidget* parent) const {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode_ == Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(NameFilters());
  dialog.setDefaultSuffix(defaultExtension);
  dialog.setDirectory(StartDirectory());
  // The path is cut off, so a name whose directory is gone is still suggested in the start
  // directory.
  dialog.selectFile(QFileInfo(fileName).fileName());
  if (mode_ == Mode::Save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace lexgen
