// The window, clicked through as a person would: browsing (dialogs answered by the test),
// typing, the enabling rule, Execute with its message box and status text, Help and Exit,
// remembered settings, recent files, dropped files, Enter, and the command line.
#include "gui/main_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "controls/glyph_check_box.h"
#include "controls/glyph_panel.h"
#include "gui/fitted_text.h"
#include "gui/gui_arguments.h"
#include "gui/help_window.h"
#include "gui/preview_window.h"
#include "gui/settings_file.h"
#include "gui/window_placement.h"

namespace lexgen {
namespace {

const QString kFixtures = QStringLiteral(LEXGEN_TEST_DIR "/fixtures");

// One call of the window's showMessageBox, recorded instead of shown. The defaulted comparison
// lets a test hold the whole record against an empty vector, which also prints the unexpected
// boxes when it fails.
struct Box {
  QMessageBox::Icon icon;
  QString text;
  bool operator==(const Box&) const = default;
};

// GoogleTest prints a Box through this operator when a comparison fails. The icon appears as its
// number.
std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "box " << box.icon << " \"" << box.text.toStdString() << "\"";
}

/// Every test starts from a first start: no stored settings (the tests' own settings file,
/// see gui_test_main.cpp). A base class, so this happens before the window is made.
class FirstStart : public ::testing::Test {
 protected:
  FirstStart() { QSettings().clear(); }
  // The members of a derived fixture, its window among them, are destroyed before this body runs.
  // So settings that a window stores while it goes away are cleared too, and a next test in the
  // same process starts empty.
  ~FirstStart() override { QSettings().clear(); }
};

// ASSERT_TRUE returns from the function it stands in, which is why this one is void. It does not
// end the calling test, which goes on without the file. The bytes are on disk when the function
// returns, since the destructor of QFile closes the file.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// A window on the screen whose message boxes are collected in boxes and whose two file dialogs are
// answered from openAnswer and saveAnswer. The dialog functions read these members when a dialog
// is asked, not when the fixture is built, so a test sets an answer just before the click that
// needs it.
class MainWindowTest : public FirstStart {
 protected:
  MainWindowTest() {
    // Nothing modal may come up in a test: boxes and dialogs are answered here.
    window.showMessageBox = [this](QMessageBox::Icon icon, const QString& text) {
      boxes.push_back({icon, text});
    };
    window.definitionDialog.answer = [this](const FileDialog&) { return openAnswer; };
    window.unitDialog.answer = [this](const FileDialog&) { return saveAnswer; };
    window.show();
    // An EXPECT and not an ASSERT, because the ASSERT macros contain a return statement that a
    // constructor does not allow.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // The point (5, 5) lies inside even the smallest widgets clicked here, the browse buttons of 20
  // by 20. The event goes straight to the given widget, so a click works even where another widget
  // covers it; the childAt check in the layout test looks after that case. A disabled widget
  // ignores the click.
  static void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
  }
  // Replaces what the box holds, one key event per character. The keys go to the given box whether
  // or not it has the focus, but a disabled box drops them. With an empty text the box is just
  // cleared, which the table rows without a file name or component name rely on.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }

  // Latin-1 turns each byte into one character, so no byte of the unit is lost or merged. A file
  // that cannot be opened is reported, and the test goes on with an empty string.
  QString ReadUnit(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromLatin1(file.readAll());
  }

  // The generated unit ends its lines with CR LF. Splitting there makes a contains() on the result
  // ask for a whole line, where contains() on the text itself would be content with a part of one.
  static QStringList Lines(const QString& text) { return text.split("\r\n"); }

  // The boxes that can be used only while Convert to List is checked. OptionBox finds a box by the
  // settings field it stands for, so this list does not depend on captions or places.
  std::vector<GlyphCheckBox*> Dependents() const {
    return {window.OptionBox(&GeneratorSettings::cleanFunctions),
            window.OptionBox(&GeneratorSettings::listFunctions),
            window.OptionBox(&GeneratorSettings::saveList),
            window.OptionBox(&GeneratorSettings::groupFunctions),
            window.OptionBox(&GeneratorSettings::removeBlanks),
            window.OptionBox(&GeneratorSettings::removeTabs),
            window.OptionBox(&GeneratorSettings::removeLineEnds)};
  }

