#pragma once
// The settings and the current file name of a file dialog, as the window's browse buttons use
// them, with a hook through which tests answer the dialog in place of a person.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace lexgen {

class FileDialog {
 public:
  enum class Mode { Open, Save };

  FileDialog(Mode mode, QString extension, QString initialName, QString filters, QString directory);

  Mode DialogMode() const { return mode_; }
  /// Appended, after a ".", to a chosen name without extension.
  QString defaultExtension;
  /// The current file name: the initial one until a choice is confirmed.
  QString fileName;
  /// Pairs "description|pattern", separated by "|".
  QString filter;
  QString initialDirectory;

  /// Answers in place of the platform dialog: the chosen path, or nothing for Cancel.
  std::function<std::optional<QString>(const FileDialog& dialog)> answer;

  /// Shows the dialog; a confirmed choice becomes fileName. Returns whether it was confirmed.
  bool Execute(QWidget* parent);

  /// Where the dialog opens: the current file's directory, else initialDirectory, else the
  /// current directory when initialDirectory does not exist here.
  QString StartDirectory() const;
  /// The filter in the toolkit's form, one entry per pair.
  QStringList NameFilters() const;

 private:
  std::optional<QString> RunPlatformDialog(QWidget* parent) const;

  Mode mode_;
};

}  // namespace lexgen
