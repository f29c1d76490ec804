// The window, clicked through as a person would: browsing (dialogs answered by the test),
// typing, the enabling rule, Execute with its error boxes, Help and Exit.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/help_window.h"
#include "controls/xo_check_box.h"
#include "controls/xo_panel.h"

namespace lexgen {
namespace {

const QString kFixtures = QStringLiteral(LEXGEN_TEST_DIR "/fixtures");

struct Box {
  QMessageBox::Icon icon;
  QString text;
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "box " << box.icon << " \"" << box.text.toStdString() << "\"";
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    // Nothing modal may come up in a test: boxes and dialogs are answered here.
    form.ShowMessageBox = [this](QMessageBox::Icon icon, const QString& text) {
      boxes.push_back({icon, text});
    };
    form.OpenDialog1.Answer = [this](const FileDialog&) { return openAnswer; };
    form.SaveDialog1.Answer = [this](const FileDialog&) { return saveAnswer; };
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  }

  static void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }

  QString ReadUnit(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromLatin1(file.readAll());
  }

  static QStringList Lines(const QString& text) { return text.split("\r\n"); }

  std::vector<TXoCheckBox*> Dependents() const {
    return {form.CleanFunc, form.ListFunc, form.SaveList, form.GroupFunc,
            form.RemBlanks, form.RemTabs,  form.RemEol};
  }

  TForm1 form;
  std::vector<Box> boxes;
  std::optional<QString> openAnswer;
  std::optional<QString> saveAnswer;
  QTemporaryDir dir;
};

TEST_F(MainWindowTest, LayoutFollowsTheFormTable) {
  EXPECT_EQ(form.windowTitle(), "Generator of Lexical Analyzers");
  EXPECT_EQ(form.size(), QSize(403, 246));
  EXPECT_EQ(form.Image1->geometry(), QRect(0, 0, 403, 246));
  EXPECT_FALSE(form.Image1->pixmap().isNull());
  EXPECT_TRUE(form.Image1->hasScaledContents());

  struct Row {
    QWidget* widget;
    QRect geometry;
    QString caption;
  };
  auto caption = [](QWidget* w) -> QString {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QToolButton*>(w)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    return static_cast<TXoCustomControl*>(w)->Caption();
  };
  const Row rows[] = {
      {form.eDefFile, {5, 19, 227, 21}, ""},
      {form.SpeedButton3, {235, 20, 20, 20}, ""},
      {form.eCompName, {263, 19, 133, 21}, ""},
      {form.eUnitName, {5, 63, 227, 21}, ""},
      {form.SpeedButton6, {235, 64, 20, 20}, ""},
      {form.ePaletePage, {263, 63, 133, 21}, ""},
      {form.CreateComp, {260, 90, 117, 20}, "Create Component"},
      {form.MyPanel1, {5, 112, 393, 103}, "    "},
      {form.KeyImages, {14, 119, 87, 20}, "Key Images"},
      {form.AddShowTree, {14, 142, 85, 20}, "Show Tree"},
      {form.SkipFunc, {14, 165, 101, 20}, "Skip functions"},
      {form.CopyFunc, {14, 188, 111, 20}, "Copy functions"},
      {form.ConvertList, {142, 119, 105, 20}, "Convert to List"},
      {form.CleanFunc, {142, 142, 119, 20}, "Clean Functions"},
      {form.ListFunc, {142, 165, 111, 20}, "List Functions"},
      {form.SaveList, {142, 188, 80, 20}, "Save List"},
      {form.GroupFunc, {260, 120, 109, 20}, "Group Functions"},
      {form.RemBlanks, {260, 143, 129, 20}, "Remove blanks"},
      {form.RemTabs, {260, 165, 129, 20}, "Remove tabs"},
      {form.RemEol, {260, 188, 133, 20}, "Remove end of lines"},
      {form.SpeedButton1, {5, 221, 60, 20}, "Help"},
      {form.SpeedButton5, {273, 221, 60, 20}, "Execute"},
      {form.SpeedButton4, {339, 221, 60, 20}, "Exit"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.widget->geometry(), r.geometry) << caption(r.widget).toStdString();
    EXPECT_EQ(caption(r.widget), r.caption);
  }
  // Labels size themselves to their text, from their place and never below their laid-out size.
  struct LabelRow {
    QLabel* label;
    QRect geometry;
    QString caption;
  };
  const LabelRow labels[] = {
      {form.Label3, {5, 5, 66, 13}, "Definition File:"},
      {form.Label1, {262, 5, 86, 13}, "Component name:"},
      {form.Label4, {5, 49, 67, 13}, "Unit file name:"},
      {form.Label2, {262, 49, 64, 13}, "Palette Page:"},
      {form.Label5, {5, 98, 38, 13}, "Include:"},
  };
  for (const LabelRow& r : labels) {
    EXPECT_EQ(r.label->text(), r.caption);
    EXPECT_EQ(r.label->pos(), r.geometry.topLeft()) << r.caption.toStdString();
    EXPECT_EQ(r.label->height(), r.geometry.height());
    EXPECT_GE(r.label->width(), r.geometry.width());
    EXPECT_FALSE(r.label->autoFillBackground());
  }
  for (QToolButton* button : {form.SpeedButton1, form.SpeedButton3, form.SpeedButton4,
                              form.SpeedButton5, form.SpeedButton6}) {
    EXPECT_TRUE(button->autoRaise());
  }
  EXPECT_EQ(form.SpeedButton3->iconSize(), QSize(16, 16));
  EXPECT_FALSE(form.SpeedButton3->icon().isNull());
  EXPECT_EQ(form.palette().color(QPalette::WindowText), QColor(Qt::darkBlue));

  EXPECT_EQ(form.MyPanel1->BevelOuter(), bvRaised);
  EXPECT_EQ(form.MyPanel1->BevelInner(), bvLowered);
  EXPECT_EQ(form.MyPanel1->Margin(), 2);
  for (TXoCheckBox* box : form.findChildren<TXoCheckBox*>()) {
    EXPECT_EQ(box->parentWidget(), &form);  // drawn over the panel, not inside it
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(box->NumGlyphs(), 8);
    EXPECT_EQ(box->Margin(), 2);
    EXPECT_EQ(form.childAt(box->geometry().topLeft() + QPoint(4, 4)), box)
        << box->Caption().toStdString();
  }
  for (TXoCheckBox* box : Dependents()) EXPECT_FALSE(box->isEnabled());
}