  MainWindow window;
  // Grows by one with each box, in the order shown. A test that presses Execute several times
  // clears it between runs, so that its size counts the boxes of one run.
  std::vector<Box> boxes;
  // Unset means that the person cancelled the dialog; a value is the path confirmed. An answer
  // stays in force for later clicks until it is reset.
  std::optional<QString> openAnswer;
  std::optional<QString> saveAnswer;
  QTemporaryDir dir;
};

TEST_F(MainWindowTest, LayoutFollowsTheFormTable) {
  EXPECT_EQ(window.windowTitle(), "Generator of Lexical Analyzers");
  EXPECT_EQ(window.size(), QSize(403, 290));
  EXPECT_EQ(window.background->geometry(), QRect(0, 0, 403, 290));
  EXPECT_FALSE(window.background->pixmap().isNull());
  EXPECT_TRUE(window.background->hasScaledContents());

  struct Row {
    QWidget* widget;
    QRect geometry;
    QString caption;
  };
  // The last line casts without a check: a widget that is no label, tool button or edit box must
  // be a GlyphControl, as the check boxes and the panel are. A row with another kind of widget
  // needs a branch of its own before it.
  auto caption = [](QWidget* w) -> QString {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QToolButton*>(w)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    return static_cast<GlyphControl*>(w)->Caption();
  };
  // Places are relative to the parent widget. The option boxes have the window as parent, so their
  // numbers are the window's even where they lie over the panel. The panel reaches from 5 to 398
  // across and from 112 to 215 down; Remove end of lines, at 260 and 188 with a size of 133 by 20,
  // ends at 393 and 208 and so stays inside it.
  const Row rows[] = {
      {window.definitionFileEdit, {5, 19, 227, 21}, ""},
      {window.browseDefinitionButton, {235, 20, 20, 20}, ""},
      {window.componentNameEdit, {263, 19, 133, 21}, ""},
      {window.unitFileEdit, {5, 63, 227, 21}, ""},
      {window.browseUnitButton, {235, 64, 20, 20}, ""},
      {window.palettePageEdit, {263, 63, 133, 21}, ""},
      {window.OptionBox(&GeneratorSettings::createComponent),
       {260, 90, 117, 20},
       "Create Component"},
      {window.optionsPanel, {5, 112, 393, 103}, "    "},
      {window.OptionBox(&GeneratorSettings::keyImages), {14, 119, 87, 20}, "Key Images"},
      {window.OptionBox(&GeneratorSettings::showTree), {14, 142, 85, 20}, "Show Tree"},
      {window.OptionBox(&GeneratorSettings::skipFunctions), {14, 165, 101, 20}, "Skip functions"},
      {window.OptionBox(&GeneratorSettings::copyFunctions), {14, 188, 111, 20}, "Copy functions"},
      {window.OptionBox(&GeneratorSettings::convertList), {142, 119, 105, 20}, "Convert to List"},
      {window.OptionBox(&GeneratorSettings::cleanFunctions),
       {142, 142, 119, 20},
       "Clean Functions"},
      {window.OptionBox(&GeneratorSettings::listFunctions), {142, 165, 111, 20}, "List Functions"},
      {window.OptionBox(&GeneratorSettings::saveList), {142, 188, 80, 20}, "Save List"},
      {window.OptionBox(&GeneratorSettings::groupFunctions),
       {260, 120, 109, 20},
       "Group Functions"},
      {window.OptionBox(&GeneratorSettings::removeBlanks), {260, 143, 129, 20}, "Remove blanks"},
      {window.OptionBox(&GeneratorSettings::removeTabs), {260, 165, 129, 20}, "Remove tabs"},
      {window.OptionBox(&GeneratorSettings::removeLineEnds),
       {260, 188, 133, 20},
       "Remove end of lines"},
      {window.helpButton, {5, 221, 60, 20}, "Help"},
      // The free space of the button row.
      {window.tryButton, {71, 221, 40, 20}, "Try"},
      {window.executeButton, {273, 221, 60, 20}, "Execute"},
      {window.exitButton, {339, 221, 60, 20}, "Exit"},
      // Across the window under the buttons, three lines high.
      {window.statusLabel, {5, 245, 393, 42}, ""},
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
  for (const LabelRow& r : labels) {
    EXPECT_EQ(r.label->text(), r.caption);
    EXPECT_EQ(r.label->pos(), r.geometry.topLeft()) << r.caption.toStdString();
    EXPECT_EQ(r.label->height(), r.geometry.height());
    EXPECT_GE(r.label->width(), r.geometry.width());
    EXPECT_FALSE(r.label->autoFillBackground());
  }
  for (QToolButton* button : {window.helpButton, window.browseDefinitionButton, window.exitButton,
                              window.executeButton, window.browseUnitButton, window.tryButton}) {
    EXPECT_TRUE(button->autoRaise());
  }
  EXPECT_EQ(window.browseDefinitionButton->iconSize(), QSize(16, 16));
  EXPECT_FALSE(window.browseDefinitionButton->icon().isNull());
  EXPECT_EQ(window.palette().color(QPalette::WindowText), QColor(Qt::darkBlue));

  EXPECT_EQ(window.optionsPanel->BevelOuter(), PanelBevel::kRaised);
  EXPECT_EQ(window.optionsPanel->BevelInner(), PanelBevel::kLowered);
  EXPECT_EQ(window.optionsPanel->Margin(), 2);
  // Finds the boxes by type, so a box added to the window later is checked here too, even without
  // a row in the table above. The childAt check asks for the topmost child at a point just inside
  // the box: it fails if the panel, a sibling of the boxes, is raised above them and would take
  // their clicks.
  for (GlyphCheckBox* box : window.findChildren<GlyphCheckBox*>()) {
    EXPECT_EQ(box->parentWidget(), &window);  // drawn over the panel, not inside it
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(box->ImageCount(), 8);
    EXPECT_EQ(box->Margin(), 2);
    EXPECT_EQ(window.childAt(box->geometry().topLeft() + QPoint(4, 4)), box)
        << box->Caption().toStdString();
  }
  for (GlyphCheckBox* box : Dependents()) EXPECT_FALSE(box->isEnabled());
}

TEST_F(MainWindowTest, TheComponentsBoxesAreOpenOnlyForAComponent) {
  const std::vector<QWidget*> component{window.componentNameLabel, window.componentNameEdit,
                                        window.palettePageLabel, window.palettePageEdit};
  // The labels are disabled together with their edit boxes, so a box and its caption change their
  // look at the same time.
  for (QWidget* w : component) EXPECT_FALSE(w->isEnabled());
  Click(window.OptionBox(&GeneratorSettings::createComponent));
  for (QWidget* w : component) EXPECT_TRUE(w->isEnabled());
  QTest::keyClicks(window.componentNameEdit, "TMyLex");
  Click(window.OptionBox(&GeneratorSettings::createComponent));
  for (QWidget* w : component) EXPECT_FALSE(w->isEnabled());
  EXPECT_EQ(window.componentNameEdit->text(), "TMyLex");  // kept for the next time
}

TEST_F(MainWindowTest, OnlyTheFourEditBoxesTakeTheFocusInTheirOrder) {
  const std::vector<QWidget*> edits{window.definitionFileEdit, window.componentNameEdit,
                                    window.unitFileEdit, window.palettePageEdit};
  // The search goes through children at any depth. Check boxes and buttons must refuse the focus,
  // so that a click on one of them leaves the cursor in the edit box where the person was typing.
  for (QWidget* child : window.findChildren<QWidget*>()) {
    const bool isEdit = std::find(edits.begin(), edits.end(), child) != edits.end();
    EXPECT_EQ(child->focusPolicy() != Qt::NoFocus, isEdit) << child->metaObject()->className();
  }
  Click(window.OptionBox(
      &GeneratorSettings::createComponent));  // the component's boxes take part only then
  window.activateWindow();
  // QApplication::focusWidget() is null while no window of the program is active. Without this
  // wait the key clicks below could be sent to a null widget.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.definitionFileEdit->setFocus();
  // Starts with the first box and adds one entry for each of four Tab presses. The fifth entry is
  // the first box again, which shows that the order is closed and that no other widget comes
  // between.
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
  // The filter holds pairs of a name and a pattern, all parted by bars. NameFilters gives the
  // names alone: four parts make the two entries here.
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

TEST_F(MainWindowTest, BrowsingFillsTheBoxOnlyWhenConfirmed) {
  Click(window.browseDefinitionButton);  // cancelled: the box stays empty
  EXPECT_EQ(window.definitionFileEdit->text(), "");
  // The answer stands in for the person's choice only. What follows a confirmed choice still runs,
  // so the default extension is added to "lang" before the path reaches the box.
  openAnswer = dir.filePath("lang");  // confirmed without extension: ".ldf" added
  Click(window.browseDefinitionButton);
  EXPECT_EQ(window.definitionFileEdit->text(), dir.filePath("lang.ldf"));
  openAnswer.reset();
  Type(window.definitionFileEdit, dir.filePath("typed.ldf"));
  Click(window.browseDefinitionButton);  // cancelled: what was typed stays
  EXPECT_EQ(window.definitionFileEdit->text(), dir.filePath("typed.ldf"));
  EXPECT_EQ(window.definitionDialog.StartDirectory(), dir.path());  // it opened there

  Click(window.browseUnitButton);
  EXPECT_EQ(window.unitFileEdit->text(), "");
  // A name that brings its own extension keeps it: the default "pas" is not added to Scanner.txt.
  saveAnswer = dir.filePath("Scanner.txt");
  Click(window.browseUnitButton);
  EXPECT_EQ(window.unitFileEdit->text(), dir.filePath("Scanner.txt"));
  saveAnswer.reset();
  Type(window.unitFileEdit, "Mine.pas");
  Click(window.browseUnitButton);
  EXPECT_EQ(window.unitFileEdit->text(), "Mine.pas");
}

TEST_F(MainWindowTest, ConvertToListEnablesItsSevenBoxesAndKeepsTheirChecks) {
  Click(window.OptionBox(&GeneratorSettings::convertList));
  ASSERT_TRUE(window.OptionBox(&GeneratorSettings::convertList)->Checked());
  for (GlyphCheckBox* box : Dependents()) EXPECT_TRUE(box->isEnabled());
  // Two of the seven boxes are checked and the others left alone, so the checks further down can
  // tell kept states from boxes that were all set or all cleared together.
  Click(window.OptionBox(&GeneratorSettings::cleanFunctions));
  Click(window.OptionBox(&GeneratorSettings::removeLineEnds));

  Click(window.OptionBox(&GeneratorSettings::convertList));
  for (GlyphCheckBox* box : Dependents()) EXPECT_FALSE(box->isEnabled());
  EXPECT_TRUE(window.OptionBox(&GeneratorSettings::cleanFunctions)->Checked());
  EXPECT_TRUE(window.OptionBox(&GeneratorSettings::removeLineEnds)->Checked());
  Click(window.OptionBox(&GeneratorSettings::removeTabs));  // disabled: no effect
  EXPECT_FALSE(window.OptionBox(&GeneratorSettings::removeTabs)->Checked());

  // The run reads every box as it stands, disabled or not.
  const GeneratorSettings settings = window.CollectSettings();
  // A run can therefore get cleanFunctions set while convertList is not. Code that reads the
  // settings cannot take a set list option as a sign that the list is wanted.
  EXPECT_FALSE(settings.convertList);
  EXPECT_TRUE(settings.cleanFunctions);
  EXPECT_TRUE(settings.removeLineEnds);
  EXPECT_FALSE(settings.removeTabs);
}

TEST_F(MainWindowTest, ExecuteWritesTheUnitNamedInTheBoxes) {
  Type(window.definitionFileEdit, kFixtures + "/small.ldf");
  Type(window.unitFileEdit, dir.filePath("MyLex.pas"));
  // This click has to come before the two names are typed: their edit boxes are disabled until
  // Create Component is checked, and keys sent to a disabled box are lost.
  Click(window.OptionBox(&GeneratorSettings::createComponent));
  Type(window.componentNameEdit, "TMyLex");
  Type(window.palettePageEdit, "Scanners");
  Click(window.OptionBox(&GeneratorSettings::keyImages));
  Click(window.executeButton);

  EXPECT_EQ(boxes, std::vector<Box>{});
  EXPECT_TRUE(window.StatusText().startsWith("Wrote MyLex.pas: "));
  const QString unit = ReadUnit(dir.filePath("MyLex.pas"));
  EXPECT_TRUE(Lines(unit).contains("unit MyLex;")) << unit.left(80).toStdString();
  EXPECT_TRUE(unit.contains("TMyLex = class(TComponent)"));
  EXPECT_TRUE(unit.contains("'Scanners'"));
  EXPECT_TRUE(unit.contains("kbegin"));

  const GeneratorSettings settings = window.CollectSettings();
  EXPECT_EQ(settings.definitionFileName, (kFixtures + "/small.ldf").toStdString());
  // Both fields are filled from the one box for the unit file, so the path that names the unit and
  // the path that is written agree when the window starts a run.
  EXPECT_EQ(settings.unitNamePath, settings.unitFileName);
  EXPECT_TRUE(settings.createComponent);
  EXPECT_TRUE(settings.keyImages);
  EXPECT_FALSE(settings.showTree);
}

TEST_F(MainWindowTest, EachRunShowsOneBoxWithThePlacesOfItsMessages) {
  const QString unitPath = dir.filePath("OutLex.pas");
  struct Row {
    const char* name;
    QString definition;
    QString unit;
    QMessageBox::Icon icon;
    QStringList parts;                // what the box says, in this order
    std::optional<bool> unitWritten;  // unset where the outcome is not this test's business
  };
  // Used twice in its row: as the definition to run, and as the start of the place that the box
  // must show, the path followed by the line number 3.
  const QString undefinedName = kFixtures + "/undefined_name.ldf";
  const Row rows[] = {
      {"nothing chosen yet",
       "",
       "",
       QMessageBox::Critical,
       {"File not found", "Check the file names in the window"},
       false},
      {"missing definition",
       dir.filePath("none.ldf"),
       unitPath,
       QMessageBox::Critical,
       {"File not found", "Check the file names"},
       false},
      {"unit cannot be created",
       kFixtures + "/small.ldf",
       dir.filePath("no/such/dir/U.pas"),
       QMessageBox::Critical,
       {"Cannot create file " + dir.filePath("no/such/dir/U.pas")},
       false},
      // The place, the message, then what to do.
      {"undefined name",
       undefinedName,
       unitPath,
       QMessageBox::Critical,
       {undefinedName + ":3:", "error: Undefined Keyword or identifier: undefined1",
        "Correct the file at the place shown, then press Execute again."},
       std::nullopt},
      // A warning with its place; the definition is kept as far as it goes.
      {"definition not closed",
       kFixtures + "/unclosed.ldf",
       unitPath,
       QMessageBox::Warning,
       {kFixtures + "/unclosed.ldf:",
        "warning: Missing \";\" at the end of the keyword definition"},
       true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    boxes.clear();
    // Rows share one unit path. Without the removal, a unit written for an earlier row would look
    // like the work of this one.
    QFile::remove(unitPath);
    Type(window.definitionFileEdit, r.definition);
    Type(window.unitFileEdit, r.unit);
    Click(window.executeButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, r.icon);
    // Each search starts behind the part found before it, so the parts must come in the order of
    // the row: for the undefined name first the place, then the message, then the advice. A part
    // that is missing is reported and leaves the start where it was, so the parts after it are
    // still looked for.
    qsizetype from = 0;
    for (const QString& part : r.parts) {
      const qsizetype at = boxes[0].text.indexOf(part, from);
      EXPECT_GE(at, 0) << "\"" << part.toStdString() << "\" in:\n" << boxes[0].text.toStdString();
      if (at >= 0) from = at + part.size();
    }
    if (r.unitWritten) {
      EXPECT_EQ(QFile::exists(unitPath), *r.unitWritten);
    }
    // In these rows a warning goes with a written unit and a critical box with a failed run. So
    // the status text may start with "Wrote" only beside a warning, and a failed row must not show
    // the text of a run before it.
    EXPECT_EQ(window.StatusText().startsWith("Wrote"), r.icon == QMessageBox::Warning);
    EXPECT_TRUE(window.isVisible());
  }

  // The same window after five runs with trouble: a good definition has to go through without a
  // box, so nothing of the earlier messages may linger. The unit of the last row is still on disk,
  // and that must not raise a question either.
  boxes.clear();
  Type(window.definitionFileEdit, kFixtures + "/small.ldf");
  Type(window.unitFileEdit, unitPath);
  Click(window.executeButton);
  EXPECT_EQ(boxes, std::vector<Box>{});
  EXPECT_TRUE(Lines(ReadUnit(unitPath)).contains("unit OutLex;"));
}

TEST_F(MainWindowTest, WarningsOfARunAreGatheredInOneBox) {
  const QString definition = dir.filePath("two_warnings.ldf");
  // Two tokens that can match empty text: one warning each.
  WriteFile(definition,
            "set 'a'..'z' more empty => letters;\nset '0'..'9' more empty => digits;\n"
            "keyword letters => kword;\nkeyword digits => knumber;\n");
  Type(window.definitionFileEdit, definition);
  Type(window.unitFileEdit, dir.filePath("Warned.pas"));
  Click(window.executeButton);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
  const QString text = boxes[0].text;
  EXPECT_TRUE(text.contains(definition + ":3:")) << text.toStdString();
  EXPECT_TRUE(text.contains(definition + ":4:")) << text.toStdString();
  EXPECT_TRUE(QFile::exists(dir.filePath("Warned.pas")));
  EXPECT_TRUE(window.StatusText().startsWith("Wrote Warned.pas: "));
}

TEST_F(MainWindowTest, SuccessIsToldInTheStatusTextWithoutABox) {
  Type(window.definitionFileEdit, kFixtures + "/small.ldf");
  Type(window.unitFileEdit, dir.filePath("MyLex.pas"));
  Click(window.executeButton);
  EXPECT_EQ(boxes, std::vector<Box>{});
  // kundef, kbegin, kend, kident, knumber, kerror, keof.
  const QRegularExpression told("^Wrote MyLex\\.pas: 7 keys, [1-9][0-9]* cells$");
  // The number of keys is fixed by the small definition, while the number of cells is left open.
  // It only may not be zero, as its first digit must be 1 to 9.
  EXPECT_TRUE(told.match(window.StatusText()).hasMatch()) << window.StatusText().toStdString();
  // The tool tip carries the whole status text, which matters when the label has room for only a
  // part of it.
  EXPECT_EQ(window.statusLabel->toolTip(), window.StatusText());
  EXPECT_TRUE(window.statusLabel->isVisible());
  EXPECT_EQ(window.statusLabel->text(), window.StatusText());  // shown whole

  Type(window.definitionFileEdit, dir.filePath("none.ldf"));
  Click(window.executeButton);
  EXPECT_EQ(window.StatusText(), "");  // a failed run clears it
}

TEST_F(MainWindowTest, TheStatusRowShowsTheRunWholeWithItsNotesAndNoBox) {
  // Without a palette page the run notes where the component goes: a fact, not a question.
  Type(window.definitionFileEdit, kFixtures + "/small.ldf");
  Type(window.unitFileEdit, dir.filePath("ConfigurationLexer.pas"));
  Click(window.OptionBox(&GeneratorSettings::createComponent));
  Type(window.componentNameEdit, "TConfigurationLexer");
  Click(window.executeButton);
  EXPECT_EQ(boxes, std::vector<Box>{});
  const QRegularExpression told(
      "^Wrote ConfigurationLexer\\.pas: 7 keys, [1-9][0-9]* cells\n"
      "note: No palette page given: TConfigurationLexer goes to the page \"lexgen\"$");
  // A note follows the result on a line of its own in the status text. Unlike the warnings of the
  // tests above it raises no box, which is why boxes had to be empty.
  EXPECT_TRUE(told.match(window.StatusText()).hasMatch()) << window.StatusText().toStdString();

  // The label holds all of it, broken into lines that fit.
  const QString shown = window.statusLabel->text();
  // The label breaks the text into lines of its own, so the two differ in their white space.
  // simplified() turns each run of spaces and line breaks into one space, which leaves the words
  // alone to be compared; a shortened text would fail here.
  EXPECT_EQ(shown.simplified(), window.StatusText().simplified());
  const QFontMetrics metrics(window.statusLabel->font());
  const QStringList lines = shown.split('\n');
  // The two checks together say that nothing is cut off: the lines fit the label's height, and
  // each line fits its width, measured in the label's own font.
  EXPECT_LE(lines.size() * metrics.lineSpacing(), window.statusLabel->height());
  for (const QString& line : lines) {
    EXPECT_LE(metrics.horizontalAdvance(line), window.statusLabel->width()) << line.toStdString();
  }
}

// The sizes are measured with the font in use, so the rows hold whichever font the machine
// supplies. The third and fourth row give the same words the same narrow width: they need four
// lines, so with room for three the text is shortened, and with room for twenty it is shown in
// four.
TEST(FitTextTest, BreaksAtSpacesAndShortensOnlyWhatTheBoxCannotHold) {
  QFont font;
  font.setPixelSize(11);
  const QFontMetrics metrics(font);
  const QString words = "the unit walks its cells for every token, which is slower";
  const QSize oneLine(metrics.horizontalAdvance(words) + 4, metrics.lineSpacing());
  const QSize narrow(metrics.horizontalAdvance("the unit walks its") + 2, metrics.lineSpacing());
  struct Row {
    QString text;
    QSize room;
    int lines;  // the lines shown
    bool shortened;
  };
  const Row rows[] = {
      {words, oneLine, 1, false},
      {"first\nsecond", oneLine * 2, 2, false},
      {words, QSize(narrow.width(), narrow.height() * 3), 3, true},
      {words, QSize(narrow.width(), narrow.height() * 20), 4, false},
      {"first\n" + words, oneLine, 1, true},  // the rest joins the last line
  };
  for (const Row& r : rows) {
    const QString fitted = FitText(r.text, font, r.room);
    SCOPED_TRACE(fitted.toStdString());
    const QStringList lines = fitted.split('\n');
    EXPECT_EQ(lines.size(), r.lines);
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), r.room.width());
    // The character 0x2026 is the ellipsis that ends a shortened text. Only a text that was not
    // shortened can be compared with the original afterwards, since the other has lost words.
    EXPECT_EQ(fitted.endsWith(QChar(0x2026)), r.shortened);
    if (!r.shortened) {
      EXPECT_EQ(fitted.simplified(), r.text.simplified());
    }
  }
}

TEST_F(MainWindowTest, AnErrorInANameTypedInTheWindowPointsAtItsBox) {
  struct Row {
    const char* name;
    QString unitFile;
    QString componentName;
    QString message;
    QString advice;
    QLineEdit* box;  // where the focus goes
  };
  const Row rows[] = {
      {"no component name", "MyLex.pas", "", "Component name is not an identifier",
       "in the box \"Component name\"", window.componentNameEdit},
      {"unit named like a reserved word", "Out.pas", "TLex", "Unit name \"Out\" is a reserved word",
       "choose a unit file name", window.unitFileEdit},
  };
  Type(window.definitionFileEdit, kFixtures + "/small.ldf");
  // Clicked once before the loop, because a second click would take the check away again. Both
  // rows need it: the component name is open to typing only while the box is checked.
  Click(window.OptionBox(&GeneratorSettings::createComponent));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    boxes.clear();
    // Puts the focus on a box that neither row expects, so that the check at the end of the round
    // sees the move made by this run and not the focus left by the row before.
    window.definitionFileEdit->setFocus();
    Type(window.unitFileEdit, dir.filePath(r.unitFile));
    Type(window.componentNameEdit, r.componentName);
    Click(window.executeButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(r.message)) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(r.advice)) << boxes[0].text.toStdString();
    // Advice about the box at fault takes the place of the general advice about file names, which
    // would send the person to the wrong box.
    EXPECT_FALSE(boxes[0].text.contains("Check the file names"));
    EXPECT_EQ(QApplication::focusWidget(), r.box);
  }
}

