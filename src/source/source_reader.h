#pragma once
// A definition file held as a list of lines, with the character cursor that the scanning
// engine walks over it.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "base/source_location.h"
#include "source/text_buffer.h"

namespace lexgen {

/// The character that the reader puts on the line after the last one.
inline constexpr uint8_t kEndMarkerChar = 26;
/// The character that the reader appends to every line.
inline constexpr uint8_t kLineFeed = 10;

/// A reader position.
struct SourcePos {
  int32_t line = 0;    ///< index of the current entry, from 0
  int32_t col = 0;     ///< column of the current character, from 1; 0 before the first
  int32_t length = 0;  ///< length of the current entry, its line feed included

  friend bool operator==(const SourcePos&, const SourcePos&) = default;
};

/// Line and column as a person counts them, both from 1.
struct PersonPos {
  int32_t line = 0;
  int32_t col = 0;
};

/// Holds the source as entries: every line with a line feed appended, then the end-marker
/// entry (one character 26). A line ends at CR or CR LF; a lone LF is an ordinary character,
/// except at the very end of the text, where it is the last line's line end (its line feed,
/// so none is appended); Ctrl-Z or the physical end ends the text. The entries are made in the one
/// buffer that the text is read into (see note [one buffer] in source_reader.cpp).
class SourceReader {
 public:
  /// Files of this size or more are mapped, not read, where the caller allows it (see note
  /// [mapped text]).
  static constexpr size_t kMapFrom = size_t{1} << 20;

  /// The longest text a reader holds, the bytes before the first Ctrl-Z: its offsets, with
  /// the appended line feed, the end marker and the place after it, are int32_t. As the
  /// generated unit's MaxText.
  static constexpr size_t kMaxText = size_t{INT32_MAX} - 3;
  /// Makes a text of more than `bytes` bytes (at most kMaxText) too long, so that the limit
  /// can be tried on small texts.
  void LimitText(size_t bytes) { textLimit_ = std::min(bytes, kMaxText); }

  /// Whether LoadSource may map a large file; off unless the caller can bear a file that
  /// another program shortens while it is scanned (SIGBUS).
  void MapLargeFiles(bool allow) { mapLargeFiles_ = allow; }
  /// Reads a file; raises RunError("File not found", ...) when it cannot be opened or read,
  /// and RunError("The file is too long: ...") for a regular file of more than kMaxText bytes
  /// or any other (a pipe, a device) that gives more without a Ctrl-Z; reading stops at the
  /// first Ctrl-Z, after which nothing counts.
  void LoadSource(const std::string& fileName);
  /// Same reading rules, from memory; `fileName` only names the text in locations. Raises
  /// RunError("The text is too long: ...") when no Ctrl-Z ends it within kMaxText bytes.
  void LoadText(std::string_view text, std::string fileName = {});

  /// Moves one character on unless `advance` is false, and returns the current character.
  /// Raises RunError(ListIndexOutOfBounds(n)) when asked to move past the end-marker entry.
  uint8_t ReadChar() {
    if (advance) {
      if (++cursor.col > cursor.length) NextLine();
    } else {
      advance = true;
    }
    return CurrentChar();
  }
  /// True when the current character and the one after it on the same entry both equal x;
  /// then the cursor is on the second of them.
  bool TakeDoubled(uint8_t x);
  /// True when the current character equals x and is not the last of its entry; then the
  /// cursor is on the character after it.
  bool TakeEscaped(uint8_t x);

  /// The entries as strings, made on the first call after a load (for tools and tests that
  /// want them so; the engine uses Entry(), which costs nothing).
  const std::vector<std::string>& SourceLines() const;
  /// Number of entries, and entry `index`, which must exist.
  size_t EntryCount() const { return starts_.size() - 1; }
  std::string_view Entry(size_t index) const {
    return std::string_view(buffer_.data() + starts_[index], starts_[index + 1] - starts_[index]);
  }
  /// All entries one after the other.
  std::string_view Buffer() const { return buffer_.View(); }
  /// Whether the last entry is the end-marker entry (after a complete load).
  bool HasEndMarker() const {
    return EntryCount() > 0 && Entry(EntryCount() - 1).size() == 1 &&
           static_cast<uint8_t>(buffer_.back()) == kEndMarkerChar;
  }
  /// The offset in Buffer() of the character at a position (col from 1).
  int64_t Offset(const SourcePos& pos) const {
    return static_cast<int64_t>(starts_[static_cast<size_t>(pos.line)]) + pos.col - 1;
  }
  /// The offset in Buffer() of entry `index`'s first character; index EntryCount() gives
  /// the buffer's size.
  int64_t EntryStart(size_t index) const { return starts_[index]; }
  /// Puts the cursor on the character at `offset` of Buffer(), at or after the cursor.
  void MoveTo(int64_t offset) {
    const auto line = static_cast<size_t>(cursor.line);
    if (offset >= static_cast<int64_t>(starts_[line + 1])) {
      MoveToLaterEntry(offset);
    } else {
      cursor.col = static_cast<int32_t>(offset - starts_[line]) + 1;
    }
  }
  /// Counts the loads (begun ones too): a text is known by its number.
  uint64_t LoadCount() const { return loadCount_; }
  /// The name given to the last load.
  const std::string& FileName() const { return fileName_; }