TEST_F(MainWindowTest, OnlyTheFourEditBoxesTakeTheFocusInTheirOrder) {
  const std::vector<QWidget*> edits{form.eDefFile, form.eCompName, form.eUnitName,
                                    form.ePaletePage};
  for (QWidget* child : form.findChildren<QWidget*>()) {
    const bool isEdit = std::find(edits.begin(), edits.end(), child) != edits.end();
    EXPECT_EQ(child->focusPolicy() != Qt::NoFocus, isEdit) << child->metaObject()->className();
  }
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.eDefFile->setFocus();
  std::vector<QWidget*> order{QApplication::focusWidget()};
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(order, (std::vector<QWidget*>{form.eDefFile, form.eCompName, form.eUnitName,
                                          form.ePaletePage, form.eDefFile}));
}

TEST_F(MainWindowTest, DialogsStartWithTheirSettings) {
  const FileDialog& open = form.OpenDialog1;
  EXPECT_EQ(open.DialogMode(), FileDialog::Mode::Open);
  EXPECT_EQ(open.DefaultExt, "ldf");
  EXPECT_EQ(open.FileName, "delphi.ldf");
  EXPECT_EQ(open.Filter, "Lexical Definition (*.ldf)|*.ldf|All Files (*.*)|*.*");
  EXPECT_EQ(open.InitialDir, "d:\\lex");
  EXPECT_EQ(open.NameFilters(), (QStringList{"Lexical Definition (*.ldf)", "All Files (*.*)"}));
  const FileDialog& save = form.SaveDialog1;
  EXPECT_EQ(save.DialogMode(), FileDialog::Mode::Save);
  EXPECT_EQ(save.DefaultExt, "pas");
  EXPECT_EQ(save.FileName, "Pokus.pas");
  EXPECT_EQ(save.Filter, "Delphi unit (*.pas)|*.pas|Text File (*.txt)|*.txt|All Files (*.*)|*.*");
  EXPECT_EQ(save.InitialDir, "d:\\lex");
  // "d:\lex" does not exist here: the dialogs open in the current directory.
  EXPECT_EQ(open.StartDirectory(), QDir::currentPath());
  EXPECT_EQ(save.StartDirectory(), QDir::currentPath());
}

TEST_F(MainWindowTest, BrowsingFillsTheBoxConfirmedOrCancelled) {
  Click(form.SpeedButton3);  // cancelled: the initial name
  EXPECT_EQ(form.eDefFile->text(), "delphi.ldf");
  openAnswer = dir.filePath("lang");  // confirmed without extension: ".ldf" added
  Click(form.SpeedButton3);
  EXPECT_EQ(form.eDefFile->text(), dir.filePath("lang.ldf"));
  EXPECT_EQ(form.OpenDialog1.StartDirectory(), dir.path());  // next time it opens there
  openAnswer.reset();
  form.eDefFile->setText("typed.ldf");
  Click(form.SpeedButton3);  // cancelled again: the dialog's current name comes back
  EXPECT_EQ(form.eDefFile->text(), dir.filePath("lang.ldf"));

  Click(form.SpeedButton6);
  EXPECT_EQ(form.eUnitName->text(), "Pokus.pas");
  saveAnswer = dir.filePath("Scanner.txt");
  Click(form.SpeedButton6);
  EXPECT_EQ(form.eUnitName->text(), dir.filePath("Scanner.txt"));
}