TEST(FitWithinTest, AWindowIsMovedAndShrunkOnlyAsFarAsItMustBe) {
  const QRect screen(0, 0, 640, 400);  // 1280 x 800 at scale 2
  struct Row {
    QRect wanted, placed;
  };
  // In the first row the right edge would be 300 + 403 = 703, beyond 640, so the window moves left
  // to 640 - 403 = 237; the bottom would be 551, so it moves up to 400 - 290 = 110. In the last
  // row the height is cut from 560 to 400, which leaves 0 as the only top, while the width of 564
  // fits and only moves the left edge to 640 - 564 = 76.
  const Row rows[] = {
      {{300, 261, 403, 290}, {237, 110, 403, 290}},  // off the bottom right: moved in
      {{10, 20, 300, 200}, {10, 20, 300, 200}},      // fits: stays
      {{-50, -10, 300, 200}, {0, 0, 300, 200}},      // off the top left
      {{100, 50, 904, 630}, {0, 0, 640, 400}},       // larger than the screen: shrunk
      {{100, 50, 564, 560}, {76, 0, 564, 400}},      // too tall only
  };
  for (const Row& r : rows) {
    EXPECT_EQ(FitWithin(r.wanted, screen), r.placed);
    // The same on a second screen to the right of the first.
    EXPECT_EQ(FitWithin(r.wanted.translated(1280, 0), screen.translated(1280, 0)),
              r.placed.translated(1280, 0));
  }
}