  /// Line and column of a character as a person counts them (CR LF, CR and LF each end a
  /// line), for the character at `col` (1-based) of entry `entry`. Out-of-range values are
  /// clamped to the nearest character.
  SourceLocation Locate(int32_t entry, int32_t col) const;
  /// The same, line and column only.
  PersonPos LocatePos(int32_t entry, int32_t col) const;
  /// LocatePos for the character at `offset` of Buffer() (clamped like LocatePos). Cheapest
  /// when asked in text order: the count of lines goes on from the last answer.
  PersonPos LocateOffset(int64_t offset) const {
    // A few characters on from the last answer: one step of the count, here.
    const auto size = static_cast<int64_t>(buffer_.size());
    if (static_cast<uint64_t>(offset - trackAt_) <= 8 && trackAt_ + 8 <= size &&
        offset < size - 1) {
      const uint64_t marks = LineFeedMarks(buffer_.data() + trackAt_, offset - trackAt_);
      if (marks != 0) {
        trackLine_ += MarkCount(marks);
        trackLineStart_ = trackAt_ + LastMark(marks) + 1;
      }
      trackAt_ = offset;
      return PersonPos{trackLine_, static_cast<int32_t>(offset - trackLineStart_) + 1};
    }
    return LocateFar(offset);
  }

  /// The file's bytes that the characters from `first` to `last` (entries and columns, both
  /// included) stand for: an entry's appended line feed stands for the line end the file has
  /// there (CR LF or CR; nothing after a last line without one), the end marker for itself.
  /// A column 0 in `last` stands for the last character of the entry before. Empty when
  /// `last` lies before `first`.
  std::string FileText(SourcePos first, SourcePos last) const;

  SourcePos cursor;     ///< the cursor; the engine saves and restores copies of it
  bool advance = true;  ///< false: the next ReadChar returns the current character again

 private:
  void Clear();
  void SplitInPlace(bool complete, bool plain = false);  // plain: no CR, no Ctrl-Z
  void Finish();
  void NextLine();
  void MoveToLaterEntry(int64_t offset);
  uint8_t CurrentChar() const {
    if (static_cast<size_t>(cursor.line) >= EntryCount()) ThrowBadLine(cursor.line);
    const auto line = static_cast<size_t>(cursor.line);
    if (cursor.col < 1 || static_cast<uint32_t>(cursor.col) > starts_[line + 1] - starts_[line])
      ThrowBadColumn();
    return static_cast<uint8_t>(
        buffer_.data()[starts_[line] + static_cast<uint32_t>(cursor.col) - 1]);
  }
  [[noreturn]] static void ThrowBadLine(int32_t index);
  [[noreturn]] static void ThrowBadColumn();
  void BuildLineIndex() const;
  PersonPos LocateFar(int64_t offset) const;
  PersonPos TrackTo(int64_t offset) const;
  // Eight characters at a time: byte i of Marks(text, c) is 0x80 where character i of the eight
  // at `text` is c, else 0 (exactly: no carry passes from byte to byte); MarkCount counts them
  // and LastMark gives the index of the last (there is one).
  static uint64_t Marks(const char* text, uint8_t c) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    uint64_t w = 0;
    std::memcpy(&w, text, 8);
    const uint64_t v = w ^ (kOnes * c);
    return ~(((v & kLow7) + kLow7) | v | kLow7);
  }
  static int32_t MarkCount(uint64_t marks) {
    return static_cast<int32_t>(((marks >> 7) * 0x0101010101010101) >> 56);
  }
  static int64_t LastMark(uint64_t marks) { return (63 - std::countl_zero(marks)) / 8; }
  // The line feeds among the first `span` (at most 8) of the eight characters at `text`.
  static uint64_t LineFeedMarks(const char* text, int64_t span) {
    uint64_t marks = Marks(text, kLineFeed);
    if (span < 8) marks &= (uint64_t{1} << (8 * span)) - 1;
    return marks;
  }
  int32_t LfStart(size_t entry) const { return lfStart_.empty() ? 0 : lfStart_[entry]; }

  TextBuffer buffer_;                // the entries, one after the other
  std::vector<uint32_t> starts_{0};  // entry i is buffer_[starts_[i], starts_[i + 1])
  std::string fileName_;
  uint64_t loadCount_ = 0;
  bool lastLineClosed_ = false;  // the last text line ended with CR (or CR LF)
  bool mapLargeFiles_ = false;
  size_t textLimit_ = kMaxText;
  std::vector<uint8_t> lineEnds_;  // per text entry: the bytes its line feed stands for (kEnd*)

  // Lazily built index for Locate; see note [person positions] in source_reader.cpp.
  mutable bool indexed_ = false;          // reset by every load, with lastEntry_ and lines_
  mutable std::vector<int32_t> lfStart_;  // per entry: first index into lfCols_; empty: none
  mutable std::vector<int32_t> lfCols_;   // columns of lone LFs inside entries
  mutable int32_t endLine_ = 1;           // person line and column of the last entry's first
  mutable int32_t endCol_ = 1;            // character
  mutable size_t lastEntry_ = SIZE_MAX;   // the last Locate: entry, column, place in lfCols_
  mutable int32_t lastCol_ = 0;
  mutable std::ptrdiff_t lastAfter_ = 0;
  // LocateOffset's last answer: the offset, the person line there and the offset where that
  // line starts. Reset by every load.
  mutable int64_t trackAt_ = 0;
  mutable int32_t trackLine_ = 1;
  mutable int64_t trackLineStart_ = 0;
  mutable std::vector<std::string> lines_;  // SourceLines(), once asked for
  mutable bool linesMade_ = false;
};

}  // namespace lexgen
