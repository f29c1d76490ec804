// The window, clicked through as a person would: browsing (dialogs answered by the test),
// typing, the enabling rule, Execute with its error boxes, helpWindow and Exit.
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
#include "controls/glyph_check_box.h"
#include "controls/glyph_panel.h"

namespace lexgen {
namespace {

const QString kFixtures = QStringLiteral(LEXGEN_TEST_DIR "/fixtures");

// One message box the window asked for, recorded instead of shown. Equality over icon and text
// lets a test compare the whole list, so a missing, extra or misplaced box fails.
struct Box {
  QMessageBox::Icon icon;
  QString text;
  bool operator==(const Box&) const = default;
};

// Lets GoogleTest print a Box readably when a comparison fails. The icon comes out as its number,
// so a Critical box reads: box 3 "File not found".
std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "box " << box.icon << " \"" << box.text.toStdString() << "\"";
}

// Gives each test a fresh window, an empty box list and a temporary directory. The window's hooks
// lead back to the fixture: its messages land in boxes, and its dialogs take openAnswer and
// saveAnswer.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    // Nothing modal may come up in a test: boxes and dialogs are answered here.
    window.showMessageBox = [this](QMessageBox::Icon icon, const QString& text) {
      boxes.push_back({icon, text});
    };
    // The answer is read when the dialog runs, not when the hook is set, so a test can change it
    // between two clicks. No value means cancelled.
    window.definitionDialog.answer = [this](const FileDialog&) { return openAnswer; };
    window.unitDialog.answer = [this](const FileDialog&) { return saveAnswer; };
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // Clicks at (5, 5) in the widget's own coordinates, a point inside even the smallest controls,
  // the 20 by 20 browse buttons.
  static void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
  }
  // Sends key events character by character, as typing does, after emptying the box. An empty text
  // sends none and so just clears it.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }

  // Opened without text mode, the file keeps its \r\n ends, which Lines splits on. Latin-1 turns
  // each byte into one character. The check is an EXPECT because an ASSERT cannot stand in a
  // function that returns a value.
  QString ReadUnit(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromLatin1(file.readAll());
  }

  // With the line ends cut off, contains on the result matches whole lines only: "unit MyLex;"
  // must fill its line.
  static QStringList Lines(const QString& text) { return text.split("\r\n"); }

  std::vector<GlyphCheckBox*> Dependents() const {
    return {window.cleanFunctions,  window.listFunctions, window.saveList,
            window.groupFunctions,  window.removeBlanks,  window.removeTabs,
            window.removeEndOfLines};
  }

  MainWindow window;
  std::vector<Box> boxes;
  std::optional<QString> openAnswer;
  std::optional<QString> saveAnswer;
  QTemporaryDir dir;
};