// Also run on a 1280 x 800 screen at scale 2 (tests/gui/CMakeLists.txt).
TEST_F(MainWindowTest, EveryWindowLiesWholeOnTheScreen) {
  Click(window.tryButton);
  Click(window.helpButton);
  // The two windows are reached through pointers, and the loop below uses them at once. An ASSERT
  // ends the test here if a click did not make its window.
  ASSERT_NE(window.previewWindow, nullptr);
  ASSERT_NE(window.helpWindow, nullptr);
  // The list names its element type because the three pointers are of different classes, from
  // which the compiler could not deduce a common one.
  for (QWidget* w :
       std::initializer_list<QWidget*>{&window, window.previewWindow, window.helpWindow}) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // availableGeometry leaves out what the desktop keeps for itself, such as a task bar, and
    // frameGeometry includes the title bar and borders. So the check is stricter than comparing
    // the window's contents with the whole screen.
    const QRect screen = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    EXPECT_TRUE(screen.contains(frame))
        << w->windowTitle().toStdString() << ": " << frame.x() << "," << frame.y() << " "
        << frame.width() << "x" << frame.height() << " on " << screen.width() << "x"
        << screen.height();
  }
}

TEST_F(MainWindowTest, EscapeClosesHelp) {
  Click(window.helpButton);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.helpWindow));
  QTest::keyClick(window.helpWindow, Qt::Key_Escape);
  EXPECT_FALSE(window.helpWindow->isVisible());
  EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, EnterInABoxRunsExecute) {
  Type(window.definitionFileEdit, kFixtures + "/small.ldf");
  Type(window.unitFileEdit, dir.filePath("Entered.pas"));
  QTest::keyClick(window.unitFileEdit, Qt::Key_Return);
  EXPECT_TRUE(QFile::exists(dir.filePath("Entered.pas")));
  EXPECT_EQ(boxes, std::vector<Box>{});

  // With the first unit gone, the file can exist again only if the second key press started a run
  // too. That one is sent to another edit box, so more than one box is shown to react.
  QFile::remove(dir.filePath("Entered.pas"));
  QTest::keyClick(window.definitionFileEdit, Qt::Key_Enter);  // the keypad's Enter too
  EXPECT_TRUE(QFile::exists(dir.filePath("Entered.pas")));
}

