// The preview window, driven by typing and clicks: colours and the token list after an edit,
// the list following the cursor, a definition changed on disk, messages with their places,
// samples loaded from files, and the main window's "Try" button.
#include "gui/preview_window.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeView>

#include "gui/main_window.h"
#include "gui/token_list_model.h"

namespace lexgen {
namespace {

// LEXGEN_TEST_DIR has to be a plain string literal, because the compiler joins it to "/fixtures"
// before QStringLiteral takes the whole.
const QString kFixtures = QStringLiteral(LEXGEN_TEST_DIR "/fixtures");

// Replaces the whole file with `bytes`, written without line end translation, so "\r\n" reaches
// the disk as given. The data is flushed and the file closed when `file` goes out of scope, so a
// caller may load it at once. A failed ASSERT leaves only this function, not the calling test.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

class PreviewWindowTest : public ::testing::Test {
 protected:
  // Typing and focus need a window on screen, so each test starts with one shown. EXPECT is used
  // because ASSERT returns from its function and cannot stand in a constructor.
  PreviewWindowTest() {
    preview.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview));
  }

  /// Types `text` into the sample, a line end as the Return key.
  void TypeSample(const QString& text) {
    preview.sampleEdit->setFocus();
    // Empty parts are kept by split, so text ending in '\n' still ends with a Return. The text
    // goes in at the cursor, and nothing typed earlier is cleared.
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(preview.sampleEdit, Qt::Key_Return);
      QTest::keyClicks(preview.sampleEdit, lines[i]);
    }
  }

  /// The colour the sample's character at `position` is drawn in.
  QColor ColourAt(int position) {
    // Pending events run first, so that colouring still queued in the event loop is counted.
    QApplication::processEvents();
    const QTextBlock block = preview.sampleEdit->document()->findBlock(position);
    // Format ranges count from the start of their block, while `position` counts through the
    // document. In "alpha beta\ngamma" position 13 lies in the block that starts at 11, so it
    // becomes 2.
    const int inBlock = position - block.position();
    // These are the layout's extra formats, which are kept apart from the document's own character
    // formats; a text cursor's charFormat would not show them.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
      if (range.start <= inBlock && inBlock < range.start + range.length) {
        return range.format.foreground().color();
      }
    }
    // An invalid colour means that no range covers the character. It equals no real colour, so an
    // EXPECT_NE against a key's colour also passes for plain text.
    return {};
  }

  // The index of a name in KeyNames() is its key number, from which the colour follows. `name`
  // must be a key of the current definition.
  QColor ColourOfKey(const std::string& name) {
    const auto& names = preview.Preview().KeyNames();
    const auto key =
        static_cast<uint8_t>(std::find(names.begin(), names.end(), name) - names.begin());
    const Rgb c = TokenPreview::KeyColour(key);
    return QColor(c.red, c.green, c.blue);
  }

  /// The token list as "place key text" lines.
  QStringList ListRows() {
    // Reads the model and not the view, so rows scrolled out of sight are included.
    QStringList rows;
    const QAbstractItemModel* model = preview.tokenList->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < TokenListModel::kColumnCount; ++column) {
        cells << model->index(row, column).data().toString();
      }
      rows << cells.join(' ');
    }
    return rows;
  }

  // `position` counts characters from 0 over the whole document, with a line end as one.
  void PutCursorAt(int position) {
    QTextCursor cursor = preview.sampleEdit->textCursor();
    cursor.setPosition(position);
    preview.sampleEdit->setTextCursor(cursor);
  }

  QStringList Messages() {
    QStringList texts;
    for (int i = 0; i < preview.messages->count(); ++i) texts << preview.messages->item(i)->text();
    return texts;
  }

  PreviewWindow preview;
  // The framework builds a new fixture for each test, so each gets its own empty directory,
  // deleted with its files at the end.
  QTemporaryDir dir;
};

