#include "scanner/source_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <memory>

namespace lexgen {
namespace {

constexpr uint8_t kCR = 13;

// What an entry's appended line feed stands for in the file.
constexpr uint8_t kEndNone = 0;  // a last line without a line end: nothing
constexpr uint8_t kEndCr = 1;
constexpr uint8_t kEndCrLf = 2;

// The kind of error that a failed open or read raises, from the system's error number.
std::string FileErrorKind(int error) {
  switch (error) {
    case ENOENT:
      return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return "File access denied";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return "Invalid filename";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    default:
      return "I/O error " + std::to_string(error);
  }
}

// The text of the error that a failed open or read raises, from the system's error number,
// with the system's own words for it after the text.
std::string FileErrorText(int error) {
  return FileErrorKind(error) + ": " + std::strerror(error);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void SourceReader::Clear() {
  lines_.clear();
  lineEnds_.clear();
  lastLineClosed_ = false;
  indexed_ = false;
}

void SourceReader::AddLine(std::string_view line, std::string_view lineEnd) {
  std::string entry;
  entry.reserve(line.size() + 1);
  entry.append(line);
  entry.push_back(static_cast<char>(kLineFeed));
  lines_.push_back(std::move(entry));
  lineEnds_.push_back(lineEnd.empty() ? kEndNone : lineEnd.size() == 1 ? kEndCr : kEndCrLf);
  lastLineClosed_ = !lineEnd.empty();
}

// Splits `text` into lines by the text-file rules: CR ends a line and swallows one LF right
// after it; a lone LF is an ordinary character; Ctrl-Z ends the text. When `complete` is
// false the rest of the file could not be read, and only lines closed by a CR are taken.
void SourceReader::SplitLines(std::string_view text, bool complete) {
  size_t start = 0;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == kEndMarkerChar) break;
    if (c == kCR) {
      const bool crLf = i + 1 < text.size() && static_cast<uint8_t>(text[i + 1]) == kLineFeed;
      AddLine(text.substr(start, i - start), crLf ? "\r\n" : "\r");
      if (crLf) ++i;
      start = i + 1;
    }
  }
  if (complete && start < i) AddLine(text.substr(start, i - start), {});
}

void SourceReader::Finish() {
  lines_.emplace_back(1, static_cast<char>(kEndMarkerChar));
  advance = true;
  cursor.line = 0;
  cursor.col = 0;
  cursor.length = static_cast<int32_t>(lines_[0].size());
}

void SourceReader::LoadText(std::string_view text, std::string fileName) {
  Clear();
  fileName_ = std::move(fileName);
  SplitLines(text, true);
  Finish();
}

void SourceReader::LoadSource(const std::string& fileName) {
  Clear();
  fileName_ = fileName;
  if (fileName.empty()) throw RunError(FileErrorText(ENOENT), SourceLocation{fileName});
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) throw RunError(FileErrorText(errno), SourceLocation{fileName});

  std::string text;
  char buffer[1 << 16];
  int readError = 0;
  errno = 0;
  for (;;) {
    size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, n);
    if (n < sizeof buffer) {
      if (std::ferror(file.get())) readError = errno ? errno : EIO;
      break;
    }
  }
  // Ctrl-Z ends the text: nothing after it matters, even a read error.
  const bool endedEarly = text.find(static_cast<char>(kEndMarkerChar)) != std::string::npos;
  if (readError && !endedEarly) {
    // The lines read so far stay; no end marker, the cursor is not reset.
    SplitLines(text, false);
    throw RunError(FileErrorText(readError), SourceLocation{fileName});
  }
  SplitLines(text, true);
  Finish();
}

bool SourceReader::TakeDoubled(uint8_t x) {
  if (cursor.col >= cursor.length) return false;
  if (CurrentChar() != x) return false;
  const std::string& line = lines_[static_cast<size_t>(cursor.line)];
  if (static_cast<size_t>(cursor.col) >= line.size()) ThrowBadColumn();
  if (static_cast<uint8_t>(line[static_cast<size_t>(cursor.col)]) != x) return false;
  ++cursor.col;
  return true;
}

bool SourceReader::TakeEscaped(uint8_t x) {
  if (cursor.col >= cursor.length) return false;
  if (CurrentChar() != x) return false;
  ++cursor.col;
  return true;
}

void SourceReader::NextLine() {
  ++cursor.line;
  cursor.col = 1;
  if (cursor.line < 0 || static_cast<size_t>(cursor.line) >= lines_.size()) {
    ThrowBadLine(cursor.line);
  }
  cursor.length = static_cast<int32_t>(lines_[static_cast<size_t>(cursor.line)].size());
}

void SourceReader::ThrowBadLine(int32_t index) {
  throw RunError(ListIndexOutOfBounds(index));
}