TEST_F(MainWindowTest, DroppedFilesFillTheirBoxes) {
  // Sends the two events of a drag by hand. As in a real one, the drop comes only after the window
  // has accepted the entry, and false means refused at either step. The files are never created:
  // only their names count here. data has to outlive both events, which hold just a pointer to it.
  auto drag = [this](const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    const QPoint at(200, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
  };
  EXPECT_FALSE(drag({dir.filePath("notes.txt")}));  // refused at the door
  EXPECT_EQ(window.definitionFileEdit->text(), "");

  // The extension is recognised in capitals too, and the path goes into the box as it was spelled.
  EXPECT_TRUE(drag({dir.filePath("lang.LDF")}));
  EXPECT_EQ(window.definitionFileEdit->text(), dir.filePath("lang.LDF"));
  EXPECT_EQ(window.unitFileEdit->text(), "");
  // A drop with several files is accepted although notes.txt fits no box: each of the others goes
  // to the box for its extension, whatever their order. Only definitions enter the recent files,
  // the newest first, so Out.pas is not among them.
  EXPECT_TRUE(drag({dir.filePath("Out.pas"), dir.filePath("notes.txt"), dir.filePath("b.ldf")}));
  EXPECT_EQ(window.definitionFileEdit->text(), dir.filePath("b.ldf"));
  EXPECT_EQ(window.unitFileEdit->text(), dir.filePath("Out.pas"));
  EXPECT_EQ(window.RecentFiles(), (QStringList{dir.filePath("b.ldf"), dir.filePath("lang.LDF")}));
}

TEST_F(MainWindowTest, RecentFilesComeBackFromTheBrowseButtonsMenu) {
  EXPECT_EQ(window.browseDefinitionButton->menu(), nullptr);  // nothing to offer yet
  // Choosing "one.ldf" again moves it to the front instead of listing it twice: three choices
  // leave two entries, one.ldf before two.ldf.
  for (const char* name : {"one.ldf", "two.ldf", "one.ldf"}) {
    openAnswer = dir.filePath(name);
    Click(window.browseDefinitionButton);
  }
  openAnswer.reset();
  EXPECT_EQ(window.RecentFiles(), (QStringList{dir.filePath("one.ldf"), dir.filePath("two.ldf")}));
  EXPECT_EQ(window.browseDefinitionButton->menu(), window.RecentFilesMenu());

  // A right click brings the menu up; choosing "two.ldf" fills the box.
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5),
                               window.browseDefinitionButton->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(window.browseDefinitionButton, &rightClick);
  // The test gets here only when sendEvent has returned, so the window has to open the menu
  // without waiting for a choice. A menu run with exec() would hold the test at the line above.
  ASSERT_TRUE(QTest::qWaitFor([this] { return window.RecentFilesMenu()->isVisible(); }));
  QMenu* menu = window.RecentFilesMenu();
  // Entries stand in the order of RecentFiles, so index 1 is two.ldf. Choosing it also makes it
  // the newest, which the last check of the test looks at.
  QAction* two = menu->actions().at(1);
  EXPECT_EQ(two->text(), QDir::toNativeSeparators(dir.filePath("two.ldf")));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(two).center());
  EXPECT_EQ(window.definitionFileEdit->text(), dir.filePath("two.ldf"));
  EXPECT_EQ(window.RecentFiles().front(), dir.filePath("two.ldf"));
}