TEST_F(PreviewWindowTest, AnEditIsScannedColouredAndListed) {
  preview.SetDefinitionFile(kFixtures + "/comments.ldf");
  TypeSample("begin x1 42");
  // Places count from 1: x1 starts at position 6 and is listed as 1:7. Blanks produce no row.
  EXPECT_EQ(ListRows(), (QStringList{"1:1 kbegin begin", "1:7 kident x1", "1:10 knumber 42"}));
  EXPECT_EQ(ColourAt(0), ColourOfKey("kbegin"));
  // Position 7 is the second character of x1, and 10 below is the second of 42, so the colour must
  // reach past a token's first character.
  EXPECT_EQ(ColourAt(7), ColourOfKey("kident"));
  EXPECT_EQ(ColourAt(10), ColourOfKey("knumber"));
  // Without this, the comparisons above would also pass if all keys shared one colour.
  EXPECT_NE(ColourOfKey("kident"), ColourOfKey("knumber"));

  // Typing on: "x1" becomes "x12", one token.
  PutCursorAt(8);
  QTest::keyClicks(preview.sampleEdit, "2");
  EXPECT_EQ(ListRows(), (QStringList{"1:1 kbegin begin", "1:7 kident x12", "1:11 knumber 42"}));

  // The legend names every key in its colour.
  ASSERT_EQ(preview.legend->count(), static_cast<int>(preview.Preview().KeyNames().size()));
  EXPECT_EQ(preview.legend->item(1)->text(), "kbegin");
  EXPECT_EQ(preview.legend->item(1)->foreground().color(), ColourOfKey("kbegin"));
}

TEST_F(PreviewWindowTest, TheListFollowsTheCursorAndLeadsIt) {
  preview.SetDefinitionFile(kFixtures + "/comments.ldf");
  TypeSample("alpha beta\ngamma");
  // Gives -1 when no row is current.
  auto currentRow = [this] { return preview.tokenList->currentIndex().row(); };
  PutCursorAt(2);
  EXPECT_EQ(currentRow(), 0);
  PutCursorAt(7);
  EXPECT_EQ(currentRow(), 1);
  QTest::keyClick(preview.sampleEdit, Qt::Key_Down);  // line 2
  EXPECT_EQ(currentRow(), 2);

  // Choosing a row puts the cursor on its token.
  preview.tokenList->setCurrentIndex(preview.tokenList->model()->index(1, 0));
  // "alpha" and the blank take positions 0 to 5, so "beta" starts at 6.
  EXPECT_EQ(preview.sampleEdit->textCursor().position(), 6);
}

TEST_F(PreviewWindowTest, ClosingACommentRecoloursTheLinesAboveTheEdit) {
  preview.SetDefinitionFile(kFixtures + "/comments.ldf");
  TypeSample("{ one\ntwo ");
  EXPECT_NE(ColourAt(2), ColourOfKey("kcomment"));  // not closed: no comment yet
  QTest::keyClicks(preview.sampleEdit, "}");
  // The line break inside the comment shows as one symbol, which keeps the token in a single row.
  EXPECT_EQ(ListRows().front(), QString("1:1 kcomment { one") + QChar(0x240A) + "two }");
  EXPECT_EQ(ColourAt(2), ColourOfKey("kcomment"));  // line 1, above the edited line
  EXPECT_EQ(ColourAt(7), ColourOfKey("kcomment"));
}

TEST(TokenListModelTest, TextsShowAsTheSampleHasThem) {
  const QString lf(QChar(0x240A)), cr(QChar(0x240D)), tab(QChar(0x2409));
  struct Row {
    std::string text;
    QString shown;
  };
  // Control bytes show as the symbol at 0x2400 plus their value, so 0x1A gives 0x241A, while 0x7F
  // has its own at 0x2421. The row with a NUL passes its length, 5, since the string would
  // otherwise end after "a". The last row shows the cut: 81 characters become 80 and an ellipsis.
  const Row rows[] = {
      {"'C:\\temp\\'", "'C:\\temp\\'"},  // a backslash is one backslash
      {"\"a\\\"b\"", "\"a\\\"b\""},
      {"{ x\r\n\ty }", "{ x" + cr + lf + tab + "y }"},
      {std::string("a\0b\x1A\x7F", 5),
       "a" + QString(QChar(0x2400)) + "b" + QChar(0x241A) + QChar(0x2421)},
      {"caf\xE9", "caf" + QString(QChar(0xE9))},  // the sample's bytes are Latin-1
      {std::string(81, 'x'), QString(80, 'x') + QChar(0x2026)},
  };
  for (const Row& r : rows) EXPECT_EQ(TokenListModel::ShownText(r.text), r.shown) << r.text;
}