void SourceReader::ThrowBadColumn() {
  throw RunError(kRangeCheckError);
}

// note [person positions]
// Entries split the text only at CR; a lone LF stays inside its entry as an ordinary
// character, while people (and editors) count CR LF, a lone CR and a lone LF each as one
// line end. So the person line of a character is the person line on which its entry starts
// plus the number of lone LFs before it in the entry. The appended LF of an entry stands where
// the entry's CR was, or at the end of the text for a last line without a line end; the
// end-marker entry stands at the end of the text. Positions are therefore those of the bytes
// of the file. The index is built on the first call after a load, so scanning never pays.
void SourceReader::BuildLineIndex() const {
  const size_t n = lines_.size();
  entryLine_.assign(n, 1);
  entryCol_.assign(n, 1);
  lfStart_.assign(n + 1, 0);
  lfCols_.clear();
  for (size_t e = 0; e < n; ++e) {
    const std::string& line = lines_[e];
    lfStart_[e] = static_cast<int32_t>(lfCols_.size());
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      if (static_cast<uint8_t>(line[i]) == kLineFeed)
        lfCols_.push_back(static_cast<int32_t>(i + 1));
    }
    lfStart_[e + 1] = static_cast<int32_t>(lfCols_.size());
  }
  // Text entries are all closed by a CR except perhaps the last one before the end marker.
  const bool hasEndMarker = n > 0 && lines_.back().size() == 1 &&
                            static_cast<uint8_t>(lines_.back()[0]) == kEndMarkerChar;
  const size_t textLines = hasEndMarker ? n - 1 : n;
  for (size_t e = 0; e + 1 < n; ++e) {
    const bool closed = e + 1 < textLines || lastLineClosed_ || !hasEndMarker;
    const int32_t lfs = lfStart_[e + 1] - lfStart_[e];
    if (closed) {
      entryLine_[e + 1] = entryLine_[e] + lfs + 1;
      entryCol_[e + 1] = 1;
    } else {
      const int32_t len = static_cast<int32_t>(lines_[e].size());
      entryLine_[e + 1] = entryLine_[e] + lfs;
      entryCol_[e + 1] = lfs > 0 ? len - lfCols_[static_cast<size_t>(lfStart_[e + 1] - 1)]
                                 : entryCol_[e] + len - 1;
    }
  }
  indexed_ = true;
}

SourceLocation SourceReader::Locate(int32_t entry, int32_t col) const {
  SourceLocation where{fileName_};
  if (lines_.empty()) {
    where.line = 1;
    where.col = 1;
    return where;
  }
  if (!indexed_) BuildLineIndex();
  const int32_t last = static_cast<int32_t>(lines_.size()) - 1;
  const auto e = static_cast<size_t>(std::clamp(entry, 0, last));
  col = std::clamp(col, 1, static_cast<int32_t>(lines_[e].size()));
  // Lone LFs of this entry that stand before the character.
  const auto first = lfCols_.begin() + lfStart_[e];
  const auto end = lfCols_.begin() + lfStart_[e + 1];
  const auto after = std::lower_bound(first, end, col);
  const auto before = static_cast<int32_t>(after - first);
  where.line = entryLine_[e] + before;
  where.col = before > 0 ? col - *(after - 1) : entryCol_[e] + col - 1;
  return where;
}

std::string SourceReader::FileText(SourcePos first, SourcePos last) const {
  if (last.col < 1) {
    if (last.line < 1) return {};
    --last.line;
    last.col = static_cast<int32_t>(lines_[static_cast<size_t>(last.line)].size());
  }
  if (first.line < 0 || last.line >= static_cast<int32_t>(lines_.size())) return {};
  if (first.col < 1) first.col = 1;
  if (last.line < first.line || (last.line == first.line && last.col < first.col)) return {};
  std::string text;
  for (int32_t l = first.line; l <= last.line; ++l) {
    const std::string& entry = lines_[static_cast<size_t>(l)];
    const auto from = static_cast<size_t>(l == first.line ? first.col : 1);
    const size_t to = l == last.line ? static_cast<size_t>(last.col) : entry.size();
    if (from > to) continue;
    if (to == entry.size() && static_cast<size_t>(l) < lineEnds_.size()) {
      // The entry's line feed: the line end as the file has it.
      text.append(entry, from - 1, to - from);
      if (lineEnds_[static_cast<size_t>(l)] != kEndNone) text += static_cast<char>(kCR);
      if (lineEnds_[static_cast<size_t>(l)] == kEndCrLf) text += static_cast<char>(kLineFeed);
    } else {
      text.append(entry, from - 1, to - from + 1);
    }
  }
  return text;
}

}  // namespace lexgen