// Based on FirstStart and not on MainWindowTest, because the test makes its own two windows in
// turn. The inner block closes and destroys the first before the second is built, so the stored
// settings are the only way for anything to pass between them.
TEST_F(FirstStart, BoxesOptionsPositionAndRecentFilesAreRemembered) {
  QRect geometry;
  {
    MainWindow first;
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    // Neither path needs to exist: the window takes them as text for its boxes and puts the
    // definition among the recent files.
    first.OpenFiles("/defs/lang.ldf", "/out/Lang.pas");
    for (GlyphCheckBox* box : {first.OptionBox(&GeneratorSettings::createComponent),
                               first.OptionBox(&GeneratorSettings::keyImages),
                               first.OptionBox(&GeneratorSettings::convertList),
                               first.OptionBox(&GeneratorSettings::removeTabs)}) {
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    }
    // Typed after the clicks, since Create Component must be checked before the name and page
    // boxes take keys.
    QTest::keyClicks(first.componentNameEdit, "TLang");
    QTest::keyClicks(first.palettePageEdit, "Samples");
    // Moves the window away from where it first came up. Without this, a second window that
    // ignored the stored position could still land on the same place.
    first.move(first.pos() + QPoint(40, 30));
    geometry = first.geometry();
    first.close();
  }
  MainWindow second;
  EXPECT_EQ(second.definitionFileEdit->text(), "/defs/lang.ldf");
  EXPECT_EQ(second.unitFileEdit->text(), "/out/Lang.pas");
  EXPECT_EQ(second.componentNameEdit->text(), "TLang");
  EXPECT_EQ(second.palettePageEdit->text(), "Samples");
  EXPECT_TRUE(second.componentNameEdit->isEnabled());
  EXPECT_TRUE(second.OptionBox(&GeneratorSettings::keyImages)->Checked());
  EXPECT_TRUE(second.OptionBox(&GeneratorSettings::convertList)->Checked());
  EXPECT_TRUE(second.OptionBox(&GeneratorSettings::removeTabs)->Checked());
  EXPECT_TRUE(second.OptionBox(&GeneratorSettings::removeTabs)
                  ->isEnabled());  // the enabling rule follows the restored state
  // A box that was never clicked has to come back unchecked, so restoring cannot simply check them
  // all.
  EXPECT_FALSE(second.OptionBox(&GeneratorSettings::showTree)->Checked());
  EXPECT_EQ(second.RecentFiles(), QStringList{"/defs/lang.ldf"});
  second.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
  EXPECT_EQ(second.geometry(), geometry);
}

