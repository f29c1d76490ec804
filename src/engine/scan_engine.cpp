#include "engine/scan_engine.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "base/lower_case.h"
#include "dfa/state_table_builder.h"

namespace lexgen {
namespace {

[[noreturn]] void RangeError() {
  throw RunError(kRangeCheckError);
}

}  // namespace

ScanEngine::ScanEngine(const ScanTables& tables, const StateTable* states) : tables_(tables) {
  if (states != nullptr) {
    givenStates_ = true;
    LayOut(*states);
  }
}

void ScanEngine::Reset() {
  closingSearch_.Reset();
  pushedBack = false;
  lastKey = kUndefKey;
  atEnd_ = false;
  tokenStart_ = SourcePos{};
  runs_.Reset(tables_.sets.size());
  doomed_.clear();
}

void ScanEngine::LoadSource(const std::string& fileName) {
  if (textState_ != kTextHeld) MakeKeyText();  // the text it stands for goes
  reader_.LoadSource(fileName);
  Reset();
}

void ScanEngine::LoadText(std::string_view text, std::string fileName) {
  if (textState_ != kTextHeld) MakeKeyText();
  reader_.LoadText(text, std::move(fileName));
  Reset();
}

// The tables are looked at afresh by every scanning call (see BindTables), so the engine
// never holds on to a vector's storage between calls.
void ScanEngine::BindTables() {
  cells_ = tables_.cells.data();
  cellCount_ = static_cast<uint32_t>(tables_.cells.size());
  sets_ = tables_.sets.data();
  setCount_ = static_cast<uint32_t>(tables_.sets.size());
  escapes_ = tables_.escapeChars.data();
  escapeCount_ = static_cast<uint32_t>(tables_.escapeChars.size());
}

inline const Cell& ScanEngine::CellAt(int32_t index) const {
  if (static_cast<uint32_t>(index) >= cellCount_) RangeError();
  return cells_[index];
}

inline const CharSet& ScanEngine::Set(uint8_t letter) const {
  const auto index = static_cast<uint32_t>(letter - 'A');
  if (index >= setCount_) RangeError();
  return sets_[index];
}

inline const CharSet& ScanEngine::SkipSet() const {
  const auto index = static_cast<uint32_t>(tables_.skipLetter - 'A');
  if (index >= tables_.sets.size()) RangeError();
  return tables_.sets[index];
}

inline uint8_t ScanEngine::Escape(uint8_t letter) const {
  const auto index = static_cast<uint32_t>(letter - 'A');
  if (index >= escapeCount_) RangeError();
  return escapes_[index];
}

SourceLocation ScanEngine::TokenLocation() const {
  return reader_.Locate(tokenStart_.line, tokenStart_.col);
}

// A D-unit (doubled escape character) or X-unit (escape character and the character after
// it) at c; the escape test comes first.
bool ScanEngine::TakeUnit(const CharSet& set, uint8_t x, uint8_t c, bool doubled) {
  if (doubled ? reader_.TakeDoubled(x) : reader_.TakeEscaped(x)) return true;
  return set.Has(c);
}

// The end of the run of members of `set` (set number `index`) from the member at offset
// `from` of the reader's buffer; the set does not hold the end marker, so the run ends
// before the buffer does. Long runs are kept; see note [linear time] in run_memo.cpp.
int64_t ScanEngine::SpanStop(const CharSet& set, size_t index, int64_t from) {
  const std::string_view text = reader_.Buffer();
  auto member = [&](int64_t at) {
    return set.Has(static_cast<uint8_t>(text[static_cast<size_t>(at)]));
  };
  int64_t stop = from + 1;
  while (stop - from < RunMemo::kShortRun && member(stop)) ++stop;
  if (!member(stop)) return stop;
  int64_t nextFrom = 0;
  const int64_t known = runs_.SpanStop(index, from, nextFrom);
  if (known >= 0) return known;
  while (stop < nextFrom && member(stop)) ++stop;
  if (stop >= nextFrom) {
    // The run goes on into a known one (perhaps already in its first characters) and ends
    // where that one ends.
    int64_t unused = 0;
    stop = runs_.SpanStop(index, nextFrom, unused);
  }
  runs_.KeepSpan(index, from, stop, tokenOffset_);
  return stop;
}

// Reads on over the members of `set` from the current character, a member, and leaves the
// reader on the first character that is not one, as ReadChar calls would.
void ScanEngine::RunSet(const CharSet& set, uint8_t letter) {
  if (set.Has(kEndMarkerChar) || !reader_.HasEndMarker()) {
    // Such a run reads up to the end of the text, where ReadChar fails.
    while (set.Has(reader_.ReadChar())) {
    }
    return;
  }
  reader_.MoveTo(SpanStop(set, static_cast<size_t>(letter - 'A'), reader_.Offset(reader_.cursor)));
}

// The loop of MDSet, MXSet, MDESet and MXESet. Returns whether at least one unit was taken;
// always leaves the character that ends the units unconsumed. Long runs are kept; see note
// [linear time] in run_memo.cpp.
bool ScanEngine::RunUnits(const CharSet& set, uint8_t letter, uint8_t c, bool doubled) {
  const uint8_t x = Escape(letter);
  const auto index = static_cast<size_t>(letter - 'A');
  const bool fast = !set.Has(kEndMarkerChar) && reader_.HasEndMarker();
  const int64_t start = reader_.Offset(reader_.cursor);
  steps_.clear();
  for (;;) {
    const int64_t at = reader_.Offset(reader_.cursor);
    if (static_cast<int64_t>(steps_.size()) >= RunMemo::kShortRun) {
      const int64_t known = runs_.StepStop(index, doubled, at);
      if (known >= 0) {
        runs_.KeepSteps(index, doubled, steps_, RunMemo::kShortRun, known, tokenOffset_);
        reader_.MoveTo(known);
        reader_.advance = false;
        return known > start;
      }
    }
    steps_.push_back(at);
    if (doubled ? reader_.TakeDoubled(x) : reader_.TakeEscaped(x)) {
      c = reader_.ReadChar();
    } else if (set.Has(c)) {
      // A run of members; no escape test inside it.
      if (fast) {
        reader_.MoveTo(SpanStop(set, index, at));
        c = static_cast<uint8_t>(
            reader_.Buffer()[static_cast<size_t>(reader_.Offset(reader_.cursor))]);
      } else {
        do c = reader_.ReadChar();
        while (set.Has(c));
      }
    } else {
      break;
    }
  }
  const int64_t stop = reader_.Offset(reader_.cursor);
  if (static_cast<int64_t>(steps_.size()) > RunMemo::kShortRun) {
    runs_.KeepSteps(index, doubled, steps_, RunMemo::kShortRun, stop, tokenOffset_);
  }
  reader_.advance = false;
  return stop > start;
}

// Applies the operation of `cell` to c, the character just returned by ReadChar. A cell that does
// not match never moves the reader; it leaves c unconsumed.
inline bool ScanEngine::Apply(const Cell& cell, uint8_t c) {
  bool match = false;
  switch (cell.op) {
    case UseCase:
      match = c == cell.ch;
      break;
    case NoCase:
      match = LowerCase(c) == cell.ch;
      break;
    case SDSet:
    case SXSet:
      match = TakeUnit(Set(cell.ch), Escape(cell.ch), c, cell.op == SDSet);
      break;
    case SSet:
      match = Set(cell.ch).Has(c);
      break;
    case SESet:
      if (!Set(cell.ch).Has(c)) reader_.advance = false;
      return true;
    case SDESet:
    case SXESet:
      if (!TakeUnit(Set(cell.ch), Escape(cell.ch), c, cell.op == SDESet)) {
        reader_.advance = false;
      }
      return true;
    case MDSet:
    case MXSet:
      return RunUnits(Set(cell.ch), cell.ch, c, cell.op == MDSet);
    case MSet: {
      const CharSet& set = Set(cell.ch);
      if (!set.Has(c)) break;
      RunSet(set, cell.ch);
      reader_.advance = false;
      return true;
    }
    case MESet: {
      const CharSet& set = Set(cell.ch);
      if (set.Has(c)) RunSet(set, cell.ch);
      reader_.advance = false;
      return true;
    }
    case MDESet:
    case MXESet:
      RunUnits(Set(cell.ch), cell.ch, c, cell.op == MDESet);
      return true;
    case Block: {
      // c is the first character that the closing text may begin with; see note [closing
      // texts] in closing_text.cpp.
      if (cell.ch >= tables_.closings.size()) RangeError();
      const int64_t last = closingSearch_.Find(reader_.Buffer(), cell.ch, tables_.closings[cell.ch],
                                               reader_.Offset(reader_.cursor));
      match = last >= 0;
      if (match) reader_.MoveTo(last);
      break;
    }
    default:  // Nop and codes above 15 never match
      break;
  }
  if (!match) reader_.advance = false;
  return match;
}

uint8_t ScanEngine::NextKey() {
  // The way of most calls, once the first one has chosen the state table: see note [state
  // table calls].
  if (statesLoad_ == reader_.LoadCount() && !pushedBack && lastKey != statesEndKey_) {
    if (skipStep_ == SkipStep::kByTable) return NextKeyBySkipTable();
    return NextKeyByStates();
  }
  return NextKeyChoosing();
}

// note [state table calls]
// Which way a call reads its token depends on the state table given, the reading asked for and
// the text (its size, its end marker); the first call on the state table notes what it found
// (the load it was chosen for stands for the choice), and later calls go straight to the table
// while the reading and the load are the same, up to the end of the text. The tables do not
// change while the engine scans: the skip set and the end key are noted with the rest.
uint8_t ScanEngine::NextKeyChoosing() {
  statesLoad_ = kNotChosen;
  if (pushedBack) {
    pushedBack = false;
    return lastKey;
  }
  if (tables_.endKey > 0 && lastKey == tables_.endKey) return lastKey;
  if (atEnd_) return lastKey;

  BindTables();
  if (WantsStateTable()) {
    BindStateTable();
    if (HasStateTable() && reader_.HasEndMarker()) {
      if (cellCount_ == 0 && !givenStates_) RangeError();
      NoteStateTableCalls();
      return NextKeyByStates();
    }
    // A load that failed leaves no end marker, and no text that a state table can read: the
    // reader fails as at the end of a text.
    if (givenStates_)
      throw RunError(ListIndexOutOfBounds(static_cast<int32_t>(reader_.EntryCount())));
  }
  return NextKeyByWalk();
}

void ScanEngine::NoteStateTableCalls() {
  statesLoad_ = reader_.LoadCount();
  statesEndKey_ = tables_.endKey > 0 ? static_cast<uint16_t>(tables_.endKey) : uint16_t{0x100};
  text_ = reinterpret_cast<const uint8_t*>(reader_.Buffer().data());
  textEnd_ = static_cast<int64_t>(reader_.Buffer().size());
  entry_ = kNoEntry;
  skipTable_.fill(0);
  skipStep_ = SkipStep::kNone;
  if (tables_.skipLetter != 0) {
    // A skip set that holds the end marker, or that does not exist, takes the walk's way
    // (which raises the error).
    skipStep_ = SkipStep::kByReader;
    const auto index = static_cast<uint32_t>(tables_.skipLetter - 'A');
    if (index < tables_.sets.size() && !tables_.sets[index].Has(kEndMarkerChar)) {
      skipStep_ = SkipStep::kByTable;
      for (int c = 0; c < 256; ++c) {
        skipTable_[static_cast<size_t>(c)] = tables_.sets[index].Has(static_cast<uint8_t>(c));
      }
    }
  }
}

uint8_t ScanEngine::NextKeyByWalk() {
  if (!firstCells_.BuiltFor(tables_.cells)) firstCells_.Build(tables_.cells);
  const bool dispatch = firstCells_.Usable();
  int32_t rootPos = -1;  // the position in the chain of first cells of the cell at level 0
  SourceReader& r = reader_;
  int level = 0;
  path_[0].cell = &CellAt(0);
  uint8_t result = kUndefKey;
  keyText_.clear();
  textState_ = kTextHeld;
  acceptCount_ = 0;

  // Skip step.
  if (tables_.skipLetter != 0) {
    const CharSet& skip = Set(tables_.skipLetter);
    while (skip.Has(r.ReadChar())) {
    }
    r.advance = false;
  }

  // TokenStart: the character to be read next.
  tokenStart_ = r.cursor;
  if (r.advance) {
    ++tokenStart_.col;
    if (tokenStart_.col > tokenStart_.length) {
      tokenStart_.col = 1;
      ++tokenStart_.line;
      tokenStart_.length =
          static_cast<size_t>(tokenStart_.line) < r.EntryCount()
              ? static_cast<int32_t>(r.Entry(static_cast<size_t>(tokenStart_.line)).size())
              : 0;
    }
  }
  tokenOffset_ = r.Offset(r.cursor);

  // Walk.
  uint8_t c = 0;
  bool sameChar = false;  // an alternative is tried on the character just tested
  for (;;) {
    const Cell& cell = *path_[level].cell;
    // A cell that does not match leaves the reader where it was, so its alternative would
    // read the very same character again with ReadChar; it is taken from c instead.
    if (sameChar) {
      sameChar = false;
    } else {
      c = r.ReadChar();
      if (rootPos < 0 && level == 0 && dispatch) {
        // The first step: straight to the first cell that may match; see note [first cell].
        rootPos = firstCells_.After(-1, c);
        path_[0].cell = &CellAt(firstCells_.CellAt(rootPos));
        sameChar = true;
        continue;  // try that cell on c
      }
    }
    // Single characters, the most common cells, are tested here directly.
    bool match;
    if (cell.op == UseCase) {
      match = c == cell.ch;
    } else if (cell.op == NoCase) {
      match = LowerCase(c) == cell.ch;
    } else {
      match = Apply(cell, c);
    }
    if (match) {
      if (cell.key != 0) {
        if (acceptCount_ == kAcceptEntries) RangeError();
        accept_[acceptCount_++] = AcceptEntry{cell.key, r.cursor, r.advance};
      }
      if (cell.next == 0) {
        result = cell.key;
        break;
      }
      if (level == kPathLevels - 1) RangeError();
      path_[level + 1].cell = &CellAt(cell.next);
      ++level;
      path_[level].saved = r.cursor;
    } else if (cell.alternative != 0) {
      if (level == 0 && rootPos >= 0) {
        rootPos = firstCells_.After(rootPos, c);
        path_[0].cell = &CellAt(firstCells_.CellAt(rootPos));
      } else {
        path_[level].cell = &CellAt(cell.alternative);
      }
      r.advance = true;  // what the repeated ReadChar would leave
      sameChar = true;
    } else {
      // Back up.
      // note [restored position]
      // The position saved for level n is where the reader stood when level n was entered:
      // on the last character that the cell at level n - 1 read (the matched character, the
      // second character of an escape pair, or the character that ended a run). Backing up
      // puts the reader back there and the alternative of the cell at level n - 1 reads that
      // same character again (advance false), not the character where that cell began. When
      // no alternative is left at all, the characters up to that position count as consumed
      // and form the text of the kundef token, so the next call resumes behind them. Generated
      // units behave the same way, so this must not be "improved".
      while (level > 0) {
        r.cursor = path_[level].saved;
        --level;
        if (path_[level].cell->alternative != 0) break;
      }
      const Cell& current = *path_[level].cell;
      if (current.alternative != 0) {
        if (level == 0 && rootPos >= 0) {
          // The alternative reads the character the reader was put back on.
          const auto back =
              static_cast<uint8_t>(r.Buffer()[static_cast<size_t>(r.Offset(r.cursor))]);
          rootPos = firstCells_.After(rootPos, back);
          path_[0].cell = &CellAt(firstCells_.CellAt(rootPos));
        } else {
          path_[level].cell = &CellAt(current.alternative);
        }
        r.advance = false;
      } else {
        result = kUndefKey;
        r.advance = true;
        break;
      }
    }
  }

  if (acceptCount_ > 0) {
    result = ChooseAcceptPoint();  // see note [accept point] in data/LexMatrix.pas
  } else if (result == kUndefKey && EndsBeforeTokenStart() &&
             static_cast<size_t>(tokenStart_.line) < r.EntryCount()) {
    // note [empty kundef]
    // A token stored under the skip set's entry has the key kundef and no accepting point; one
    // that can match empty text (a set that may be absent) would end before it began, and
    // every later call would return it there again without reading. An undefined token of no
    // characters is none at all: the character at the token's start is taken, as where no
    // token matches. Generated units do the same.
    r.cursor = tokenStart_;
    r.advance = true;
  }
  TakeKeyText();
  lastKey = result;

  // Once the end-marker character is consumed there is nothing left to read.
  if (r.advance && r.cursor.col >= 1 && static_cast<size_t>(r.cursor.line) + 1 == r.EntryCount() &&
      r.HasEndMarker()) {
    atEnd_ = true;
  }
  return result;
}

// NextKey with the state table, from the skip step on. It leaves the reader and the token's
// start as the walk does, but works on offsets into the buffer: the reader's cursor is only
// written, never read back whole, right after it moved. The token's text is taken when asked
// for; see note [text when asked].
inline uint8_t ScanEngine::NextKeyByStates() {
  if (!CursorReadsOn()) {
    if (!givenStates_) return WalkOneToken();
    PutCursorOnText();
  }
  SourceReader& r = reader_;
  // The text stays empty if the scan raises an error.
  textState_ = kTextInBuffer;
  textSize_ = 0;
  int64_t first = 0;
  int64_t entryEnd = 0;  // where the entry of the token's start ends
  if (skipStep_ == SkipStep::kByTable) {
    // The end marker ends every run.
    const auto line = static_cast<size_t>(r.cursor.line);
    const int64_t entryStart = r.EntryStart(line);
    entryEnd = r.EntryStart(line + 1);
    first = entryStart + r.cursor.col - 1 + (r.advance ? 1 : 0);
    // Past the end marker: the walk's read fails as this one does.
    if (first >= textEnd_) r.ReadChar();
    while (skipTable_[text_[first]] != 0) ++first;
    // TokenStart: the character to be read next, the one the reader stands on. (Made from
    // its parts, not read back from the cursor just written: a whole read of a part just
    // written waits until the write is done.)
    if (first < entryEnd) {
      const auto col = static_cast<int32_t>(first - entryStart) + 1;
      r.cursor.col = col;
      tokenStart_ = SourcePos{static_cast<int32_t>(line), col, r.cursor.length};
    } else {
      r.MoveTo(first);
      entryEnd = r.EntryStart(static_cast<size_t>(r.cursor.line) + 1);
      tokenStart_ = r.cursor;
    }
    r.advance = false;
  } else {
    first = StartWithoutSkipTable();
    // On the end marker already: the walk's read fails as this one does.
    if (first >= textEnd_) r.ReadChar();
    entryEnd = r.EntryStart(static_cast<size_t>(tokenStart_.line) + 1);
  }
  const uint8_t result = RunStateTable(first);
  int64_t last = r.Offset(r.cursor) - (r.advance ? 0 : 1);
  if (last < first && result == kUndefKey &&
      static_cast<size_t>(tokenStart_.line) < r.EntryCount()) {
    r.cursor = tokenStart_;  // see note [empty kundef]
    r.advance = true;
    last = first;
  }
  textFirst_ = first;
  if (last >= first) {
    textSize_ = static_cast<size_t>(last - first + 1);
    // A token that goes on past its first entry, or takes the entry's line feed, has its
    // line ends as the file has them: see TakeKeyText.
    if (last + 1 >= entryEnd) textState_ = kTextFromFile;
  }
  lastKey = result;
  // The end-marker character, the buffer's last, consumed.
  if (last == textEnd_ - 1 && r.advance) {
    atEnd_ = true;
    statesLoad_ = kNotChosen;
  }
  return result;
}

// note [cursor off the text]
// The state table's ways work out the character to read from the cursor's entry and column.
// A caller may leave the cursor where the walk's read does something else: before the first
// character not to be moved on, past its entry, with a length that is not the entry's, on an
// entry that does not exist. The walk reads (or raises) from there as it always does, so with
// the walk's own state table such a token is the walk's. A given table gives tokens of its own
// rule, which the walk does not know: the reader makes the walk's first read (and raises where
// it does), and the token starts on the character read (see PutCursorOnText).
bool ScanEngine::CursorReadsOn() const {
  const SourcePos& c = reader_.cursor;
  if (c.line < 0 || static_cast<size_t>(c.line) >= reader_.EntryCount()) return false;
  const auto length = static_cast<int32_t>(reader_.Entry(static_cast<size_t>(c.line)).size());
  const int32_t advance = reader_.advance ? 1 : 0;
  return c.length == length && c.col + advance >= 1 && c.col + advance <= length + advance;
}

uint8_t ScanEngine::WalkOneToken() {
  const uint8_t key = NextKeyByWalk();
  if (atEnd_) statesLoad_ = kNotChosen;
  return key;
}

// Puts the cursor that a caller left off the text on the character that the reader reads next,
// to be read again, with its entry's length; see note [cursor off the text].
void ScanEngine::PutCursorOnText() {
  SourceReader& r = reader_;
  r.ReadChar();
  r.advance = false;
  r.cursor.length = static_cast<int32_t>(r.Entry(static_cast<size_t>(r.cursor.line)).size());
}

// note [cursor entry]
// The reader's cursor counts by entry and column, the state table by offsets into the buffer.
// NextKeyBySkipTable keeps the entry that it left the cursor in, with its bounds, and finds
// the next one by walking on from there: a token or a skip reads every character of the
// entries it passes, so the walk costs nothing extra. Whatever moved the cursor in between
// (the other ways of reading, a caller) shows in the cursor's entry and length, which are
// compared on every call (see also note [cursor off the text]).
void ScanEngine::SyncEntry(int32_t line) {
  entry_ = line;
  nextCol_ = -1;
  if (line < 0 || static_cast<size_t>(line) >= reader_.EntryCount()) {
    // No such entry: the token is the walk's, see note [cursor off the text].
    entryBefore_ = textEnd_ - 1;
    entryEnd_ = textEnd_;
    entryLength_ = 0;
    return;
  }
  entryBefore_ = reader_.EntryStart(static_cast<size_t>(line)) - 1;
  entryEnd_ = reader_.EntryStart(static_cast<size_t>(line) + 1);
  entryLength_ = static_cast<int32_t>(entryEnd_ - entryBefore_ - 1);
}

// Moves the kept entry on to the one that holds `offset`, a character of the buffer after it.
void ScanEngine::NextEntries(int64_t offset) {
  do {
    ++entry_;
    entryBefore_ = entryEnd_ - 1;
    entryEnd_ = reader_.EntryStart(static_cast<size_t>(entry_) + 1);
  } while (entryEnd_ <= offset);
  entryLength_ = static_cast<int32_t>(entryEnd_ - entryBefore_ - 1);
}

// note [predicted branches]
// The token's last character and the cursor after it follow from bits of its state's back.
// Worked out with arithmetic, the next token's start waits for the table read that gives the
// back; with branches the processor predicts them and goes on to the next token at once
// (6 % less time on the rtl corpus). KeepBranch keeps the compiler from turning such a branch
// back into arithmetic.
namespace {
[[gnu::always_inline]] inline void KeepBranch() {
  asm volatile("");
}
}  // namespace

// note [next start]
// Where the next token's skip starts follows from the cursor that this token leaves, but read
// back from the cursor just written it waits for the write; kept as an offset it is there at
// once. It holds while the cursor is the one left: the same entry (see note [cursor entry],
// which forgets it on a change of entry), column and advance.

// NextKeyByStates for a skip set that the table takes, the way of nearly every token: the skip,
// the scan and the cursor all work on offsets, and the reader is written once, at the end.
inline uint8_t ScanEngine::NextKeyBySkipTable() {
  SourceReader& r = reader_;
  const int32_t advance1 = r.advance ? 1 : 0;
  int32_t col = r.cursor.col + advance1;  // of the character to read, on the entry
  if (r.cursor.line != entry_ || r.cursor.length != entryLength_ ||
      static_cast<uint32_t>(col - 1) >= static_cast<uint32_t>(entryLength_ + advance1))
      [[unlikely]] {
    if (!CursorReadsOn()) {
      if (!givenStates_) {
        SyncEntry(r.cursor.line);
        return WalkOneToken();
      }
      PutCursorOnText();
      col = r.cursor.col;
    }
    SyncEntry(r.cursor.line);
  }
  int64_t first = entryBefore_ + col;
  if (r.cursor.col == nextCol_ && r.advance == nextAdvance_) [[likely]] {
    first = nextFirst_;
    KeepBranch();
  }
  if (first >= textEnd_) {
    // Past the end marker: the walk's read fails as this one does, with no text.
    textState_ = kTextInBuffer;
    textSize_ = 0;
    r.ReadChar();
  }
  // The end marker ends every run.
  const uint8_t* const text = text_;
  while (skipTable_[text[first]] != 0) ++first;
  if (first >= entryEnd_) NextEntries(first);
  const int64_t tokenEntryEnd = entryEnd_;
  tokenStart_ = SourcePos{entry_, static_cast<int32_t>(first - entryBefore_), entryLength_};

  const StatesRun run =
      doomed_.empty() ? Scan<false>(first, INT64_MAX) : Scan<true>(first, DoomedFrom(first));
  if (run.kind == StateTable::kPastEnd) [[unlikely]] {
    // The reader stands on the token's first character, as the walk leaves it, and raises.
    textState_ = kTextInBuffer;
    textSize_ = 0;
    r.cursor = tokenStart_;
    r.advance = false;
    ReadPastEnd();
  }
  const uint32_t reg = ScanInfo(run.regRow);
  const auto key = static_cast<uint8_t>(static_cast<uint16_t>(reg) - 1u);
  const auto back = static_cast<uint8_t>(reg >> 16);
  if (run.kind == StateTable::kLive && run.at - run.regAt > RunMemo::kShortRun) {
    KeepDoomed(first, run.regAt, run.at);
  }
  // The cursor as the walk leaves it: on the token's last character, or on the one after it
  // not yet read; an empty token leaves it on the first, to be read again. Branches, see note
  // [predicted branches].
  int64_t end = run.regAt - 1;
  if ((back & 1) != 0) {
    --end;
    KeepBranch();
  }
  int64_t cursor = end;
  bool advance = true;
  if ((back & StateTable::kCursorAfter) != 0) {
    ++cursor;
    advance = false;
    KeepBranch();
  }
  if (cursor < first) {
    cursor = first;
    advance = false;
  }
  int64_t last = cursor - (advance ? 0 : 1);
  if (last < first && key == kUndefKey) {
    advance = true;  // see note [empty kundef]
    last = first;
  }
  if (cursor >= entryEnd_) NextEntries(cursor);
  r.cursor = SourcePos{entry_, static_cast<int32_t>(cursor - entryBefore_), entryLength_};
  r.advance = advance;
  nextCol_ = r.cursor.col;
  nextAdvance_ = advance;
  nextFirst_ = advance ? cursor + 1 : cursor;
  // The token is empty or ends at `last`, which is never before the character before `first`.
  // One that goes on past its first entry, or takes the entry's line feed, has its line ends
  // as the file has them: see TakeKeyText.
  textFirst_ = first;
  textSize_ = static_cast<size_t>(last + 1 - first);
  textState_ = last + 1 >= tokenEntryEnd ? kTextFromFile : kTextInBuffer;
  lastKey = key;
  // The end-marker character, the buffer's last, consumed.
  if (last == textEnd_ - 1 && advance) {
    atEnd_ = true;
    statesLoad_ = kNotChosen;
  }
  return key;
}

// The skip step and the token's start of NextKeyByStates for a definition without a skip set,
// or with one that the table does not take. Returns the offset of the token's first character.
int64_t ScanEngine::StartWithoutSkipTable() {
  SourceReader& r = reader_;
  if (skipStep_ == SkipStep::kByReader) {
    const CharSet& skip = SkipSet();
    while (skip.Has(r.ReadChar())) {
    }
    r.advance = false;
    tokenStart_ = r.cursor;
    return r.Offset(r.cursor);
  }
  // TokenStart: the character to be read next.
  const int32_t line = r.cursor.line;
  int64_t first = r.Offset(r.cursor);
  tokenStart_ = r.cursor;
  if (r.advance) {
    ++first;
    if (first >= r.EntryStart(static_cast<size_t>(line) + 1)) {
      const auto next = static_cast<size_t>(line) + 1;
      tokenStart_.line = line + 1;
      tokenStart_.col = 1;
      tokenStart_.length = next < r.EntryCount() ? static_cast<int32_t>(r.Entry(next).size()) : 0;
    } else {
      ++tokenStart_.col;
    }
  }
  return first;
}

// The walk's own state table, built once: the tables do not change while the engine scans.
void ScanEngine::BindStateTable() {
  if (givenStates_ || walkStatesBuilt_) return;
  walkStatesBuilt_ = true;
  if (const std::optional<StateTable> states = BuildStateTable(tables_).table) LayOut(*states);
}

void ScanEngine::LayOut(const StateTable& states) {
  BindMoves(LayOutStateTable(states));
}

// note [rows by byte]
// The scan reads its moves by character rather than by class: a row of 256 moves per state,
// so that a character costs one read of the table less. The rows are larger, but a scan uses
// few of them, and of those only the moves for the characters met. A table of more than
// kMostByteRowStates states would take too much memory so: it is read by class, in the layout's
// rows, or compressed as the layout keeps a large table (see note [compressed layout] in
// scan_layout.cpp). The states are the layout's, in its order (see note [lazy register] there).
// (The states that end a scan come last there; ending this loop with a test of the row, as the
// generated unit does, made this scan slower: one more branch per token that the processor
// cannot foretell.)
void ScanEngine::BindMoves(ScanLayout&& layout) {
  const size_t count = layout.StateCount();
  scanInfo_.resize(count);
  for (size_t state = 0; state < count; ++state) {
    scanInfo_[state] = layout.accept[state] | static_cast<uint32_t>(layout.back[state]) << 16 |
                       static_cast<uint32_t>(layout.kind[state]) << 24;
  }
  byteClass_ = layout.byteClass;
  if (count <= kMostByteRowStates) {
    rows_ = Rows::kByByte;
    rowShift_ = kByteShift;
    moves_.resize(count << kByteShift);
    for (size_t state = 0; state < count; ++state) {
      const uint32_t row = layout.compressed ? static_cast<uint32_t>(state)
                                             : static_cast<uint32_t>(state << layout.shift);
      uint32_t* moves = moves_.data() + (state << kByteShift);
      for (size_t c = 0; c < 256; ++c) {
        moves[c] = layout.StateOf(layout.NextRow(row, static_cast<uint8_t>(c))) << kByteShift;
      }
    }
    startRow_ = layout.StateOf(layout.startRow) << kByteShift;
    noMoveRow_ = layout.StateOf(layout.NoMoveRow()) << kByteShift;
    return;
  }
  rows_ = layout.compressed ? Rows::kCompressed : Rows::kByClass;
  rowShift_ = layout.compressed ? 0 : layout.shift;
  moves_ = std::move(layout.moves);
  check_ = std::move(layout.check);
  base_ = std::move(layout.base);
  templateRow_ = std::move(layout.templateRow);
  templateMoves_ = std::move(layout.templateMoves);
  startRow_ = layout.startRow;
  noMoveRow_ = layout.NoMoveRow();
}

// Reads the token from the token start with the state table and leaves the reader as the
// cell walk would: on the token's last character, or where it was for an empty token.
// note [state table runs]
// A scan with the state table reads on until no move is left and then takes the register; the
// characters read after the register was last set were read in vain. A text such as "{ "
// repeated makes every token read the rest of the text so (an opening whose closing text never
// comes): quadratic time. So a scan that read more than a few characters in vain keeps, for
// each of them, the state it was read in. A later scan that comes to one of those characters in
// the same state would go the same way to the same end without setting the register, so it
// stops there at once. Every character is thus read in vain at most once per state.
uint8_t ScanEngine::RunStateTable(int64_t start) {
  const int64_t doomFrom = DoomedFrom(start);
  const StatesRun run =
      doomFrom == INT64_MAX ? Scan<false>(start, doomFrom) : Scan<true>(start, doomFrom);
  const uint32_t reg = ScanInfo(run.regRow);
  const auto key = static_cast<uint8_t>(static_cast<uint16_t>(reg) - 1u);
  const auto back = static_cast<uint8_t>(reg >> 16);
  const int64_t end = run.regAt - 1 - (back & 1);
  if (run.kind == StateTable::kPastEnd) ReadPastEnd();
  if (run.kind == StateTable::kLive && run.at - run.regAt > RunMemo::kShortRun) {
    KeepDoomed(start, run.regAt, run.at);
  }
  // The cursor as the walk leaves it: on the token's last character, or on the one after it
  // not yet read.
  const bool after = (back & StateTable::kCursorAfter) != 0;
  const int64_t cursor = after ? end + 1 : end;
  if (cursor >= start) {
    reader_.MoveTo(cursor);
    reader_.advance = !after;
  }
  return key;
}

// The earliest place of a stretch known to be read in vain that a scan from `start` may come
// to, or INT64_MAX; the stretches that lie before `start` go.
int64_t ScanEngine::DoomedFrom(int64_t start) {
  int64_t doomFrom = INT64_MAX;
  if (!doomed_.empty()) {
    std::erase_if(doomed_, [start](const DoomedStretch& s) {
      return s.from + static_cast<int64_t>(s.states.size()) <= start;
    });
    for (const DoomedStretch& s : doomed_) doomFrom = std::min(doomFrom, s.from);
  }
  return doomFrom;
}

template <bool kWatchDoomed>
inline ScanEngine::StatesRun ScanEngine::Scan(int64_t start, int64_t doomFrom) const {
  if (rows_ == Rows::kByByte) [[likely]] {
    return RunStates<kWatchDoomed, Rows::kByByte>(start, doomFrom);
  }
  if (rows_ == Rows::kByClass) return RunLargeStates<kWatchDoomed, Rows::kByClass>(start, doomFrom);
  return RunLargeStates<kWatchDoomed, Rows::kCompressed>(start, doomFrom);
}

template <bool kWatchDoomed, ScanEngine::Rows kRows>
ScanEngine::StatesRun ScanEngine::RunLargeStates(int64_t start, int64_t doomFrom) const {
  return RunStates<kWatchDoomed, kRows>(start, doomFrom);
}

// The row after reading c in the state of row `row`.
template <ScanEngine::Rows kRows>
inline uint32_t ScanEngine::MoveOf(uint32_t row, uint8_t c) const {
  if constexpr (kRows == Rows::kByByte) return moves_[row + c];
  const uint32_t k = byteClass_[c];
  if constexpr (kRows == Rows::kByClass) return moves_[row + k];
  const uint32_t at = base_[row] + k;
  return check_[at] == row ? moves_[at] : templateMoves_[templateRow_[row] + k];
}

// The scan itself, from `start` up to no move, a state that ends it, or (kWatchDoomed) a
// stretch known to be read in vain from `doomFrom` on. Every table it reads is held in a local,
// so that the loop keeps them all in registers.
template <bool kWatchDoomed, ScanEngine::Rows kRows>
inline ScanEngine::StatesRun ScanEngine::RunStates(int64_t start, int64_t doomFrom) const {
  const uint8_t* const text = text_;
  const int shift = kRows == Rows::kByByte ? kByteShift : rowShift_;
  const uint32_t* const moves = moves_.data();
  const uint32_t* const info = scanInfo_.data();
  const uint64_t noMove = noMoveRow_;
  const uint8_t* at = text + start;
  uint64_t row = startRow_;
  const uint32_t* rowMoves = moves + row;  // the moves of `row`, for one address per read
  // The register: a row whose state stands for a token, and where the scan entered it (see
  // note [lazy register] in scan_layout.cpp); the scan starts with that of the state of no
  // move, an undefined token of one character.
  uint64_t regRow = noMove;
  const uint8_t* regAt = at + 1;
  uint8_t kind = StateTable::kLive;
  for (;;) {
    if constexpr (kWatchDoomed) {
      if (at - text >= doomFrom && Doomed(static_cast<uint32_t>(row >> shift), at - text)) break;
    }
    uint64_t next;
    if constexpr (kRows == Rows::kCompressed) {
      next = MoveOf<kRows>(static_cast<uint32_t>(row), *at);
    } else {
      next = rowMoves[kRows == Rows::kByByte ? *at : byteClass_[*at]];
    }
    ++at;
    // A state that stays on a character (the text of a comment, the letters of an
    // identifier) does not change `row`, so the processor reads ahead without waiting for the
    // move.
    if (next == row) continue;
    if (next < noMove) {
      row = next;
      rowMoves = moves + next;
      continue;
    }
    if (next == noMove) {
      --at;
      break;
    }
    const uint32_t does = info[next >> shift];
    if (static_cast<uint16_t>(does) != 0) {
      regRow = next;
      regAt = at;
    } else if (static_cast<uint16_t>(info[row >> shift]) != 0) {
      regRow = row;  // left for a state that stands for no token, entered a character before
      regAt = at - 1;
    }
    row = next;
    rowMoves = moves + next;
    kind = static_cast<uint8_t>(does >> 24);
    if (kind != StateTable::kLive) break;
  }
  // No move, or a stretch known to be read in vain: the scan ends in the state it is in,
  // entered where it stands.
  if (kind == StateTable::kLive && static_cast<uint16_t>(info[row >> shift]) != 0) {
    regRow = row;
    regAt = at;
  }
  return StatesRun{static_cast<uint32_t>(regRow), regAt - text, at - text, kind};
}

// The walk reads past the end marker; the reader raises that as it would.
void ScanEngine::ReadPastEnd() {
  reader_.MoveTo(static_cast<int64_t>(reader_.Buffer().size()) - 1);
  reader_.advance = true;
  reader_.ReadChar();
  throw RunError(ListIndexOutOfBounds(static_cast<int32_t>(reader_.EntryCount())));
}

bool ScanEngine::Doomed(uint32_t state, int64_t at) const {
  for (const DoomedStretch& s : doomed_) {
    if (at >= s.from && at - s.from < static_cast<int64_t>(s.states.size()) &&
        s.states[static_cast<size_t>(at - s.from)] == state) {
      return true;
    }
  }
  return false;
}

// Keeps the states of the characters [from, to] of the scan that started at `start`, read
// again from there.
void ScanEngine::KeepDoomed(int64_t start, int64_t from, int64_t to) {
  const auto* text = reinterpret_cast<const uint8_t*>(reader_.Buffer().data());
  const int shift = rowShift_;
  auto nextRow = [&](uint32_t row, int64_t at) {
    const uint8_t c = text[at];
    switch (rows_) {
      case Rows::kByByte:
        return MoveOf<Rows::kByByte>(row, c);
      case Rows::kByClass:
        return MoveOf<Rows::kByClass>(row, c);
      default:
        return MoveOf<Rows::kCompressed>(row, c);
    }
  };
  uint32_t row = startRow_;
  int64_t at = start;
  for (; at < from; ++at) row = nextRow(row, at);
  DoomedStretch stretch{from, {}};
  stretch.states.reserve(static_cast<size_t>(to - from + 1));
  for (;; ++at) {
    stretch.states.push_back(row >> shift);
    if (at == to) break;
    row = nextRow(row, at);
  }
  doomed_.push_back(std::move(stretch));
}

// Whether the reader stands before the token's first character: the token has read nothing.
bool ScanEngine::EndsBeforeTokenStart() const {
  SourcePos last = reader_.cursor;
  if (!reader_.advance) --last.col;
  return last.line < tokenStart_.line ||
         (last.line == tokenStart_.line && last.col < tokenStart_.col);
}

// The rule by which the walk chooses among its accepting points is note [accept point] in
// data/LexMatrix.pas, which the generated unit follows too. The unit keeps only the winner as
// it goes; this engine records every matched cell with a key, in the order met (also on paths
// it later abandons), and applies the rule at the end: from the last entry it moves back over
// the entries directly before it that end on the same character, and takes the earliest.
uint8_t ScanEngine::ChooseAcceptPoint() {
  auto endOf = [this](const AcceptEntry& e) {
    int32_t line = e.pos.line;
    int32_t col = e.advance ? e.pos.col : e.pos.col - 1;
    if (col < 1 && line > 0) {
      --line;
      col = static_cast<int32_t>(reader_.Entry(static_cast<size_t>(line)).size());
    }
    return std::pair{line, col};
  };
  int i = acceptCount_ - 1;
  const auto end = endOf(accept_[i]);
  while (i > 0 && endOf(accept_[i - 1]) == end) --i;
  reader_.cursor = accept_[i].pos;
  reader_.advance = accept_[i].advance;
  return accept_[i].key;
}

// The token's text is the file's bytes from its first to its last character. A token within
// one line that does not take its line end is the same in the entry; any other is taken with
// the line ends that the file has.
void ScanEngine::TakeKeyText() const {
  SourcePos last = reader_.cursor;
  if (!reader_.advance) --last.col;
  const std::string_view line = reader_.Entry(static_cast<size_t>(last.line));
  if (last.line == tokenStart_.line && last.col < static_cast<int32_t>(line.size())) {
    if (last.col >= tokenStart_.col) {
      keyText_.assign(line.substr(static_cast<size_t>(tokenStart_.col - 1),
                                  static_cast<size_t>(last.col - tokenStart_.col + 1)));
    }
    return;
  }
  keyText_ = reader_.FileText(tokenStart_, last);
}

// note [text when asked]
// Reading a token with the state table leaves its text where it is: most callers never ask
// for it, and copying it costs as much as finding it. KeyText copies it on the first call
// after the scan; until then the engine knows where it lies (a stretch of the buffer, or from
// the token's start to the reader's cursor when the file's line ends must be put back), and
// everything that could change the reader takes the text first: a load, and handing out the
// reader for changing.
void ScanEngine::MakeKeyText() const {
  if (textState_ == kTextInBuffer) {
    keyText_.assign(reader_.Buffer().data() + textFirst_, textSize_);
  } else {
    keyText_.clear();
    TakeKeyText();
  }
  textState_ = kTextHeld;
}

}  // namespace lexgen