TEST_F(MainWindowTest, LayoutFollowsTheFormTable) {
  EXPECT_EQ(window.windowTitle(), "Generator of Lexical Analyzers");
  EXPECT_EQ(window.size(), QSize(403, 246));
  EXPECT_EQ(window.background->geometry(), QRect(0, 0, 403, 246));
  EXPECT_FALSE(window.background->pixmap().isNull());
  EXPECT_TRUE(window.background->hasScaledContents());

  struct Row {
    QWidget* widget;
    QRect geometry;
    QString caption;
  };
  // The type of the widget decides where its text is found. The last line casts unchecked, so each
  // widget in rows must be a line edit, a tool button, a label or a GlyphControl.
  auto caption = [](QWidget* w) -> QString {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QToolButton*>(w)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    return static_cast<GlyphControl*>(w)->Caption();
  };
  // Rectangles are x, y, width and height in the window. In the bottom row, for example, Execute
  // ends at 273 + 60 = 333 and Exit starts 6 pixels later, at 339.
  const Row rows[] = {
      {window.definitionFileEdit, {5, 19, 227, 21}, ""},
      {window.browseDefinitionButton, {235, 20, 20, 20}, ""},
      {window.componentNameEdit, {263, 19, 133, 21}, ""},
      {window.unitFileEdit, {5, 63, 227, 21}, ""},
      {window.browseUnitButton, {235, 64, 20, 20}, ""},
      {window.palettePageEdit, {263, 63, 133, 21}, ""},
      {window.createComponent, {260, 90, 117, 20}, "Create Component"},
      {window.optionsPanel, {5, 112, 393, 103}, "    "},
      {window.keyImages, {14, 119, 87, 20}, "Key Images"},
      {window.showTree, {14, 142, 85, 20}, "Show Tree"},
      {window.skipFunctions, {14, 165, 101, 20}, "Skip functions"},
      {window.copyFunctions, {14, 188, 111, 20}, "Copy functions"},
      {window.convertToList, {142, 119, 105, 20}, "Convert to List"},
      {window.cleanFunctions, {142, 142, 119, 20}, "Clean Functions"},
      {window.listFunctions, {142, 165, 111, 20}, "List Functions"},
      {window.saveList, {142, 188, 80, 20}, "Save List"},
      {window.groupFunctions, {260, 120, 109, 20}, "Group Functions"},
      {window.removeBlanks, {260, 143, 129, 20}, "Remove blanks"},
      {window.removeTabs, {260, 165, 129, 20}, "Remove tabs"},
      {window.removeEndOfLines, {260, 188, 133, 20}, "Remove end of lines"},
      {window.helpButton, {5, 221, 60, 20}, "Help"},
      {window.executeButton, {273, 221, 60, 20}, "Execute"},
      {window.exitButton, {339, 221, 60, 20}, "Exit"},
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
      {window.definitionFileLabel, {5, 5, 66, 13}, "Definition File:"},
      {window.componentNameLabel, {262, 5, 86, 13}, "Component name:"},
      {window.unitFileLabel, {5, 49, 67, 13}, "Unit file name:"},
      {window.palettePageLabel, {262, 49, 64, 13}, "Palette Page:"},
      {window.includeLabel, {5, 98, 38, 13}, "Include:"},
  };
  // Text width varies with the font, so the table's width is a lower bound, while position and
  // height must match exactly.
  for (const LabelRow& r : labels) {
    EXPECT_EQ(r.label->text(), r.caption);
    EXPECT_EQ(r.label->pos(), r.geometry.topLeft()) << r.caption.toStdString();
    EXPECT_EQ(r.label->height(), r.geometry.height());
    EXPECT_GE(r.label->width(), r.geometry.width());
    EXPECT_FALSE(r.label->autoFillBackground());
  }
  for (QToolButton* button : {window.helpButton, window.browseDefinitionButton, window.exitButton,
                              window.executeButton, window.browseUnitButton}) {
    EXPECT_TRUE(button->autoRaise());
  }
  EXPECT_EQ(window.browseDefinitionButton->iconSize(), QSize(16, 16));
  EXPECT_FALSE(window.browseDefinitionButton->icon().isNull());
  EXPECT_EQ(window.palette().color(QPalette::WindowText), QColor(Qt::darkBlue));

  EXPECT_EQ(window.optionsPanel->BevelOuter(), PanelBevel::kRaised);
  EXPECT_EQ(window.optionsPanel->BevelInner(), PanelBevel::kLowered);
  EXPECT_EQ(window.optionsPanel->Margin(), 2);
  for (GlyphCheckBox* box : window.findChildren<GlyphCheckBox*>()) {
    EXPECT_EQ(box->parentWidget(), &window);  // drawn over the panel, not inside it
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(box->ImageCount(), 8);
    EXPECT_EQ(box->Margin(), 2);
    // Asks which child lies at a point just inside the box. For keyImages that is (18, 123), which
    // the panel starting at (5, 112) covers as well, so getting the box proves it is stacked above
    // the panel.
    EXPECT_EQ(window.childAt(box->geometry().topLeft() + QPoint(4, 4)), box)
        << box->Caption().toStdString();
  }
  for (GlyphCheckBox* box : Dependents()) EXPECT_FALSE(box->isEnabled());
}

TEST_F(MainWindowTest, OnlyTheFourEditBoxesTakeTheFocusInTheirOrder) {
  const std::vector<QWidget*> edits{window.definitionFileEdit, window.componentNameEdit,
                                    window.unitFileEdit, window.palettePageEdit};
  for (QWidget* child : window.findChildren<QWidget*>()) {
    const bool isEdit = std::find(edits.begin(), edits.end(), child) != edits.end();
    // Comparing two truth values checks both ways: an edit box that refuses the focus fails, and
    // so does another child that accepts it.
    EXPECT_EQ(child->focusPolicy() != Qt::NoFocus, isEdit) << child->metaObject()->className();
  }
  // Tab moves the focus only in the active window; without one, focusWidget could be null below.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.definitionFileEdit->setFocus();
  // Four Tabs from the first box give five entries, the last being the first box again, which
  // shows that the order closes into a ring.
  std::vector<QWidget*> order{QApplication::focusWidget()};
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(order, (std::vector<QWidget*>{window.definitionFileEdit, window.componentNameEdit,
                                          window.unitFileEdit, window.palettePageEdit,
                                          window.definitionFileEdit}));
}