// The settings file as a symbolic link: to a regular file, which gets the settings while the
// link stays; to a device (a null device made here, where the system allows it), which is
// neither read nor replaced, so that nothing is kept. QSettings replaced such a device node
// with a regular file.
TEST_F(FirstStart, ASettingsFileThatIsALinkKeepsWhatItNames) {
  const QString settingsFile = SettingsFileName();
  // The link is put at the name that SettingsFileName gives. If QSettings used another file, the
  // rest of the test would watch a file that plays no part.
  ASSERT_EQ(QSettings().fileName(), settingsFile);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile).path()));
  QTemporaryDir dir;
  const QString real = dir.filePath("real.conf");
  QFile::remove(settingsFile);
  // The link is made while real.conf does not exist yet, so saving has to create the target
  // through the link. The check that real.conf is a regular file shows that it did.
  ASSERT_TRUE(QFile::link(real, settingsFile));
  MainWindow first;
  first.OpenFiles("/defs/lang.ldf", "/out/Lang.pas");
  first.close();
  EXPECT_TRUE(QFileInfo(settingsFile).isSymLink());
  EXPECT_TRUE(QFileInfo(real).isFile());
  // A new window reads the settings back through the link, so reading follows it as writing does.
  EXPECT_EQ(MainWindow().definitionFileEdit->text(), "/defs/lang.ldf");

  const QByteArray device = dir.filePath("null").toLocal8Bit();
  // Removes the link itself; the file it names stays. The new link is made before the device node,
  // which may turn out not to be allowed.
  QFile::remove(settingsFile);
  ASSERT_TRUE(QFile::link(dir.filePath("null"), settingsFile));
  // Making a device node usually needs special rights. Where it fails the test is skipped, and the
  // link is taken away first, since it would otherwise stay behind at the place of the settings
  // file and name something in a deleted folder.
  if (::mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    QFile::remove(settingsFile);
    GTEST_SKIP() << "cannot make a device node here";
  }
  MainWindow second;
  // The box is empty although real.conf still holds lang.ldf: the link now names the device, and
  // nothing is read from there.
  EXPECT_EQ(second.definitionFileEdit->text(), "");
  second.OpenFiles("/defs/other.ldf", "/out/Other.pas");
  second.close();
  struct stat info {};
  EXPECT_EQ(0, ::stat(device.constData(), &info));
  EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device node was replaced";
  EXPECT_TRUE(QFileInfo(settingsFile).isSymLink());
  QFile::remove(settingsFile);
}

