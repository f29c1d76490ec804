#include "source/source_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lexgen {
namespace {

constexpr uint8_t kCR = 13;

// What an entry's appended line feed stands for in the file.
constexpr uint8_t kEndNone = 0;  // a last line without a line end: nothing
constexpr uint8_t kEndCr = 1;
constexpr uint8_t kEndCrLf = 2;
constexpr uint8_t kEndLf = 3;  // the LF that ends the text: the last line's own line end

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

// note [mapped text]
// A file of kMapFrom bytes or more is mapped rather than read: its pages are those the system
// already holds for it, where a read copies the text into memory that the system has to clear
// first (for a text of tens of megabytes that costs about as much as scanning a tenth of it).
// The mapping is private, so the reader's changes stay its own. A text without CR is changed
// only at its end (the appended line feed and the end marker, in room mapped after the file);
// a text with a CR is read after all, since making the entries writes every character after
// the first CR (the search for it stops there, so the mapping has cost next to nothing). The
// price: a file that another program shortens while it is scanned ends the scanning process
// (SIGBUS) instead of leaving it the text read so far. So only a caller that asks maps
// (MapLargeFiles): `lexgen scan`, which then ends as a failed run with a message (note
// [shortened input] in cli_scan.cpp), not the definition reader, which the window runs
// whenever a definition changes on disk.

// The offset of the first CR or Ctrl-Z in text[0, size), or size: the one pass over a mapped
// text that tells whether it is used as it is.
size_t FirstCrOrEnd(const char* text, size_t size) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCR));
  const __m128i end = _mm_set1_epi8(static_cast<char>(kEndMarkerChar));
  for (; i + 16 <= size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const int hits =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, end)));
    if (hits != 0) return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(hits)));
  }
#endif
  for (; i < size; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == kCR || c == kEndMarkerChar) return i;
  }
  return size;
}

// note [text limit]
// A text longer than kMaxText would overrun the reader's int32_t columns and offsets (a file
// of 2^31 bytes came out as one token at column -2147483648, one of 4 GB crashed). Such a
// text is refused with an error, as the generated unit refuses it: a regular file by its size,
// before anything is read, and a pipe or a device (/dev/zero) once it has given more than
// that without a Ctrl-Z, so that what is read from it stays bounded.
[[noreturn]] void TooLong(const char* what, size_t limit, const std::string& fileName) {
  throw RunError(std::string(what) + " is too long: a scanner holds at most " +
                     std::to_string(limit) + " bytes",
                 SourceLocation{fileName});
}

struct FileCloser {
  int fd;
  explicit FileCloser(int f) : fd(f) {}
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  ~FileCloser() { close(fd); }
};

}  // namespace

