#pragma once
// The table-driven scanning engine: reads one token per NextKey call over the characters of a
// SourceReader, with the state table its caller gives it or by walking the cells of a
// ScanTables.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automaton/closing_text.h"
#include "automaton/scan_tables.h"
#include "dfa/scan_layout.h"
#include "dfa/state_table.h"
#include "engine/first_cell_table.h"
#include "engine/run_memo.h"
#include "source/source_reader.h"

namespace lexgen {

/// The key of input that no token matches.
inline constexpr uint8_t kUndefKey = 0;

/// A scanner over one source. The tables are referenced, not copied: they must outlive it and
/// stay as they are while it scans.
class ScanEngine {
 public:
  /// Levels of the walk's path (0..127) and entries of the accept list (1..127).
  static constexpr int kPathLevels = 128;
  static constexpr int kAcceptEntries = 127;

  /// With `states` (made for these tables), every token of every text is read with that table,
  /// which is laid out here and not referenced afterwards. Without, tokens are read by walking
  /// the cells (see Reading).
  ScanEngine(const ScanTables& tables, const StateTable* states);
  ScanEngine(ScanTables&&, const StateTable*) = delete;  ///< the tables must outlive the engine

  /// Loads a file (see SourceReader::LoadSource) and resets pushedBack and lastKey.
  void LoadSource(const std::string& fileName);
  /// See SourceReader::MapLargeFiles.
  void MapLargeFiles(bool allow) { reader_.MapLargeFiles(allow); }
  /// Loads a text from memory and resets pushedBack and lastKey.
  void LoadText(std::string_view text, std::string fileName = {});

  /// Reads the next token and returns its key; its characters are in KeyText().
  /// Raises RunError("Range check error") when the tables need more than the path or the
  /// accept list holds, or name a set or cell that does not exist.
  uint8_t NextKey();
  /// The text of the last scanned token, as written.
  const std::string& KeyText() const {
    if (textState_ != kTextHeld) MakeKeyText();
    return keyText_;
  }
  /// The same text without a copy where the text holds it as it is; valid until the engine
  /// scans, loads or hands out its reader for changing.
  std::string_view KeyTextView() const {
    if (textState_ == kTextInBuffer) {
      return reader_.Buffer().substr(static_cast<size_t>(textFirst_), textSize_);
    }
    return KeyText();
  }

  SourceReader& Reader() {
    if (textState_ != kTextHeld) MakeKeyText();  // the reader may be changed
    return reader_;
  }
  const SourceReader& Reader() const { return reader_; }
  const ScanTables& Tables() const { return tables_; }

  /// Entry index and first column (TokenStart) of the last scanned token.
  SourcePos TokenStartPos() const { return tokenStart_; }
  /// Where the last scanned token starts, as a person counts lines and columns.
  SourceLocation TokenLocation() const;
  /// True once a call has consumed the end-marker character; later calls repeat its key.
  bool AtEnd() const { return atEnd_; }

  /// How an engine without a given state table reads its tokens; every way gives the tokens of
  /// the cell walk. By default the walk's own state table (see state_table_builder.h) is built,
  /// once per engine, for the first text of kStateTableFrom bytes or more, and texts of that
  /// size are read with it; shorter ones are not worth the building. An engine with a given
  /// table reads every text with it, whatever the reading.
  enum class Reading { kAuto, kStateTable, kCellWalk };
  static constexpr size_t kStateTableFrom = 16384;
  void UseStateTable(bool use) { SetReading(use ? Reading::kStateTable : Reading::kCellWalk); }
  void SetReading(Reading reading) {
    reading_ = reading;
    statesLoad_ = kNotChosen;
  }
  /// Whether the last NextKey read its token with a state table (given or the walk's own).
  bool UsedStateTable() const { return HasStateTable() && WantsStateTable(); }

  bool pushedBack = false;      ///< when set, the next NextKey returns lastKey again
  uint8_t lastKey = kUndefKey;  ///< the key returned by the last scanning call

 private:
  struct Level {
    const Cell* cell;  // the cell tried at this level; cells are never changed
    SourcePos saved;   // reader position when the level was entered (levels 1 and up)
  };
  struct AcceptEntry {
    uint8_t key;
    SourcePos pos;
    bool advance;
  };

  void Reset();
  void BindTables();
  const Cell& CellAt(int32_t index) const;
  const CharSet& Set(uint8_t letter) const;
  uint8_t Escape(uint8_t letter) const;
  bool Apply(const Cell& cell, uint8_t c);
  bool TakeUnit(const CharSet& set, uint8_t x, uint8_t c, bool doubled);
  bool RunUnits(const CharSet& set, uint8_t letter, uint8_t c, bool doubled);
  void RunSet(const CharSet& set, uint8_t letter);
  int64_t SpanStop(const CharSet& set, size_t index, int64_t from);
  uint8_t ChooseAcceptPoint();
  void BindStateTable();
  uint8_t NextKeyChoosing();
  uint8_t NextKeyByWalk();
  void NoteStateTableCalls();
  [[gnu::always_inline]] uint8_t NextKeyBySkipTable();
  uint8_t NextKeyByStates();
  int64_t StartWithoutSkipTable();
  uint8_t RunStateTable(int64_t start);
  // Where a scan with the state table stopped: the register's row and the place it was set,
  // the place the scan stands and the kind of the state it ended in.
  struct StatesRun {
    uint32_t regRow;
    int64_t regAt;
    int64_t at;
    uint8_t kind;
  };
  // How the moves are held: see note [rows by byte].
  enum class Rows : uint8_t { kByByte, kByClass, kCompressed };
  template <bool kWatchDoomed>
  [[gnu::always_inline]] StatesRun Scan(int64_t start, int64_t doomFrom) const;
  template <bool kWatchDoomed, Rows kRows>
  [[gnu::always_inline]] StatesRun RunStates(int64_t start, int64_t doomFrom) const;
  template <bool kWatchDoomed, Rows kRows>
  [[gnu::noinline]] StatesRun RunLargeStates(int64_t start, int64_t doomFrom) const;
  template <Rows kRows>
  [[gnu::always_inline]] uint32_t MoveOf(uint32_t row, uint8_t c) const;
  int64_t DoomedFrom(int64_t start);
  [[noreturn]] void ReadPastEnd();
  bool CursorReadsOn() const;
  uint8_t WalkOneToken();
  void PutCursorOnText();
  void SyncEntry(int32_t line);
  void NextEntries(int64_t offset);
  bool EndsBeforeTokenStart() const;
  void TakeKeyText() const;
  void MakeKeyText() const;
  const CharSet& SkipSet() const;