TEST(GuiArgumentsTest, FilesOptionsAndMistakes) {
  struct Row {
    std::vector<std::string> args;
    std::string definition, unit, sample, screenshot, error;
    bool help;
  };
  // A mistake leaves the other fields empty: after "c" is refused, a.ldf and b.pas are not handed
  // on although they were read first. Asking for help, by contrast, keeps a file given before it,
  // as the row with -h shows.
  const Row rows[] = {
      {{}, "", "", "", "", "", false},
      {{"my.ldf"}, "my.ldf", "", "", "", "", false},
      {{"my.ldf", "My.pas"}, "my.ldf", "My.pas", "", "", "", false},
      {{"--help"}, "", "", "", "", "", true},
      {{"my.ldf", "-h"}, "my.ldf", "", "", "", "", true},
      {{"--preview", "s.pas", "--screenshot", "w.png", "d.ldf"},
       "d.ldf",
       "",
       "s.pas",
       "w.png",
       "",
       false},
      {{"a.ldf", "b.pas", "c"}, "", "", "", "", "unexpected argument 'c'", false},
      {{"--colour"}, "", "", "", "", "unknown option '--colour'", false},
      {{"--preview"}, "", "", "", "", "option --preview needs a file name", false},
  };
  for (const Row& r : rows) {
    const GuiArguments got = ParseGuiArguments(r.args);
    // Printed with a failed check, to tell which row it belongs to.
    const std::string which = ::testing::PrintToString(r.args);
    EXPECT_EQ(got.definitionFile, r.definition) << which;
    EXPECT_EQ(got.unitFile, r.unit) << which;
    EXPECT_EQ(got.sampleFile, r.sample) << which;
    EXPECT_EQ(got.screenshotFile, r.screenshot) << which;
    EXPECT_EQ(got.error, r.error) << which;
    EXPECT_EQ(got.help, r.help) << which;
  }
}

// The program itself: --help needs no display and opens no window.
TEST(GuiProgramTest, HelpPrintsTheUsageAndEnds) {
  const QString program = QStringLiteral(LEXGEN_BINARY_DIR "/bin/lexgen-gui");
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("DISPLAY");
  environment.insert("QT_QPA_PLATFORM", "xcb");  // would fail at once if a window were made
  run.setProcessEnvironment(environment);
  run.start(program, {"--help"});
  // Waits up to 20 seconds. The exit code and the output mean something only once the process has
  // ended, so the test stops here if it has not.
  ASSERT_TRUE(run.waitForFinished(20000));
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(QString::fromLocal8Bit(run.readAllStandardOutput()), QString(GuiUsage()));

  // Runs in the same environment as before, so a mistake in the arguments has to be reported
  // without a display too. The exit code is 2 and the message goes to the error output.
  run.start(program, {"a.ldf", "b.pas", "c.txt"});
  ASSERT_TRUE(run.waitForFinished(20000));
  EXPECT_EQ(run.exitCode(), 2);
  EXPECT_TRUE(run.readAllStandardError().startsWith("lexgen-gui: unexpected argument 'c.txt'"));
}

// The pictures in docs/ are made so (scripts/screenshots): every window whole on a screen of
// 1280 x 800 pixels at scale 2.
TEST(GuiProgramTest, ScreenshotsShowEveryWindowWholeAtScale2) {
  QTemporaryDir dir;
  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM",
                     "offscreen:configfile=" + kFixtures + "/screen-1280x800.json");
  environment.insert("QT_SCALE_FACTOR", "2");
  // Gives the program an empty configuration folder, so that settings stored on this machine
  // cannot change the boxes, the place of the window or the picture.
  environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  run.setProcessEnvironment(environment);
  run.start(QStringLiteral(LEXGEN_BINARY_DIR "/bin/lexgen-gui"),
            {kFixtures + "/small.ldf", "--preview", kFixtures + "/small.ldf", "--screenshot",
             dir.filePath("w.png")});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  EXPECT_EQ(QImage(dir.filePath("w.png")).size(), QSize(806, 580));  // 403 x 290, twice
  // The names of the other two pictures are derived from the one given: w.png leads to w-help.png
  // and w-preview.png beside it.
  for (const char* other : {"w-help.png", "w-preview.png"}) {
    const QImage picture(dir.filePath(other));
    EXPECT_FALSE(picture.isNull()) << other;
    // Within the screen (640 x 400 at scale 2), frame included.
    EXPECT_LE(picture.width(), 1280) << other;
    EXPECT_LT(picture.height(), 800) << other;
  }
}

TEST_F(MainWindowTest, HelpShowsTheDocumentInItsOwnWindow) {
  Click(window.helpButton);
  ASSERT_NE(window.helpWindow, nullptr);
  EXPECT_TRUE(window.helpWindow->isVisible());
  EXPECT_TRUE(window.helpWindow->Text().contains("Convert to List"))
      << window.helpFile.toStdString();

  // The file is changed after the help window was opened once. The second click has to show the
  // message in place of the document, so the file must be read again at each click and not kept
  // from the first.
  window.helpFile = dir.filePath("missing.html");
  Click(window.helpButton);
  EXPECT_TRUE(window.helpWindow->Text().startsWith("Cannot open the help file"));
}

TEST_F(MainWindowTest, ExitClosesTheWindowAndItsHelpAndPreview) {
  Click(window.helpButton);
  Click(window.tryButton);
  ASSERT_NE(window.previewWindow, nullptr);
  EXPECT_TRUE(window.previewWindow->isVisible());
  Click(window.exitButton);
  EXPECT_FALSE(window.isVisible());
  // The help and preview pointers are used after Exit, so closing these windows may hide them but
  // must not delete them while the main window exists.
  EXPECT_FALSE(window.helpWindow->isVisible());
  EXPECT_FALSE(window.previewWindow->isVisible());
}

}  // namespace
}  // namespace lexgen