TEST_F(MainWindowTest, DialogsStartWithTheirSettings) {
  const FileDialog& open = window.definitionDialog;
  EXPECT_EQ(open.DialogMode(), FileDialog::Mode::Open);
  EXPECT_EQ(open.defaultExtension, "ldf");
  EXPECT_EQ(open.fileName, "delphi.ldf");
  EXPECT_EQ(open.filter, "Lexical Definition (*.ldf)|*.ldf|All Files (*.*)|*.*");
  EXPECT_EQ(open.initialDirectory, "d:\\lex");
  // The filter string alternates descriptions and patterns, parted by bars. NameFilters keeps the
  // descriptions, so four parts give two names.
  EXPECT_EQ(open.NameFilters(), (QStringList{"Lexical Definition (*.ldf)", "All Files (*.*)"}));
  const FileDialog& save = window.unitDialog;
  EXPECT_EQ(save.DialogMode(), FileDialog::Mode::Save);
  EXPECT_EQ(save.defaultExtension, "pas");
  EXPECT_EQ(save.fileName, "Pokus.pas");
  EXPECT_EQ(save.filter, "Delphi unit (*.pas)|*.pas|Text File (*.txt)|*.txt|All Files (*.*)|*.*");
  EXPECT_EQ(save.initialDirectory, "d:\\lex");
  // "d:\lex" does not exist here: the dialogs open in the current directory.
  EXPECT_EQ(open.StartDirectory(), QDir::currentPath());
  EXPECT_EQ(save.StartDirectory(), QDir::currentPath());
}

// The box takes the dialog's current file name after each click here, whatever the answer. An
// answer replaces that name, and a cancelled dialog leaves it as it was.
TEST_F(MainWindowTest, BrowsingFillsTheBoxConfirmedOrCancelled) {
  Click(window.browseDefinitionButton);  // cancelled: the initial name
  EXPECT_EQ(window.definitionFileEdit->text(), "delphi.ldf");
  openAnswer = dir.filePath("lang");  // confirmed without extension: ".ldf" added
  Click(window.browseDefinitionButton);
  EXPECT_EQ(window.definitionFileEdit->text(), dir.filePath("lang.ldf"));
  EXPECT_EQ(window.definitionDialog.StartDirectory(), dir.path());  // next time it opens there
  openAnswer.reset();
  window.definitionFileEdit->setText("typed.ldf");
  Click(window.browseDefinitionButton);  // cancelled again: the dialog's current name comes back
  EXPECT_EQ(window.definitionFileEdit->text(), dir.filePath("lang.ldf"));

  Click(window.browseUnitButton);
  EXPECT_EQ(window.unitFileEdit->text(), "Pokus.pas");
  // An extension already given is kept: .pas is not added to Scanner.txt.
  saveAnswer = dir.filePath("Scanner.txt");
  Click(window.browseUnitButton);
  EXPECT_EQ(window.unitFileEdit->text(), dir.filePath("Scanner.txt"));
}

TEST_F(MainWindowTest, ConvertToListEnablesItsSevenBoxesAndKeepsTheirChecks) {
  Click(window.convertToList);
  ASSERT_TRUE(window.convertToList->Checked());
  for (GlyphCheckBox* box : Dependents()) EXPECT_TRUE(box->isEnabled());
  Click(window.cleanFunctions);
  Click(window.removeEndOfLines);

  // The second click unchecks convertToList, which disables the seven boxes without clearing the
  // two checks just made.
  Click(window.convertToList);
  for (GlyphCheckBox* box : Dependents()) EXPECT_FALSE(box->isEnabled());
  EXPECT_TRUE(window.cleanFunctions->Checked());
  EXPECT_TRUE(window.removeEndOfLines->Checked());
  Click(window.removeTabs);  // disabled: no effect
  EXPECT_FALSE(window.removeTabs->Checked());

  // The run reads every box as it stands, disabled or not.
  const GeneratorSettings settings = window.CollectSettings();
  EXPECT_FALSE(settings.convertList);
  EXPECT_TRUE(settings.cleanFunctions);
  EXPECT_TRUE(settings.removeLineEnds);
  EXPECT_FALSE(settings.removeTabs);
}