  const ScanTables& tables_;
  const Cell* cells_ = nullptr;
  uint32_t cellCount_ = 0;
  const CharSet* sets_ = nullptr;
  uint32_t setCount_ = 0;
  const uint8_t* escapes_ = nullptr;
  uint32_t escapeCount_ = 0;
  SourceReader reader_;
  ClosingSearch closingSearch_;
  // The last token's text: held in keyText_, or still to be taken from the reader (see note
  // [text when asked] in scan_engine.cpp).
  enum TextState : uint8_t { kTextHeld, kTextInBuffer, kTextFromFile };
  mutable std::string keyText_;
  mutable TextState textState_ = kTextHeld;
  int64_t textFirst_ = 0;  // kTextInBuffer: the text is Buffer()[textFirst_, + textSize_)
  size_t textSize_ = 0;
  SourcePos tokenStart_;
  bool atEnd_ = false;
  std::array<Level, kPathLevels> path_{};
  std::array<AcceptEntry, kAcceptEntries> accept_{};
  int acceptCount_ = 0;
  FirstCellTable firstCells_;   // see note [first cell]
  RunMemo runs_;                // see note [linear time]
  std::vector<int64_t> steps_;  // step starts of the current run of units
  int64_t tokenOffset_ = 0;     // where the current token starts, for dropping old runs
  Reading reading_ = Reading::kAuto;
  // NextKey goes straight to the state table while the reading and the load are those it was
  // chosen for (see note [state table calls] in scan_engine.cpp), with what it noted then.
  static constexpr uint64_t kNotChosen = UINT64_MAX;  // no load counts so far
  uint64_t statesLoad_ = kNotChosen;
  uint16_t statesEndKey_ = 0x100;  // the end key, or 0x100 for none
  const uint8_t* text_ = nullptr;  // the reader's buffer and its size
  int64_t textEnd_ = 0;
  // The entry that NextKeyBySkipTable last left the cursor in, and where it starts and ends
  // in the buffer; see note [cursor entry].
  static constexpr int32_t kNoEntry = INT32_MIN;
  int32_t entry_ = kNoEntry;
  int64_t entryBefore_ = 0;  // the offset before its first character
  int64_t entryEnd_ = 0;
  int32_t entryLength_ = 0;
  // Where the next token's skip starts when the cursor is still where NextKeyBySkipTable left
  // it on that entry (column and advance); see note [next start].
  int64_t nextFirst_ = 0;
  int32_t nextCol_ = -1;
  bool nextAdvance_ = false;
  enum class SkipStep : uint8_t { kNone, kByTable, kByReader };
  SkipStep skipStep_ = SkipStep::kNone;
  std::array<uint8_t, 256> skipTable_{};  // 1 for the members of the skip set
  bool WantsStateTable() const {
    return givenStates_ || reading_ == Reading::kStateTable ||
           (reading_ == Reading::kAuto && reader_.Buffer().size() >= kStateTableFrom);
  }
  bool HasStateTable() const { return !scanInfo_.empty(); }
  // The table the caller gave, or else the walk's own, built when first wanted (see note
  // [state table] in state_table_builder.cpp); either is kept only as laid out below.
  bool givenStates_ = false;
  bool walkStatesBuilt_ = false;
  void LayOut(const StateTable& states);
  std::vector<uint32_t> scanInfo_;  // per state: accept | back << 16 | kind << 24
  // The moves of the state table as the scan runs it (see scan_layout.h): by character, by
  // class or compressed, and the rows of the start state and of no move in them: see note
  // [rows by byte]. A row is state << rowShift_.
  static constexpr int kByteShift = 8;
  static constexpr size_t kMostByteRowStates = 16384;
  Rows rows_ = Rows::kByByte;
  int rowShift_ = kByteShift;
  std::vector<uint32_t> moves_;
  std::array<uint8_t, 256> byteClass_{};
  std::vector<uint32_t> check_;  // kCompressed: see ScanLayout
  std::vector<uint32_t> base_;
  std::vector<uint32_t> templateRow_;
  std::vector<uint32_t> templateMoves_;
  uint32_t startRow_ = 0;
  uint32_t noMoveRow_ = 0;
  void BindMoves(ScanLayout&& layout);
  uint32_t ScanInfo(uint64_t row) const { return scanInfo_[row >> rowShift_]; }
  // Stretches of text that a token's scan read in vain: from `from` on, the state each
  // character was read in, from which the scan ended with no new token end (see note
  // [state table runs] in scan_engine.cpp).
  struct DoomedStretch {
    int64_t from;
    std::vector<uint32_t> states;
  };
  std::vector<DoomedStretch> doomed_;
  bool Doomed(uint32_t state, int64_t at) const;
  void KeepDoomed(int64_t start, int64_t from, int64_t to);
};

}  // namespace lexgen
