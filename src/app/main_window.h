#pragma once
// The program's window: collects the inputs of a generation run and offers Help, Execute and
// Exit. It gathers values and calls RunGeneration; the work is done in the core library.

#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "app/file_dialog.h"
#include "app/generation.h"
#include "app/message_box_diagnostics.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace lexgen {

class HelpWindow;
class GlyphCheckBox;
class GlyphPanel;

class MainWindow : public QWidget {
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  /// Puts up a modal message box and waits for OK; tests replace it to read the boxes.
  std::function<void(QMessageBox::Icon icon, const QString& text)> showMessageBox;

  /// The values "Execute" hands to the run, as the window stands now.
  GeneratorSettings CollectSettings() const;

  // What the buttons do.
  void BrowseDefinitionFile();
  void BrowseUnitFile();
  /// One generation run with the window's values; errors and warnings come up in boxes.
  void Execute();
  /// Shows the help document in its own window.
  void ShowHelp();
  /// Closes the window, which ends the program.
  void Exit();
  /// After a click on "Convert to List": the seven dependent boxes follow its state.
  void EnableListOptions();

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
  GlyphCheckBox* createComponent;
  QLabel* includeLabel;
  GlyphPanel* optionsPanel;  ///< the bevelled frame behind the option boxes
  GlyphCheckBox* keyImages;
  GlyphCheckBox* showTree;
  GlyphCheckBox* skipFunctions;
  GlyphCheckBox* copyFunctions;
  GlyphCheckBox* convertToList;
  GlyphCheckBox* cleanFunctions;
  GlyphCheckBox* listFunctions;
  GlyphCheckBox* saveList;
  GlyphCheckBox* groupFunctions;
  GlyphCheckBox* removeBlanks;
  GlyphCheckBox* removeTabs;
  GlyphCheckBox* removeEndOfLines;
  QToolButton* helpButton;
  QToolButton* executeButton;
  QToolButton* exitButton;

  FileDialog definitionDialog;
  FileDialog unitDialog;
  HelpWindow* helpWindow = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowBox(QMessageBox::Icon icon, const QString& text);

  MessageBoxDiagnostics diagnostics_;
};

}  // namespace lexgen
