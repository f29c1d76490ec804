// The source reader: text-file rules, the cursor, the escape-pair tests, file errors and
// person positions.
#include "source/source_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/lower_case.h"
#include "test_files.h"

namespace lexgen {
namespace {

using Lines = std::vector<std::string>;
const std::string kEnd = "\x1A";

std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("lexgen_reader_" + std::to_string(getpid()) + "_" + name);
}

std::string RaisedBy(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

struct SplitCase {
  std::string text;
  Lines entries;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.text);
}

const SplitCase kSplitCases[] = {
    {"", {kEnd}},
    {"\x1A", {kEnd}},
    {"a\r\nb\r\n", {"a\n", "b\n", kEnd}},
    {"a\r\nb", {"a\n", "b\n", kEnd}},
    {"a\rb\r", {"a\n", "b\n", kEnd}},
    // A lone LF is an ordinary character, so LF-ended lines stay in one entry; a LF that
    // ends the text is its last line's line end, as a CR LF there is.
    {"a\nb\n", {"a\nb\n", kEnd}},
    {"a\nb", {"a\nb\n", kEnd}},
    {"\n", {"\n", kEnd}},
    {"\n\n", {"\n\n", kEnd}},
    {"a\r\nb\n", {"a\n", "b\n", kEnd}},
    {"a\r\n\nb", {"a\n", "\nb\n", kEnd}},
    {"a\n\rb", {"a\n\n", "b\n", kEnd}},
    // Empty lines.
    {"\r\n", {"\n", kEnd}},
    {"\r\r\n\r", {"\n", "\n", "\n", kEnd}},
    // Ctrl-Z ends the text; the characters before it on its line form the last line.
    {"ab\x1A"
     "cd\r\n",
     {"ab\n", kEnd}},
    {"a\r\n\x1A\r\nb", {"a\n", kEnd}},
    {"a\r\x1A", {"a\n", kEnd}},
    // Every other byte is kept as it is.
    {std::string("\0\t\xFF", 3), {std::string("\0\t\xFF\n", 4), kEnd}},
    // Long lines move eight characters at a time: CRs just before, on and after the edges of
    // those steps, and a CR LF across one.
    {"x\r0123456789abcdef\r\n0123456\r\nabcdefghijklmnop\r\r\n01234567",
     {"x\n", "0123456789abcdef\n", "0123456\n", "abcdefghijklmnop\n", "\n", "01234567\n", kEnd}},
};

class ReaderSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ReaderSplit, FromMemoryAndFromFile) {
  SourceReader fromText;
  fromText.LoadText(GetParam().text);
  EXPECT_EQ(fromText.SourceLines(), GetParam().entries);
  // The entries stand for the file's bytes up to a Ctrl-Z, line ends as the file has them.
  const std::string& text = GetParam().text;
  const auto last = static_cast<int32_t>(fromText.EntryCount()) - 1;
  EXPECT_EQ(fromText.FileText({0, 1, 0}, {last, 0, 0}), text.substr(0, text.find('\x1A')));

  const auto path = TempPath("split");
  WriteBytes(path, GetParam().text);
  SourceReader fromFile;
  fromFile.LoadSource(path.string());
  EXPECT_EQ(fromFile.SourceLines(), GetParam().entries);
  EXPECT_EQ(fromFile.FileName(), path.string());
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReaderSplit, ::testing::ValuesIn(kSplitCases));

TEST(SourceReader, LoadsAFileBiggerThanOneReadBuffer) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
  const auto path = TempPath("big");
  WriteBytes(path, text);
  SourceReader reader;
  reader.LoadSource(path.string());
  ASSERT_EQ(reader.SourceLines().size(), 20001u);
  EXPECT_EQ(reader.SourceLines()[12345], "line 12345\n");
  std::filesystem::remove(path);
}

// A pipe has no size to read by: the text comes in pieces, and the buffer grows as it does.
TEST(SourceReader, LoadsAPipeOfUnknownSize) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
  text += "last";
  const auto path = TempPath("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::thread writer([&] { WriteBytes(path, text); });
  SourceReader fromPipe;
  fromPipe.LoadSource(path.string());
  writer.join();
  std::filesystem::remove(path);
  SourceReader fromText;
  fromText.LoadText(text);
  EXPECT_EQ(fromPipe.Buffer(), fromText.Buffer());
  ASSERT_EQ(fromPipe.EntryCount(), 20002u);  // 20,000 CR LF lines, "last", the end marker
  EXPECT_EQ(fromPipe.FileText({0, 1, 0}, {20000, 5, 0}), text);
}