TEST_F(PreviewWindowTest, TheLegendShowsEveryKeyOfADefinitionOfFifteen) {
  QByteArray definition = "set 'a'..'z' more => letters;\n";
  // Thirteen keywords, '+' up to thirteen of them, and kreal make fourteen names; the legend is
  // expected to hold one row more.
  for (int k = 1; k < 14; ++k) {
    definition += "keyword '" + QByteArray(k, '+') + "' => kplus" + QByteArray::number(k) + ";\n";
  }
  definition += "keyword letters => kreal;\n";
  WriteFile(dir.filePath("fifteen.ldf"), definition);
  preview.SetDefinitionFile(dir.filePath("fifteen.ldf"));
  ASSERT_EQ(preview.legend->count(), 15);
  QApplication::processEvents();
  // The item rectangles are relative to the viewport, and contains() wants the whole rectangle, so
  // a half-hidden row fails.
  const QRect seen = preview.legend->viewport()->rect();
  for (int i = 0; i < preview.legend->count(); ++i) {
    QListWidgetItem* item = preview.legend->item(i);
    EXPECT_TRUE(seen.contains(preview.legend->visualItemRect(item))) << item->text().toStdString();
  }
}

TEST_F(PreviewWindowTest, EscapeClosesTheWindow) {
  preview.sampleEdit->setFocus();
  // The key goes to the editor, which has the focus, and must still close the window.
  QTest::keyClick(preview.sampleEdit, Qt::Key_Escape);
  EXPECT_FALSE(preview.isVisible());
}