TEST_F(MainWindowTest, ConvertToListEnablesItsSevenBoxesAndKeepsTheirChecks) {
  Click(form.ConvertList);
  ASSERT_TRUE(form.ConvertList->Checked());
  for (TXoCheckBox* box : Dependents()) EXPECT_TRUE(box->isEnabled());
  Click(form.CleanFunc);
  Click(form.RemEol);

  Click(form.ConvertList);
  for (TXoCheckBox* box : Dependents()) EXPECT_FALSE(box->isEnabled());
  EXPECT_TRUE(form.CleanFunc->Checked());
  EXPECT_TRUE(form.RemEol->Checked());
  Click(form.RemTabs);  // disabled: no effect
  EXPECT_FALSE(form.RemTabs->Checked());

  // The run reads every box as it stands, disabled or not.
  const GeneratorSettings settings = form.CollectSettings();
  EXPECT_FALSE(settings.convertList);
  EXPECT_TRUE(settings.cleanFunctions);
  EXPECT_TRUE(settings.removeLineEnds);
  EXPECT_FALSE(settings.removeTabs);
}

TEST_F(MainWindowTest, ExecuteWritesTheUnitNamedInTheBoxes) {
  Type(form.eDefFile, kFixtures + "/small.ldf");
  Type(form.eUnitName, dir.filePath("MyLex.pas"));
  Type(form.eCompName, "TMyLex");
  Type(form.ePaletePage, "Scanners");
  Click(form.CreateComp);
  Click(form.KeyImages);
  Click(form.SpeedButton5);

  EXPECT_EQ(boxes, std::vector<Box>{});
  const QString unit = ReadUnit(dir.filePath("MyLex.pas"));
  EXPECT_TRUE(Lines(unit).contains("unit MyLex;")) << unit.left(80).toStdString();
  EXPECT_TRUE(unit.contains("TMyLex = class(TComponent)"));
  EXPECT_TRUE(unit.contains("'Scanners'"));
  EXPECT_TRUE(unit.contains("kbegin"));

  const GeneratorSettings settings = form.CollectSettings();
  EXPECT_EQ(settings.definitionFileName, (kFixtures + "/small.ldf").toStdString());
  EXPECT_EQ(settings.unitNamePath, settings.unitFileName);
  EXPECT_TRUE(settings.createComponent);
  EXPECT_TRUE(settings.keyImages);
  EXPECT_FALSE(settings.showTree);
}

TEST_F(MainWindowTest, ErrorsShowInBoxesAndTheWindowStaysUsable) {
  const QString unitPath = dir.filePath("OutLex.pas");
  struct Row {
    const char* name;
    QString definition;
    QString unit;
    std::vector<Box> expected;
    bool unitWritten;
  };
  const Row rows[] = {
      {"nothing chosen yet", "", "", {{QMessageBox::Critical, "File not found"}}, false},
      {"missing definition",
       dir.filePath("none.ldf"),
       unitPath,
       {{QMessageBox::Critical, "File not found"}},
       false},
      {"unit cannot be created",
       kFixtures + "/small.ldf",
       dir.filePath("no/such/dir/U.pas"),
       {{QMessageBox::Critical, "Cannot create file " + dir.filePath("no/such/dir/U.pas")}},
       false},
      // Reported in its own box; the run goes on and writes the unit.
      {"undefined name",
       kFixtures + "/undefined_name.ldf",
       unitPath,
       {{QMessageBox::Critical, "Undefined Keyword or identifier: undefined1"}},
       true},
      // Told as a warning; the definition is kept as far as it goes.
      {"definition not closed",
       kFixtures + "/unclosed.ldf",
       unitPath,
       {{QMessageBox::Warning, "Definition not closed by \";\" before the end of the file"}},
       true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    boxes.clear();
    QFile::remove(unitPath);
    Type(form.eDefFile, r.definition);
    Type(form.eUnitName, r.unit);
    Click(form.SpeedButton5);
    EXPECT_EQ(boxes, r.expected);
    EXPECT_EQ(QFile::exists(unitPath), r.unitWritten);
    EXPECT_TRUE(form.isVisible());
  }

  boxes.clear();
  Type(form.eDefFile, kFixtures + "/small.ldf");
  Type(form.eUnitName, unitPath);
  Click(form.SpeedButton5);
  EXPECT_EQ(boxes, std::vector<Box>{});
  EXPECT_TRUE(Lines(ReadUnit(unitPath)).contains("unit OutLex;"));
}

TEST_F(MainWindowTest, HelpShowsTheDocumentInItsOwnWindow) {
  Click(form.SpeedButton1);
  ASSERT_NE(form.Help, nullptr);
  EXPECT_TRUE(form.Help->isVisible());
  EXPECT_TRUE(form.Help->Text().contains("Convert to List")) << form.HelpFile.toStdString();

  form.HelpFile = dir.filePath("missing.html");
  Click(form.SpeedButton1);
  EXPECT_TRUE(form.Help->Text().startsWith("Cannot open the help file"));
}

TEST_F(MainWindowTest, ExitClosesTheWindowAndItsHelp) {
  Click(form.SpeedButton1);
  Click(form.SpeedButton4);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.Help->isVisible());
}

}  // namespace
}  // namespace lexgen
