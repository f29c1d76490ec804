#include "scanner/source_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
  buffer_.clear();
  starts_.assign(1, 0);
  lineEnds_.clear();
  lines_.clear();
  linesMade_ = false;
  lastLineClosed_ = false;
  indexed_ = false;
  lastEntry_ = SIZE_MAX;
}

const std::vector<std::string>& SourceReader::SourceLines() const {
  if (!linesMade_) {
    lines_.clear();
    lines_.reserve(EntryCount());
    for (size_t i = 0; i < EntryCount(); ++i) lines_.emplace_back(Entry(i));
    linesMade_ = true;
  }
  return lines_;
}

// note [one buffer]
// The text is read into one buffer and its entries are made in that same buffer: a CR ends a
// line and becomes the line feed appended to it, swallowing one LF right after it; a lone LF
// is an ordinary character; Ctrl-Z ends the text. The entries never overtake the text (a
// line end takes one or two characters and becomes one) except by the line feed of a last
// line without a line end and the end marker, for which the buffer has room. So the reader
// holds the text once, plus one offset and one byte (the kind of its line end) per line. When
// `complete` is false the rest of the file could not be read, and only lines closed by a CR are
// kept.
void SourceReader::SplitInPlace(bool complete) {
  const auto end = buffer_.find(static_cast<char>(kEndMarkerChar));
  if (end != std::string::npos) buffer_.resize(end);
  const size_t size = buffer_.size();
  char* text = buffer_.data();
  starts_.assign(1, 0);
  size_t n = 0;
  const void* firstCR = std::memchr(text, kCR, size);
  size_t i = firstCR ? static_cast<size_t>(static_cast<const char*>(firstCR) - text) : size;
  n = i;  // the characters before the first CR stay where they are
  for (; i < size; ++i) {
    const char ch = text[i];
    if (static_cast<uint8_t>(ch) == kCR) {
      text[n++] = static_cast<char>(kLineFeed);
      starts_.push_back(static_cast<uint32_t>(n));
      const bool crLf = i + 1 < size && static_cast<uint8_t>(text[i + 1]) == kLineFeed;
      lineEnds_.push_back(crLf ? kEndCrLf : kEndCr);
      if (crLf) ++i;
      lastLineClosed_ = true;
    } else {
      text[n++] = ch;
    }
  }
  if (n > starts_.back()) {
    if (complete) {
      buffer_.resize(n);
      buffer_.push_back(static_cast<char>(kLineFeed));
      starts_.push_back(static_cast<uint32_t>(n + 1));
      lineEnds_.push_back(kEndNone);
      lastLineClosed_ = false;
      return;
    }
    n = starts_.back();
  }
  buffer_.resize(n);
}

void SourceReader::Finish() {
  buffer_.push_back(static_cast<char>(kEndMarkerChar));
  starts_.push_back(static_cast<uint32_t>(buffer_.size()));
  advance = true;
  cursor.line = 0;
  cursor.col = 0;
  cursor.length = static_cast<int32_t>(Entry(0).size());
}

void SourceReader::LoadText(std::string_view text, std::string fileName) {
  Clear();
  fileName_ = std::move(fileName);
  buffer_.reserve(text.size() + 2);
  buffer_.append(text);
  SplitInPlace(true);
  Finish();
}

void SourceReader::LoadSource(const std::string& fileName) {
  Clear();
  fileName_ = fileName;
  if (fileName.empty()) throw RunError(FileErrorText(ENOENT), SourceLocation{fileName});
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) throw RunError(FileErrorText(errno), SourceLocation{fileName});

  // Read into the buffer itself: sized by the file where the system knows its size, with
  // room for the line feed and the end marker (see note [one buffer]).
  struct stat info {};
  if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    buffer_.reserve(static_cast<size_t>(info.st_size) + 2);
  }
  int readError = 0;
  errno = 0;
  for (;;) {
    const size_t have = buffer_.size();
    size_t room = buffer_.capacity() - have;
    if (room < (1 << 16)) room = std::max<size_t>(1 << 16, have);
    buffer_.resize(have + room);
    const size_t n = std::fread(buffer_.data() + have, 1, room, file.get());
    buffer_.resize(have + n);
    if (n < room) {
      if (std::ferror(file.get())) readError = errno ? errno : EIO;
      break;
    }
  }
  // Ctrl-Z ends the text: nothing after it matters, even a read error.
  const bool endedEarly = buffer_.find(static_cast<char>(kEndMarkerChar)) != std::string::npos;
  if (readError && !endedEarly) {
    // The lines read so far stay; no end marker, the cursor is not reset.
    SplitInPlace(false);
    throw RunError(FileErrorText(readError), SourceLocation{fileName});
  }
  SplitInPlace(true);
  Finish();
}

bool SourceReader::TakeDoubled(uint8_t x) {
  if (cursor.col >= cursor.length) return false;
  if (CurrentChar() != x) return false;
  const std::string_view line = Entry(static_cast<size_t>(cursor.line));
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
  if (cursor.line < 0 || static_cast<size_t>(cursor.line) >= EntryCount()) {
    ThrowBadLine(cursor.line);
  }
  cursor.length = static_cast<int32_t>(Entry(static_cast<size_t>(cursor.line)).size());
}