// Large files are mapped: the entries and the file's text must be those of the same text read
// from memory, at the mapping's edges too (a file that ends on a page boundary, a CR that sends
// the text back to the read, a Ctrl-Z before it), and a load after a mapped one starts afresh.
TEST(SourceReader, MappedFilesReadAsTheirTextDoes) {
  std::string lines;
  for (int i = 0; lines.size() < SourceReader::kMapFrom + 5000; ++i) {
    lines += "line " + std::to_string(i) + "\n";
  }
  const std::string pages = lines.substr(0, SourceReader::kMapFrom + 8 * 4096);
  std::string crLf = lines.substr(0, SourceReader::kMapFrom);
  crLf.insert(600000, "\r\n");
  std::string cut = crLf;
  cut.insert(300000, "\x1A");
  const std::string texts[] = {
      lines, pages, pages.substr(0, pages.size() - 1), crLf, cut, "short\r\n", lines + "last"};
  const auto path = TempPath("mapped");
  SourceReader fromFile;
  fromFile.MapLargeFiles(true);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    WriteBytes(path, text);
    fromFile.LoadSource(path.string());
    SourceReader fromText;
    fromText.LoadText(text);
    ASSERT_EQ(fromFile.Buffer(), fromText.Buffer());
    ASSERT_EQ(fromFile.EntryCount(), fromText.EntryCount());
    const auto last = static_cast<int32_t>(fromText.EntryCount()) - 1;
    EXPECT_EQ(fromFile.FileText({0, 1, 0}, {last, 1, 0}),
              fromText.FileText({0, 1, 0}, {last, 1, 0}));
    EXPECT_EQ(fromFile.Locate(last, 1).line, fromText.Locate(last, 1).line);
  }
  std::filesystem::remove(path);
}

TEST(SourceReader, ChxWalksEntriesAndStopsAtTheEndMarker) {
  SourceReader reader;
  reader.LoadText("a\r\nb\r\n");
  EXPECT_EQ(reader.cursor, (SourcePos{0, 0, 2}));
  std::string seen;
  for (int i = 0; i < 5; ++i) seen += static_cast<char>(reader.ReadChar());
  EXPECT_EQ(seen, "a\nb\n\x1A");
  EXPECT_EQ(reader.cursor, (SourcePos{2, 1, 1}));
  EXPECT_EQ(RaisedBy([&] { reader.ReadChar(); }), "List index out of bounds (3)");
}

TEST(SourceReader, EmptyTextGivesTheEndMarkerFirst) {
  SourceReader reader;
  reader.LoadText("");
  EXPECT_EQ(reader.ReadChar(), 26);
}

TEST(SourceReader, ChxWithoutNextCharRepeatsTheCharacter) {
  SourceReader reader;
  reader.LoadText("xy");
  EXPECT_EQ(reader.ReadChar(), 'x');
  reader.advance = false;
  EXPECT_EQ(reader.ReadChar(), 'x');
  EXPECT_TRUE(reader.advance);
  EXPECT_EQ(reader.ReadChar(), 'y');
}

TEST(SourceReader, ChxBeforeAnyLoadRaises) {
  SourceReader reader;
  EXPECT_EQ(RaisedBy([&] { reader.ReadChar(); }), "List index out of bounds (1)");
  reader.advance = false;
  EXPECT_EQ(RaisedBy([&] { reader.ReadChar(); }), "List index out of bounds (1)");
}

TEST(SourceReader, SecondLoadReplacesLinesAndResetsTheCursor) {
  SourceReader reader;
  reader.LoadText("abc\r\ndef");
  reader.ReadChar();
  reader.ReadChar();
  reader.advance = false;
  reader.LoadText("xy");
  EXPECT_EQ(reader.SourceLines(), (Lines{"xy\n", kEnd}));
  EXPECT_EQ(reader.cursor, (SourcePos{0, 0, 3}));
  EXPECT_TRUE(reader.advance);
  EXPECT_EQ(reader.ReadChar(), 'x');
}

