#pragma once
// The program's window: collects the inputs of a generation run and offers Help, Execute and
// Exit, and "Try", a preview of the definition on a sample. It gathers values and calls
// RunGeneration; the work is done in the core library.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "driver/generation.h"
#include "gui/file_dialog.h"
#include "gui/message_text.h"

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace lexgen {

class HelpWindow;
class GlyphCheckBox;
class GlyphPanel;
class PreviewWindow;

class MainWindow : public QWidget {
 public:
  /// Restores the boxes, options, position and recent files of the last session.
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  /// Puts up a modal message box and waits for OK; tests replace it to read the boxes.
  std::function<void(QMessageBox::Icon icon, const QString& text)> showMessageBox;

  /// The values "Execute" hands to the run, as the window stands now.
  GeneratorSettings CollectSettings() const;

  // What the buttons do.
  /// Browses for the definition file; a confirmed choice fills the box, Cancel leaves it.
  void BrowseDefinitionFile();
  /// Browses for the unit file; a confirmed choice fills the box, Cancel leaves it.
  void BrowseUnitFile();
  /// One generation run with the window's values. Its errors and warnings come up together
  /// in one box at the end; success is told in the status text.
  void Execute();
  /// Shows the help document in its own window.
  void ShowHelp();
  /// Opens the preview window on the definition in the box.
  void ShowPreview();
  /// Closes the window, which ends the program.
  void Exit();
  /// After a click on "Convert to List": the boxes that depend on it follow its state.
  void EnableListOptions();
  /// After a click on "Create Component": the component's name and page boxes follow it.
  void EnableComponentBoxes();

  /// Fills the definition box (and the unit box, when given) as a file chosen by the user.
  void OpenFiles(const QString& definitionFile, const QString& unitFile = {});
  /// Definition files used lately, the latest first.
  QStringList RecentFiles() const { return recentFiles_; }
  /// The menu of recent files that the definition's browse button offers.
  QMenu* RecentFilesMenu() const { return recentMenu_; }
  /// Stores the boxes, options, position and recent files for the next session.
  void SaveSettings() const;

  std::string startDirectory;  ///< the current directory when the window was made
  QString helpFile;            ///< the help document that Help shows

  // Controls, top to bottom.
  QLabel* background;  ///< the picture under every other control
  QLabel* definitionFileLabel;
  QLineEdit* definitionFileEdit;
  QToolButton* browseDefinitionButton;
  QLabel* componentNameLabel;
  QLineEdit* componentNameEdit;
  QLabel* unitFileLabel;
  QLineEdit* unitFileEdit;
  QToolButton* browseUnitButton;
  QLabel* palettePageLabel;
  QLineEdit* palettePageEdit;
  QLabel* includeLabel;
  GlyphPanel* optionsPanel;  ///< the bevelled frame behind the option boxes
  /// The check box of an option (see generation_options.h), or nullptr when it has none.
  GlyphCheckBox* OptionBox(bool GeneratorSettings::*setting) const;
  QToolButton* helpButton;
  QToolButton* tryButton;
  QLabel* statusLabel;  ///< what the last run did, under the buttons
  QToolButton* executeButton;
  QToolButton* exitButton;

  FileDialog definitionDialog;
  FileDialog unitDialog;
  HelpWindow* helpWindow = nullptr;
  PreviewWindow* previewWindow = nullptr;

  /// The status text in full (the label may show it shortened).
  QString StatusText() const { return statusText_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void RestoreSettings();
  void AddRecentFile(const QString& fileName);
  void UpdateRecentFilesMenu();
  void SetStatusText(const QString& text);
  void ShowBox(QMessageBox::Icon icon, const QString& text);
  /// Puts the focus where the error that ended a run is mended, when that is a box.
  void FocusBoxOf(ErrorConcern concern);

  /// The check box of each option, in the order of GenerationOptions(); nullptr for none.
  std::vector<GlyphCheckBox*> optionBoxes_;
  QStringList recentFiles_;
  QMenu* recentMenu_ = nullptr;
  QString statusText_;
};

}  // namespace lexgen