void SourceReader::MoveTo(int64_t offset) {
  auto line = static_cast<size_t>(cursor.line);
  if (offset >= static_cast<int64_t>(starts_[line + 1])) {
    // The entry that holds the offset: the last one that starts at or before it.
    const auto next = std::upper_bound(starts_.begin() + static_cast<std::ptrdiff_t>(line) + 1,
                                       starts_.end() - 1, static_cast<uint64_t>(offset));
    line = static_cast<size_t>(next - starts_.begin()) - 1;
    cursor.line = static_cast<int32_t>(line);
    cursor.length = static_cast<int32_t>(starts_[line + 1] - starts_[line]);
  }
  cursor.col = static_cast<int32_t>(offset - starts_[line]) + 1;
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
  const size_t n = EntryCount();
  entryLine_.assign(n, 1);
  entryCol_.assign(n, 1);
  lfStart_.assign(n + 1, 0);
  lfCols_.clear();
  for (size_t e = 0; e < n; ++e) {
    const std::string_view line = Entry(e);
    lfStart_[e] = static_cast<int32_t>(lfCols_.size());
    for (size_t i = line.find(static_cast<char>(kLineFeed));
         i != std::string_view::npos && i + 1 < line.size();
         i = line.find(static_cast<char>(kLineFeed), i + 1)) {
      lfCols_.push_back(static_cast<int32_t>(i + 1));
    }
    lfStart_[e + 1] = static_cast<int32_t>(lfCols_.size());
  }
  // Text entries are all closed by a CR except perhaps the last one before the end marker.
  const bool hasEndMarker = HasEndMarker();
  const size_t textLines = hasEndMarker ? n - 1 : n;
  for (size_t e = 0; e + 1 < n; ++e) {
    const bool closed = e + 1 < textLines || lastLineClosed_ || !hasEndMarker;
    const int32_t lfs = lfStart_[e + 1] - lfStart_[e];
    if (closed) {
      entryLine_[e + 1] = entryLine_[e] + lfs + 1;
      entryCol_[e + 1] = 1;
    } else {
      const int32_t len = static_cast<int32_t>(Entry(e).size());
      entryLine_[e + 1] = entryLine_[e] + lfs;
      entryCol_[e + 1] = lfs > 0 ? len - lfCols_[static_cast<size_t>(lfStart_[e + 1] - 1)]
                                 : entryCol_[e] + len - 1;
    }
  }
  indexed_ = true;
}

SourceLocation SourceReader::Locate(int32_t entry, int32_t col) const {
  SourceLocation where{fileName_};
  if (EntryCount() == 0) {
    where.line = 1;
    where.col = 1;
    return where;
  }
  if (!indexed_) BuildLineIndex();
  const int32_t last = static_cast<int32_t>(EntryCount()) - 1;
  const auto e = static_cast<size_t>(std::clamp(entry, 0, last));
  col = std::clamp(col, 1, static_cast<int32_t>(Entry(e).size()));
  // Lone LFs of this entry that stand before the character. Scans ask in text order, so the
  // search goes on from the last answer when it can (a run of LFs is passed once in all).
  const auto first = lfCols_.begin() + lfStart_[e];
  const auto end = lfCols_.begin() + lfStart_[e + 1];
  auto after = first;
  if (lastEntry_ == e && lastCol_ <= col) {
    after = lfCols_.begin() + lastAfter_;
    while (after != end && *after < col) ++after;
  } else {
    after = std::lower_bound(first, end, col);
  }
  lastEntry_ = e;
  lastCol_ = col;
  lastAfter_ = after - lfCols_.begin();
  const auto before = static_cast<int32_t>(after - first);
  where.line = entryLine_[e] + before;
  where.col = before > 0 ? col - *(after - 1) : entryCol_[e] + col - 1;
  return where;
}

std::string SourceReader::FileText(SourcePos first, SourcePos last) const {
  if (last.col < 1) {
    if (last.line < 1) return {};
    --last.line;
    last.col = static_cast<int32_t>(Entry(static_cast<size_t>(last.line)).size());
  }
  if (first.line < 0 || last.line >= static_cast<int32_t>(EntryCount())) return {};
  if (first.col < 1) first.col = 1;
  if (last.line < first.line || (last.line == first.line && last.col < first.col)) return {};
  std::string text;
  for (int32_t l = first.line; l <= last.line; ++l) {
    const std::string_view entry = Entry(static_cast<size_t>(l));
    const auto from = static_cast<size_t>(l == first.line ? first.col : 1);
    const size_t to = l == last.line ? static_cast<size_t>(last.col) : entry.size();
    if (from > to) continue;
    if (to == entry.size() && static_cast<size_t>(l) < lineEnds_.size()) {
      // The entry's line feed: the line end as the file has it.
      text.append(entry.substr(from - 1, to - from));
      if (lineEnds_[static_cast<size_t>(l)] != kEndNone) text += static_cast<char>(kCR);
      if (lineEnds_[static_cast<size_t>(l)] == kEndCrLf) text += static_cast<char>(kLineFeed);
    } else {
      text.append(entry.substr(from - 1, to - from + 1));
    }
  }
  return text;
}

}  // namespace lexgen