struct TakeCase {
  const char* text;  // entry 0 is this text with a line feed appended
  int32_t col;       // cursor column before the test
  char x;
  bool doubled;  // TakeDoubled, else TakeEscaped
  bool taken;
  int32_t colAfter;
};

TEST(SourceReader, TakeDoubledAndTakeEscaped) {
  const TakeCase cases[] = {
      // TakeDoubled: both characters on one entry.
      {"''a", 1, '\'', true, true, 2},
      {"'a'", 1, '\'', true, false, 1},
      {"a''", 1, '\'', true, false, 1},
      {"a''", 3, '\'', true, false, 3},  // the second is the appended line feed
      {"\n\n", 1, '\n', true, true, 2},  // a lone LF and the final one
      {"\n", 1, '\n', true, false, 1},   // a final LF is the line's end: nothing follows it
      // TakeEscaped: any character may follow, the appended line feed too.
      {"\\a", 1, '\\', false, true, 2},
      {"a\\", 2, '\\', false, true, 3},
      {"a\\", 1, '\\', false, false, 1},
      {"a", 2, '\n', false, false, 2},  // the appended line feed is the last character
  };
  for (const TakeCase& c : cases) {
    SourceReader reader;
    reader.LoadText(c.text);
    reader.cursor.col = c.col;
    reader.advance = false;
    const bool taken = c.doubled ? reader.TakeDoubled(c.x) : reader.TakeEscaped(c.x);
    EXPECT_EQ(taken, c.taken) << c.text << " col " << c.col;
    EXPECT_EQ(reader.cursor.col, c.colAfter) << c.text << " col " << c.col;
    EXPECT_FALSE(reader.advance);
    EXPECT_EQ(reader.cursor.line, 0);
  }
}

TEST(SourceReader, EscapePairsNeverSpanEntries) {
  SourceReader reader;
  reader.LoadText("a'\r\n'b\r\n");
  reader.cursor = SourcePos{0, 3, 3};  // the appended line feed of "a'"
  EXPECT_FALSE(reader.TakeDoubled('\n'));
  reader.cursor = SourcePos{0, 2, 3};
  EXPECT_FALSE(reader.TakeDoubled('\''));
  EXPECT_TRUE(reader.TakeEscaped('\''));
  EXPECT_EQ(reader.cursor, (SourcePos{0, 3, 3}));
  reader.cursor = SourcePos{2, 1, 1};  // the end marker
  EXPECT_FALSE(reader.TakeEscaped(26));
}

TEST(SourceReader, FileErrors) {
  SourceReader reader;
  reader.LoadText("keep\r\n");
  const SourcePos before = reader.cursor;

  EXPECT_EQ(RaisedBy([&] { reader.LoadSource(TempPath("missing").string()); }),
            "File not found: No such file or directory");
  EXPECT_TRUE(reader.SourceLines().empty());
  EXPECT_EQ(reader.cursor, before);
  EXPECT_EQ(RaisedBy([&] { reader.LoadSource(""); }), "File not found: No such file or directory");

  const auto file = TempPath("plain");
  WriteBytes(file, "x");
  EXPECT_EQ(RaisedBy([&] { reader.LoadSource((file / "below").string()); }),
            "Invalid filename: Not a directory");
  EXPECT_EQ(RaisedBy([&] { reader.LoadSource(std::string(5000, 'n')); }),
            "Invalid filename: File name too long");
  EXPECT_EQ(RaisedBy([&] { reader.LoadSource(std::filesystem::temp_directory_path().string()); }),
            "File access denied: Is a directory");
  if (geteuid() != 0) {
    std::filesystem::permissions(file, std::filesystem::perms::none);
    EXPECT_EQ(RaisedBy([&] { reader.LoadSource(file.string()); }), "File access denied");
  }
  std::filesystem::remove(file);

  try {
    reader.LoadSource("no/such/dir.ldf");
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.Where().file, "no/such/dir.ldf");
  }
}