TEST_F(PreviewWindowTest, ADefinitionChangedOnDiskIsCompiledAgain) {
  const QString definition = dir.filePath("words.ldf");
  WriteFile(
      definition,
      "set ' ', #10, #13 => skip;\nset 'a'..'z' more => letters;\nkeyword letters => kword;\n");
  preview.SetDefinitionFile(definition);
  TypeSample("foo bar");
  ASSERT_EQ(ListRows(), (QStringList{"1:1 kword foo", "1:5 kword bar"}));

  // Taken before the file is written, so the new scan is sure to raise the count above it.
  const int scans = preview.ScanCount();
  WriteFile(definition,
            "set ' ', #10, #13 => skip;\nset 'a'..'z' more => letters;\n"
            "keyword 'foo' => kfoo;\nkeyword letters => kword;\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return preview.ScanCount() > scans; }, 10000));
  EXPECT_EQ(ListRows(), (QStringList{"1:1 kfoo foo", "1:5 kword bar"}));
  EXPECT_EQ(ColourAt(0), ColourOfKey("kfoo"));

  // Saved the way many editors save: a new file renamed over the old one.
  const QString replacement = dir.filePath("words.ldf.new");
  WriteFile(replacement,
            "set ' ', #10, #13 => skip;\nset 'a'..'z' more => letters;\n"
            "keyword 'bar' => kbar;\nkeyword letters => kword;\n");
  const int before = preview.ScanCount();
  // QFile::rename does not overwrite an existing file, so the old one goes first and for a moment
  // the path names nothing.
  ASSERT_TRUE(QFile::remove(definition));
  ASSERT_TRUE(QFile::rename(replacement, definition));
  // The count alone is not enough, because a scan might come between the removal and the rename;
  // the wait also asks for the new result. value(1) gives an empty string while the list is short,
  // where an index would be out of range.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return preview.ScanCount() > before && ListRows().value(1) == "1:5 kbar bar"; }, 10000))
      << ListRows().join(" | ").toStdString();
}

// A build writing beside the definition is no reason to compile and scan again.
TEST_F(PreviewWindowTest, OtherFilesOfTheFolderChangeNothing) {
  const QString definition = dir.filePath("words.ldf");
  WriteFile(definition,
            "set ' ' => skip;\nset 'a'..'z' more => letters;\nkeyword letters => kw;\n");
  preview.SetDefinitionFile(definition);
  TypeSample("foo");
  const int scans = preview.ScanCount();
  for (int i = 0; i < 5; ++i) {
    // The size grows each round, so every write really changes the folder.
    WriteFile(dir.filePath("build.o"), QByteArray(i + 1, 'x'));
    // Clears the target for the rename. In the first round there is nothing to remove, so the
    // result is ignored.
    QFile::remove(dir.filePath("old.o"));
    ASSERT_TRUE(QFile::rename(dir.filePath("build.o"), dir.filePath("old.o")));
    QTest::qWait(150);  // longer than the delay before a recompilation
  }
  EXPECT_EQ(preview.ScanCount(), scans);
}

TEST_F(PreviewWindowTest, MessagesOfTheDefinitionAndTheScanCarryTheirPlaces) {
  const QString definition = kFixtures + "/undefined_name.ldf";
  preview.SetDefinitionFile(definition);
  // front() on an empty list is undefined, so the test must stop here if there is no message.
  ASSERT_FALSE(Messages().isEmpty());
  EXPECT_TRUE(Messages().front().startsWith(definition + ":3:"))
      << Messages().front().toStdString();
  EXPECT_TRUE(Messages().front().contains("undefined1"));

  preview.SetDefinitionFile(dir.filePath("none.ldf"));
  EXPECT_TRUE(Messages().front().contains("File not found")) << Messages().front().toStdString();
  EXPECT_EQ(preview.legend->count(), 0);

  preview.SetDefinitionFile(QString());
  EXPECT_TRUE(preview.definitionLabel->text().startsWith("No definition file"));

  // A token that matches empty text stops the scan, at its place in the sample.
  const QString empty = dir.filePath("empty.ldf");
  // With `empty`, letters may match nothing. In "ab1" the scan takes "ab", then finds no letter at
  // "1" and matches empty text there, in column 3.
  WriteFile(empty, "set 'a'..'z' more empty => letters;\nkeyword letters => kopt;\n");
  preview.SetDefinitionFile(empty);
  TypeSample("ab1");
  EXPECT_TRUE(Messages().last().contains(
      "1:3: error: The token kopt matches empty text here; the scan cannot go on"))
      << Messages().join("\n").toStdString();
}

TEST_F(PreviewWindowTest, ASampleIsLoadedFromAFile) {
  preview.SetDefinitionFile(kFixtures + "/comments.ldf");
  const QString sample = dir.filePath("sample.txt");
  WriteFile(sample, "begin\r\n  end;\r\n");
  // The answer function stands in for the user's choice, so no real dialog opens and blocks the
  // test.
  preview.sampleDialog.answer = [&](const FileDialog&) { return std::optional<QString>(sample); };
  QTest::mouseClick(preview.openButton, Qt::LeftButton);
  // Each "\r\n" of the file counts as one line end in the editor.
  EXPECT_EQ(preview.sampleEdit->toPlainText(), "begin\n  end;\n");
  EXPECT_EQ(ListRows(), (QStringList{"1:1 kbegin begin", "2:3 kident end", "2:6 ksemicolon ;"}));

  preview.sampleDialog.answer = [](const FileDialog&) { return std::optional<QString>(); };
  QTest::mouseClick(preview.openButton, Qt::LeftButton);  // cancelled: the sample stays
  EXPECT_EQ(preview.sampleEdit->toPlainText(), "begin\n  end;\n");
}

class TryButtonTest : public ::testing::Test {
 protected:
  // Settings outlive the process, so they are cleared before and after. The destructor runs when
  // the test's own MainWindow is already gone, which also removes anything saved as it closed.
  TryButtonTest() { QSettings().clear(); }
  ~TryButtonTest() override { QSettings().clear(); }
};

TEST_F(TryButtonTest, TryOpensThePreviewOnTheDefinitionInTheBox) {
  MainWindow window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::keyClicks(window.definitionFileEdit, kFixtures + "/small.ldf");
  // Clicks near the button's top left corner instead of its centre, which is the default.
  QTest::mouseClick(window.tryButton, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_NE(window.previewWindow, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.previewWindow));
  EXPECT_EQ(window.previewWindow->DefinitionFile(), kFixtures + "/small.ldf");
  QTest::keyClicks(window.previewWindow->sampleEdit, "begin");
  EXPECT_EQ(window.previewWindow->Preview().Tokens().size(), 1u);

  // The preview follows the box.
  window.definitionFileEdit->setText(kFixtures + "/comments.ldf");
  // No events are run after setText, so the preview must have taken the new path before setText
  // returned.
  EXPECT_EQ(window.previewWindow->DefinitionFile(), kFixtures + "/comments.ldf");
  // A key name from comments.ldf shows that the definition itself was loaded, not just its path
  // stored.
  EXPECT_EQ(window.previewWindow->Preview().KeyName(5), "ksemicolon");
}

}  // namespace
}  // namespace lexgen