// Drives a full run from typed text to file, then looks in the unit for each input: the unit name
// from the file name, the class from the component name, the palette page as a quoted string.
TEST_F(MainWindowTest, ExecuteWritesTheUnitNamedInTheBoxes) {
  Type(window.definitionFileEdit, kFixtures + "/small.ldf");
  Type(window.unitFileEdit, dir.filePath("MyLex.pas"));
  Type(window.componentNameEdit, "TMyLex");
  Type(window.palettePageEdit, "Scanners");
  Click(window.createComponent);
  Click(window.keyImages);
  Click(window.executeButton);

  EXPECT_EQ(boxes, std::vector<Box>{});
  const QString unit = ReadUnit(dir.filePath("MyLex.pas"));
  EXPECT_TRUE(Lines(unit).contains("unit MyLex;")) << unit.left(80).toStdString();
  EXPECT_TRUE(unit.contains("TMyLex = class(TComponent)"));
  EXPECT_TRUE(unit.contains("'Scanners'"));
  EXPECT_TRUE(unit.contains("kbegin"));

  const GeneratorSettings settings = window.CollectSettings();
  EXPECT_EQ(settings.definitionFileName, (kFixtures + "/small.ldf").toStdString());
  EXPECT_EQ(settings.unitNamePath, settings.unitFileName);
  EXPECT_TRUE(settings.createComponent);
  EXPECT_TRUE(settings.keyImages);
  EXPECT_FALSE(settings.showTree);
}

// Runs bad inputs one after another on the same window, so an error that left it unusable would
// spoil the rows after it.
TEST_F(MainWindowTest, ErrorsShowInBoxesAndTheWindowStaysUsable) {
  const QString unitPath = dir.filePath("OutLex.pas");
  struct Row {
    const char* name;
    QString definition;
    QString unit;
    std::vector<Box> expected;
    // Whether a unit stands at unitPath afterwards: false for the runs that stop, true for those
    // that report and go on.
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
    // Rows share unitPath, so a unit written by one row would otherwise still be there when the
    // next row is checked.
    QFile::remove(unitPath);
    Type(window.definitionFileEdit, r.definition);
    Type(window.unitFileEdit, r.unit);
    Click(window.executeButton);
    EXPECT_EQ(boxes, r.expected);
    EXPECT_EQ(QFile::exists(unitPath), r.unitWritten);
    EXPECT_TRUE(window.isVisible());
  }

  // After five rows with errors, a good definition must still run without a box and write its
  // unit, named after OutLex.pas.
  boxes.clear();
  Type(window.definitionFileEdit, kFixtures + "/small.ldf");
  Type(window.unitFileEdit, unitPath);
  Click(window.executeButton);
  EXPECT_EQ(boxes, std::vector<Box>{});
  EXPECT_TRUE(Lines(ReadUnit(unitPath)).contains("unit OutLex;"));
}

TEST_F(MainWindowTest, HelpShowsTheDocumentInItsOwnWindow) {
  Click(window.helpButton);
  // ASSERT ends the test here if the click made no window, since the next lines use the pointer.
  ASSERT_NE(window.helpWindow, nullptr);
  EXPECT_TRUE(window.helpWindow->isVisible());
  EXPECT_TRUE(window.helpWindow->Text().contains("Convert to List"))
      << window.helpFile.toStdString();

  // A later click takes up the changed helpFile and shows the failure as the help window's text.
  window.helpFile = dir.filePath("missing.html");
  Click(window.helpButton);
  EXPECT_TRUE(window.helpWindow->Text().startsWith("Cannot open the help file"));
}

// Exit must hide both windows, not destroy them, as both are still asked for their visibility
// afterwards. Help is opened first so that there is a second window to close.
TEST_F(MainWindowTest, ExitClosesTheWindowAndItsHelp) {
  Click(window.helpButton);
  Click(window.exitButton);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.helpWindow->isVisible());
}

}  // namespace
}  // namespace lexgen
