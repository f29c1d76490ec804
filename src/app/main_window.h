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
class TXoCheckBox;
class TXoPanel;

class TForm1 : public QWidget {
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  /// Puts up a modal message box and waits for OK; tests replace it to read the boxes.
  std::function<void(QMessageBox::Icon icon, const QString& text)> ShowMessageBox;

  /// The values "Execute" hands to the run, as the window stands now.
  GeneratorSettings CollectSettings() const;

  // Event handlers.
  void SpeedButton3Click();  ///< browse for the definition file
  void SpeedButton6Click();  ///< browse for the unit file
  void SpeedButton5Click();  ///< Execute
  void SpeedButton1Click();  ///< Help
  void SpeedButton4Click();  ///< Exit
  /// After a click on "Convert to List": the seven dependent boxes follow its state.
  void ConvertListClick();

  std::string StartDirectory;  ///< the current directory when the window was made
  QString HelpFile;            ///< the help document that Help shows

  // Controls, by their designer names.
  QLabel* Image1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLineEdit* eDefFile;
  QLineEdit* eCompName;
  QLineEdit* eUnitName;
  QLineEdit* ePaletePage;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton3;
  QToolButton* SpeedButton4;
  QToolButton* SpeedButton5;
  QToolButton* SpeedButton6;
  TXoPanel* MyPanel1;
  TXoCheckBox* CreateComp;
  TXoCheckBox* KeyImages;
  TXoCheckBox* AddShowTree;
  TXoCheckBox* SkipFunc;
  TXoCheckBox* CopyFunc;
  TXoCheckBox* ConvertList;
  TXoCheckBox* CleanFunc;
  TXoCheckBox* ListFunc;
  TXoCheckBox* SaveList;
  TXoCheckBox* GroupFunc;
  TXoCheckBox* RemBlanks;
  TXoCheckBox* RemTabs;
  TXoCheckBox* RemEol;

  FileDialog OpenDialog1;
  FileDialog SaveDialog1;
  HelpWindow* Help = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void ShowBox(QMessageBox::Icon icon, const QString& text);

  MessageBoxDiagnostics diagnostics_;
};

}  // namespace lexgen
