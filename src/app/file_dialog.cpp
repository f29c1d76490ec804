/*
 * Asks for one file name, keeps it as the dialog's current name and derives the start directory
 * and name filters from its own fields. Execute takes the answer from the Answer hook or the
 * platform dialog and stores it only when a name was given.
 */
#include "app/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace lexgen {

FileDialog::FileDialog(Mode mode, QString defaultExt, QString fileName, QString filter,
                       QString initialDir)
    : DefaultExt(std::move(defaultExt)),
      FileName(std::move(fileName)),
      Filter(std::move(filter)),
      InitialDir(std::move(initialDir)),
      mode_(mode) {}

bool FileDialog::Execute(QWidget* parent) {
  std::optional<QString> chosen = Answer ? Answer(*this) : RunPlatformDialog(parent);
  // A cancelled or empty answer leaves FileName as it was.
  if (!chosen || chosen->isEmpty()) return false;
  QString name = *chosen;
  // Only the last path component is tested: with "pas", "/a.b/unit" becomes "/a.b/unit.pas".
  if (!DefaultExt.isEmpty() && !QFileInfo(name).fileName().contains('.')) {
    name += '.' + DefaultExt;
  }
  FileName = name;
  return true;
}

QString FileDialog::StartDirectory() const {
  const QFileInfo current(FileName);
  // A bare name would resolve against the current directory and hide InitialDir, hence the test
  // for a slash.
  if (FileName.contains('/') && current.absoluteDir().exists()) return current.absolutePath();
  if (!InitialDir.isEmpty() && QDir(InitialDir).exists()) return InitialDir;
  return QDir::currentPath();
}

QStringList FileDialog::NameFilters() const {
  const QStringList parts = Filter.split('|');
  QStringList filters;
  // Descriptions and patterns alternate; a last description without a pattern is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString& pattern = parts[i + 1];
    // "Text|*.a;*.b" gives "Text (*.a *.b)".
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
  dialog.setDefaultSuffix(DefaultExt);
  dialog.setDirectory(StartDirectory());
  dialog.selectFile(QFileInfo(FileName).fileName());
  if (mode_ == Mode::Save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace lexgen