void SourceReader::Clear() {
  ++loadCount_;
  buffer_.clear();
  starts_.assign(1, 0);
  lineEnds_.clear();
  lines_.clear();
  linesMade_ = false;
  lastLineClosed_ = false;
  indexed_ = false;
  lastEntry_ = SIZE_MAX;
  trackAt_ = 0;
  trackLine_ = 1;
  trackLineStart_ = 0;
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
// kept. A `plain` text is known to hold no CR and no Ctrl-Z.
void SourceReader::SplitInPlace(bool complete, bool plain) {
  const void* end = plain ? nullptr : std::memchr(buffer_.data(), kEndMarkerChar, buffer_.size());
  if (end != nullptr) {
    buffer_.resize(static_cast<size_t>(static_cast<const char*>(end) - buffer_.data()));
  }
  const size_t size = buffer_.size();
  char* text = buffer_.data();
  starts_.assign(1, 0);
  size_t n = 0;
  const void* firstCR = plain ? nullptr : std::memchr(text, kCR, size);
  size_t i = firstCR ? static_cast<size_t>(static_cast<const char*>(firstCR) - text) : size;
  n = i;  // the characters before the first CR stay where they are
  if (i < size) {
    // Room for every line at once: growing the lists costs more than counting.
    size_t lines = 0;
    size_t j = i;
    for (; j + 8 <= size; j += 8) lines += static_cast<size_t>(MarkCount(Marks(text + j, kCR)));
    for (; j < size; ++j) lines += static_cast<uint8_t>(text[j]) == kCR ? 1 : 0;
    starts_.reserve(lines + 3);
    lineEnds_.reserve(lines + 1);
    lastLineClosed_ = true;
  }
  // Eight characters at a time while none is a CR: the eight move to n, which is never after
  // i, so nothing is overwritten that is still to be read.
  while (i < size) {
    if (i + 8 <= size && Marks(text + i, kCR) == 0) {
      std::memmove(text + n, text + i, 8);
      n += 8;
      i += 8;
      continue;
    }
    const char ch = text[i];
    if (static_cast<uint8_t>(ch) == kCR) {
      text[n++] = static_cast<char>(kLineFeed);
      starts_.push_back(static_cast<uint32_t>(n));
      const bool crLf = i + 1 < size && static_cast<uint8_t>(text[i + 1]) == kLineFeed;
      lineEnds_.push_back(crLf ? kEndCrLf : kEndCr);
      i += crLf ? 2 : 1;
    } else {
      text[n++] = ch;
      ++i;
    }
  }
  if (n > starts_.back()) {
    if (complete && static_cast<uint8_t>(text[n - 1]) == kLineFeed) {
      // A line feed at the very end of the text is the last line's line end, as CR LF is:
      // the line takes it as its own line feed, and no line feed is added after it.
      buffer_.resize(n);
      starts_.push_back(static_cast<uint32_t>(n));
      lineEnds_.push_back(kEndLf);
      lastLineClosed_ = true;
      return;
    }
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
  if (text.size() > textLimit_) {
    // See note [text limit]: only a Ctrl-Z early enough makes such a text short enough.
    const void* end = std::memchr(text.data(), kEndMarkerChar, textLimit_ + 1);
    if (end == nullptr) TooLong("The text", textLimit_, fileName_);
    text = text.substr(0, static_cast<size_t>(static_cast<const char*>(end) - text.data()));
  }
  buffer_.reserve(text.size() + 2);
  buffer_.append(text);
  SplitInPlace(true);
  Finish();
}

void SourceReader::LoadSource(const std::string& fileName) {
  Clear();
  fileName_ = fileName;
  if (fileName.empty()) throw RunError(FileErrorText(ENOENT), SourceLocation{fileName});
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw RunError(FileErrorText(errno), SourceLocation{fileName});
  const FileCloser closer(fd);

  // Read into the buffer itself, never zero-filled first: sized by the file where the system
  // knows its size, with room for the line feed and the end marker (see note [one buffer]).
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    if (static_cast<uintmax_t>(info.st_size) > textLimit_)
      TooLong("The file", textLimit_, fileName);
    const auto size = static_cast<size_t>(info.st_size);
    if (mapLargeFiles_ && size >= kMapFrom && buffer_.MapFile(fd, size, 2)) {
      const size_t stop = FirstCrOrEnd(buffer_.data(), size);
      if (stop == size || static_cast<uint8_t>(buffer_.data()[stop]) == kEndMarkerChar) {
        buffer_.resize(stop);  // Ctrl-Z ends the text
        SplitInPlace(true, true);
        Finish();
        return;
      }
      buffer_.clear();  // a CR in the text: read it after all
    }
    buffer_.reserve(size + 2);
  }
  int readError = 0;
  char spill[1 << 14];  // a read past the room that the file's size promised
  for (;;) {
    const size_t have = buffer_.size();
    if (have > textLimit_) {
      buffer_ = TextBuffer();
      TooLong("The file", textLimit_, fileName);
    }
    const size_t room = buffer_.capacity() - std::min(buffer_.capacity(), have + 2);
    char* into = room > 0 ? buffer_.data() + have : spill;
    const ssize_t n = read(fd, into, room > 0 ? room : sizeof spill);
    if (n < 0) {
      if (errno == EINTR) continue;
      readError = errno != 0 ? errno : EIO;
      break;
    }
    if (n == 0) break;
    const auto got = static_cast<size_t>(n);
    if (room == 0) {
      // Growing by doubling, but never far past the limit (note [text limit]).
      const size_t grown = std::max<size_t>(have + got + 2 + (1 << 16), 2 * have);
      buffer_.reserve(std::max(have + got + 2, std::min(grown, textLimit_ + 3)));
      std::memcpy(buffer_.data() + have, spill, got);
    }
    buffer_.ResizeUninitialised(have + got);
    // Nothing after a Ctrl-Z counts: a pipe or a device need not be read on.
    if (std::memchr(buffer_.data() + have, kEndMarkerChar, got) != nullptr) break;
  }
  if (buffer_.size() > textLimit_ &&
      std::memchr(buffer_.data(), kEndMarkerChar, textLimit_ + 1) == nullptr) {
    buffer_ = TextBuffer();
    TooLong("The file", textLimit_, fileName);
  }
  // Ctrl-Z ends the text: nothing after it matters, even a read error.
  if (readError && std::memchr(buffer_.data(), kEndMarkerChar, buffer_.size()) == nullptr) {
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

// The cursor goes to an entry after its own. Scans move on by one token at a time, so the
// entries just after the cursor's are tried first; the rest is searched.
void SourceReader::MoveToLaterEntry(int64_t offset) {
  const auto target = static_cast<uint64_t>(offset);
  const size_t last = starts_.size() - 1;  // the entry after the last one
  size_t next = static_cast<size_t>(cursor.line) + 1;
  for (int tries = 0; tries < 8 && next < last && starts_[next] <= target; ++tries) ++next;
  if (next < last && starts_[next] <= target) {
    next = static_cast<size_t>(std::upper_bound(starts_.begin() + static_cast<std::ptrdiff_t>(next),
                                                starts_.end() - 1, target) -
                               starts_.begin());
  }
  const size_t line = next - 1;
  cursor.line = static_cast<int32_t>(line);
  cursor.length = static_cast<int32_t>(starts_[line + 1] - starts_[line]);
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
// Every entry but the last text one is closed by a CR, so entry e starts on person line
// 1 + e + (lone LFs before it), in column 1; only the last entry's start is kept apart.
void SourceReader::BuildLineIndex() const {
  const size_t n = EntryCount();
  lfStart_.clear();
  lfCols_.clear();
  const auto* begin = buffer_.data();
  const auto lineFeeds = static_cast<size_t>(std::count(begin, begin + buffer_.size(), '\n'));
  const size_t textEntries = HasEndMarker() ? n - 1 : n;
  if (lineFeeds > textEntries) {
    lfCols_.reserve(lineFeeds - textEntries);
    lfStart_.resize(n + 1);
    for (size_t e = 0; e < n; ++e) {
      const std::string_view line = Entry(e);
      lfStart_[e] = static_cast<int32_t>(lfCols_.size());
      for (size_t i = line.find(static_cast<char>(kLineFeed));
           i != std::string_view::npos && i + 1 < line.size();
           i = line.find(static_cast<char>(kLineFeed), i + 1)) {
        lfCols_.push_back(static_cast<int32_t>(i + 1));
      }
    }
    lfStart_[n] = static_cast<int32_t>(lfCols_.size());
  }
  endLine_ = 1;
  endCol_ = 1;
  if (n >= 2) {
    const size_t e = n - 2;  // the entry before the last
    const int32_t before = LfStart(e);
    const int32_t lfs = LfStart(e + 1) - before;
    endLine_ = 1 + static_cast<int32_t>(e) + before + lfs;
    // The last text line has no line end: the end marker stands right after it.
    if (HasEndMarker() && !lastLineClosed_) {
      const auto len = static_cast<int32_t>(Entry(e).size());
      endCol_ = lfs > 0 ? len - lfCols_[static_cast<size_t>(LfStart(e + 1) - 1)] : len;
    } else {
      ++endLine_;
    }
  }
  indexed_ = true;
}

SourceLocation SourceReader::Locate(int32_t entry, int32_t col) const {
  SourceLocation where{fileName_};
  const PersonPos pos = LocatePos(entry, col);
  where.line = pos.line;
  where.col = pos.col;
  return where;
}

PersonPos SourceReader::LocatePos(int32_t entry, int32_t col) const {
  PersonPos where{1, 1};
  if (EntryCount() == 0) return where;
  if (!indexed_) BuildLineIndex();
  const int32_t last = static_cast<int32_t>(EntryCount()) - 1;
  const auto e = static_cast<size_t>(std::clamp(entry, 0, last));
  col = std::clamp(col, 1, static_cast<int32_t>(Entry(e).size()));
  const bool lastEntry = e + 1 == EntryCount();
  const int32_t startLine = lastEntry ? endLine_ : 1 + static_cast<int32_t>(e) + LfStart(e);
  const int32_t startCol = lastEntry ? endCol_ : 1;
  // Lone LFs of this entry that stand before the character. Scans ask in text order, so the
  // search goes on from the last answer when it can (a run of LFs is passed once in all).
  const auto first = lfCols_.begin() + LfStart(e);
  const auto end = lfCols_.begin() + LfStart(e + 1);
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
  where.line = startLine + before;
  where.col = before > 0 ? col - *(after - 1) : startCol + col - 1;
  return where;
}

// Every person line end is one line feed in the buffer: a CR (or CR LF) became the line feed
// appended to its entry, and a lone LF stayed. So the person line of a character is one more
// than the line feeds before it in the buffer, and its column counts from the last of them.
// Only the end marker differs: after a last line without a line end it stands where that
// line's appended line feed does, which stands for nothing.
PersonPos SourceReader::LocateFar(int64_t offset) const {
  const auto size = static_cast<int64_t>(buffer_.size());
  if (offset >= 0 && offset < size - 1) return TrackTo(offset);
  if (offset >= size - 1 && HasEndMarker()) {
    // The end marker: after a closed last line on the line after it, else where that line's
    // appended line feed stands.
    return TrackTo(lastLineClosed_ || size < 2 ? size - 1 : size - 2);
  }
  const int64_t at = std::clamp<int64_t>(offset, 0, std::max<int64_t>(size - 1, 0));
  const auto after =
      std::upper_bound(starts_.begin(), starts_.end() - 1, static_cast<uint64_t>(at));
  const auto entry = static_cast<int32_t>(std::max<std::ptrdiff_t>(after - starts_.begin() - 1, 0));
  return LocatePos(entry, static_cast<int32_t>(at - EntryStart(static_cast<size_t>(entry))) + 1);
}

// The count of LocateOffset, from its last answer (or from the start of the text for an
// earlier offset) on to the character at `offset`, which lies in the buffer.
PersonPos SourceReader::TrackTo(int64_t offset) const {
  if (offset < trackAt_) {
    trackAt_ = 0;
    trackLine_ = 1;
    trackLineStart_ = 0;
  }
  const auto size = static_cast<int64_t>(buffer_.size());
  const char* text = buffer_.data();
  int64_t at = trackAt_;
  int32_t line = trackLine_;
  int64_t lineStart = trackLineStart_;
  // Eight characters at a time, as far as the buffer goes.
  while (at < offset && at + 8 <= size) {
    const int64_t span = std::min<int64_t>(offset - at, 8);
    const uint64_t marks = LineFeedMarks(text + at, span);
    if (marks != 0) {
      line += MarkCount(marks);
      lineStart = at + LastMark(marks) + 1;
    }
    at += span;
  }
  for (; at < offset; ++at) {
    if (text[at] == static_cast<char>(kLineFeed)) {
      ++line;
      lineStart = at + 1;
    }
  }
  trackAt_ = offset;
  trackLine_ = line;
  trackLineStart_ = lineStart;
  return PersonPos{line, static_cast<int32_t>(offset - lineStart) + 1};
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
      const uint8_t end = lineEnds_[static_cast<size_t>(l)];
      if (end == kEndCr || end == kEndCrLf) text += static_cast<char>(kCR);
      if (end == kEndCrLf || end == kEndLf) text += static_cast<char>(kLineFeed);
    } else {
      text.append(entry.substr(from - 1, to - from + 1));
    }
  }
  return text;
}

}  // namespace lexgen