// A text longer than the reader holds is refused, from memory, a file, a pipe or a device
// without end (/dev/zero), which is read no further than the limit; a Ctrl-Z within the
// limit ends the text in time, and a pipe is not read past it. The limit is made small here.
TEST(SourceReader, TextsOverTheLimitAreRefused) {
  constexpr size_t kLimit = 1 << 16;
  const std::string fileTooLong = "The file is too long: a scanner holds at most 65536 bytes";
  const std::string textTooLong = "The text is too long: a scanner holds at most 65536 bytes";
  const auto file = TempPath("limit");
  const auto fifo = TempPath("limit_fifo");
  std::signal(SIGPIPE, SIG_IGN);  // the writer of the pipe learns of the reader's end by EPIPE
  struct Row {
    const char* what;
    std::function<void(SourceReader&)> load;
    std::string raised;  // empty: the text is loaded, of `size` bytes
    size_t size = 0;
  };
  const Row rows[] = {
      {"a text at the limit", [](SourceReader& r) { r.LoadText(std::string(kLimit, 'a')); }, "",
       kLimit},
      {"a text over it", [](SourceReader& r) { r.LoadText(std::string(kLimit + 1, 'a')); },
       textTooLong},
      {"a text that a Ctrl-Z ends in time",
       [](SourceReader& r) { r.LoadText(std::string(kLimit, 'a') + kEnd + std::string(9, 'b')); },
       "", kLimit},
      {"a file at the limit",
       [&](SourceReader& r) {
         WriteBytes(file, std::string(kLimit, 'a'));
         r.LoadSource(file.string());
       },
       "", kLimit},
      {"a file over it",
       [&](SourceReader& r) {
         WriteBytes(file, std::string(kLimit + 1, 'a'));
         r.LoadSource(file.string());
       },
       fileTooLong},
      {"the zero device", [](SourceReader& r) { r.LoadSource("/dev/zero"); }, fileTooLong},
      {"a pipe that goes on after a Ctrl-Z",
       [&](SourceReader& r) {
         std::filesystem::remove(fifo);
         ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
         std::thread writer([&] {
           const int fd = open(fifo.c_str(), O_WRONLY);
           const std::string chunk = "abc" + kEnd + std::string(4096, 'z');
           while (write(fd, chunk.data(), chunk.size()) > 0) {
           }
           close(fd);
         });
         try {
           r.LoadSource(fifo.string());
         } catch (const RunError&) {
           writer.join();
           throw;
         }
         writer.join();
       },
       "", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SourceReader reader;
    reader.LimitText(kLimit);
    EXPECT_EQ(RaisedBy([&] { row.load(reader); }),
              row.raised.empty() ? "(nothing raised)" : row.raised);
    if (row.raised.empty()) {
      EXPECT_EQ(reader.Buffer().size(), row.size + 2);  // with the line feed and the end marker
    }
  }
  std::filesystem::remove(file);
  std::filesystem::remove(fifo);
}

struct LocateCase {
  std::string text;
  int32_t entry, col;
  int32_t line, personCol;
};

TEST(SourceReader, LocateCountsLinesAsAPersonDoes) {
  const LocateCase cases[] = {
      {"ab\r\ncd\r\n", 0, 1, 1, 1},
      {"ab\r\ncd\r\n", 0, 3, 1, 3},  // the appended LF stands where the CR was
      {"ab\r\ncd\r\n", 1, 2, 2, 2},
      {"ab\r\ncd\r\n", 2, 1, 3, 1},  // the end marker after a closed last line
      {"ab\ncd\n", 0, 3, 1, 3},      // lone LFs end lines inside one entry
      {"ab\ncd\n", 0, 4, 2, 1},
      {"ab\ncd\n", 0, 6, 2, 3},  // the final LF is the last line's line end
      {"ab\ncd\n", 1, 1, 3, 1},  // the end marker stands at the end of the text
      {"ab\ncd", 1, 1, 2, 3},
      {"a\n\nb\r\nc", 0, 4, 3, 1},
      {"a\n\nb\r\nc", 1, 1, 4, 1},
      {"a\rb\r\n\r\nc", 2, 1, 3, 1},
      {"a\rb\r\n\r\nc", 3, 1, 4, 1},
      {"", 0, 1, 1, 1},
      // Out of range values are clamped.
      {"ab\r\n", 0, 0, 1, 1},
      {"ab\r\n", 0, 99, 1, 3},
      {"ab\r\n", 9, 1, 2, 1},
  };
  for (const LocateCase& c : cases) {
    SourceReader reader;
    reader.LoadText(c.text, "f.ldf");
    const SourceLocation where = reader.Locate(c.entry, c.col);
    EXPECT_EQ(where.file, "f.ldf");
    EXPECT_EQ(where.line, c.line) << testing::PrintToString(c.text) << " " << c.entry << ":"
                                  << c.col;
    EXPECT_EQ(where.col, c.personCol)
        << testing::PrintToString(c.text) << " " << c.entry << ":" << c.col;
  }
}

// LocateOffset counts line feeds in the buffer instead of looking up entries; it must give
// LocatePos's answer for every character, asked in text order (as scans do), in reverse and
// from far away.
TEST(SourceReader, LocateOffsetAgreesWithLocatePos) {
  std::string longLine(100, 'x');
  const std::string texts[] = {"",
                               "ab",
                               "ab\r\ncd\r\n",
                               "ab\ncd\n",
                               "ab\ncd",
                               "a\n\nb\r\nc",
                               "a\rb\r\n\r\nc",
                               "\n\n\r\r\n",
                               "\n\na\n\n\nbcd\n\n\n\n\nefgh",
                               longLine + "\n" + longLine + "\r\n\n" + longLine,
                               "0123456\n89abcdef\n0123456789abcdef0\n\r\n\r"};
  for (const std::string& text : texts) {
    SourceReader reader;
    reader.LoadText(text);
    const auto size = static_cast<int64_t>(reader.Buffer().size());
    std::vector<PersonPos> expected;
    for (size_t entry = 0; entry < reader.EntryCount(); ++entry) {
      for (size_t col = 1; col <= reader.Entry(entry).size(); ++col) {
        expected.push_back(
            reader.LocatePos(static_cast<int32_t>(entry), static_cast<int32_t>(col)));
      }
    }
    ASSERT_EQ(expected.size(), static_cast<size_t>(size));
    auto expectAt = [&](int64_t offset, const std::string& order) {
      const PersonPos got = reader.LocateOffset(offset);
      const PersonPos& want = expected[static_cast<size_t>(offset)];
      EXPECT_TRUE(got.line == want.line && got.col == want.col)
          << testing::PrintToString(text) << " offset " << offset << " (" << order
          << "): " << got.line << ":" << got.col << ", not " << want.line << ":" << want.col;
    };
    for (const int64_t stride : {1, 3, 8}) {
      reader.LocateOffset(0);
      for (int64_t offset = 0; offset < size; offset += stride) {
        expectAt(offset, "forward by " + std::to_string(stride));
      }
    }
    for (int64_t offset = size - 1; offset >= 0; --offset) expectAt(offset, "backward");
    for (int64_t offset = 0; offset < size; offset += 37) {
      expectAt(size - 1, "far");
      expectAt(offset, "far");
    }
    // Out of the buffer: clamped like LocatePos.
    const PersonPos before = reader.LocateOffset(-5);
    EXPECT_TRUE(before.line == expected.front().line && before.col == expected.front().col);
    const PersonPos after = reader.LocateOffset(size + 5);
    EXPECT_TRUE(after.line == expected.back().line && after.col == expected.back().col);
  }
}

TEST(SourceReader, LocateFollowsAReload) {
  SourceReader reader;
  reader.LoadText("a\nb\nc");
  EXPECT_EQ(reader.Locate(0, 5).line, 3);
  EXPECT_EQ(reader.LocateOffset(4).line, 3);
  reader.LoadText("a\r\nb\r\nc");
  EXPECT_EQ(reader.Locate(2, 1).line, 3);
  EXPECT_EQ(reader.Locate(0, 1).line, 1);
  reader.LoadText("abcdef");
  EXPECT_EQ(reader.LocateOffset(5).line, 1);  // not the line of the same offset before
}

TEST(LowerCase, MapsOnlyAsciiCapitals) {
  const std::pair<uint8_t, uint8_t> cases[] = {
      {'A', 'a'}, {'Z', 'z'},   {'a', 'a'},   {'@', '@'}, {'[', '['}, {'_', '_'},
      {'0', '0'}, {0xC4, 0xC4}, {0xE4, 0xE4}, {0, 0},     {255, 255},
  };
  for (auto [in, out] : cases) EXPECT_EQ(LowerCase(in), out) << int(in);
  EXPECT_EQ(LowerCase(std::string_view("KeyWord_\xC4Z9")), "keyword_\xC4z9");
}

}  // namespace
}  // namespace lexgen
