#include "scanner/scan_engine.h"

#include "scanner/lower_case.h"

namespace lexgen {
namespace {

[[noreturn]] void RangeError() {
  throw RunError(kRangeCheckError);
}

}  // namespace

ScanEngine::ScanEngine(const ScanTables& tables) : tables_(tables) {}

void ScanEngine::Reset() {
  PushedBack = false;
  LastKey = kundef;
  atEnd_ = false;
  tokenStart_ = SourcePos{};
}

void ScanEngine::LoadSource(const std::string& fileName) {
  reader_.LoadSource(fileName);
  Reset();
}

void ScanEngine::LoadText(std::string_view text, std::string fileName) {
  reader_.LoadText(text, std::move(fileName));
  Reset();
}

// The tables are looked at afresh by every scanning call (see BindTables), so the engine
// never holds on to a vector's storage between calls.
void ScanEngine::BindTables() {
  cells_ = tables_.CLex.data();
  cellCount_ = static_cast<uint32_t>(tables_.CLex.size());
  sets_ = tables_.CSet.data();
  setCount_ = static_cast<uint32_t>(tables_.CSet.size());
  escapes_ = tables_.CDXChar.data();
  escapeCount_ = static_cast<uint32_t>(tables_.CDXChar.size());
}

inline const TICell& ScanEngine::Cell(int32_t index) const {
  if (static_cast<uint32_t>(index) >= cellCount_) RangeError();
  return cells_[index];
}

inline const CharSet& ScanEngine::Set(uint8_t letter) const {
  const auto index = static_cast<uint32_t>(letter - 'A');
  if (index >= setCount_) RangeError();
  return sets_[index];
}

inline uint8_t ScanEngine::Escape(uint8_t letter) const {
  const auto index = static_cast<uint32_t>(letter - 'A');
  if (index >= escapeCount_) RangeError();
  return escapes_[index];
}

SourceLocation ScanEngine::TokenLocation() const {
  return reader_.Locate(tokenStart_.CurLine, tokenStart_.CurCol);
}

// A D-unit (doubled escape character) or X-unit (escape character and the character after
// it) at c; the escape test comes first.
bool ScanEngine::TakeUnit(const CharSet& set, uint8_t x, uint8_t c, bool doubled) {
  if (doubled ? reader_.TakeDoubled(x) : reader_.TakeEscaped(x)) return true;
  return set.Has(c);
}

// The loop of MDSet, MXSet, MDESet and MXESet. Returns whether at least one unit was taken;
// always leaves the character that ends the units unconsumed.
bool ScanEngine::RunUnits(const CharSet& set, uint8_t x, uint8_t c, bool doubled) {
  bool taken = false;
  for (;;) {
    if (doubled ? reader_.TakeDoubled(x) : reader_.TakeEscaped(x)) {
      taken = true;
      c = reader_.Chx();
    } else if (set.Has(c)) {
      // A run of members; no escape test inside it.
      taken = true;
      do c = reader_.Chx();
      while (set.Has(c));
    } else {
      break;
    }
  }
  reader_.NextChar = false;
  return taken;
}

// Applies the operation of `cell` to c, the character just returned by Chx. A cell that does
// not match never moves the reader; it leaves c unconsumed.
inline bool ScanEngine::Apply(const TICell& cell, uint8_t c) {
  bool match = false;
  switch (cell.Op) {
    case UseCase:
      match = c == cell.Ch;
      break;
    case NoCase:
      match = LowerCase(c) == cell.Ch;
      break;
    case SDSet:
    case SXSet:
      match = TakeUnit(Set(cell.Ch), Escape(cell.Ch), c, cell.Op == SDSet);
      break;
    case SSet:
      match = Set(cell.Ch).Has(c);
      break;
    case SESet:
      if (!Set(cell.Ch).Has(c)) reader_.NextChar = false;
      return true;
    case SDESet:
    case SXESet:
      if (!TakeUnit(Set(cell.Ch), Escape(cell.Ch), c, cell.Op == SDESet)) {
        reader_.NextChar = false;
      }
      return true;
    case MDSet:
    case MXSet:
      return RunUnits(Set(cell.Ch), Escape(cell.Ch), c, cell.Op == MDSet);
    case MSet: {
      const CharSet& set = Set(cell.Ch);
      if (!set.Has(c)) break;
      do c = reader_.Chx();
      while (set.Has(c));
      reader_.NextChar = false;
      return true;
    }
    case MESet: {
      const CharSet& set = Set(cell.Ch);
      while (set.Has(c)) c = reader_.Chx();
      reader_.NextChar = false;
      return true;
    }
    case MDESet:
    case MXESet:
      RunUnits(Set(cell.Ch), Escape(cell.Ch), c, cell.Op == MDESet);
      return true;
    default:  // Nop and codes above 14 never match
      break;
  }
  if (!match) reader_.NextChar = false;
  return match;
}

uint8_t ScanEngine::NextKey() {
  if (PushedBack) {
    PushedBack = false;
    return LastKey;
  }
  if (tables_.EndKey > 0 && LastKey == tables_.EndKey) return LastKey;
  if (atEnd_) return LastKey;

  BindTables();
  SourceReader& r = reader_;
  int level = 0;
  path_[0].cell = &Cell(0);
  uint8_t result = kundef;
  keyText_.clear();
  acceptCount_ = 0;

  // Skip step.
  if (tables_.SkipLetter != 0) {
    const CharSet& skip = Set(tables_.SkipLetter);
    while (skip.Has(r.Chx())) {
    }
    r.NextChar = false;
  }

  // TokenStart: the character to be read next.
  tokenStart_ = r.Pos;
  if (r.NextChar) {
    ++tokenStart_.CurCol;
    if (tokenStart_.CurCol > tokenStart_.CurLen) {
      tokenStart_.CurCol = 1;
      ++tokenStart_.CurLine;
      const auto& lines = r.SourceLines();
      tokenStart_.CurLen = static_cast<size_t>(tokenStart_.CurLine) < lines.size()
                               ? static_cast<int32_t>(lines[tokenStart_.CurLine].size())
                               : 0;
    }
  }

  // Walk.
  uint8_t c = 0;
  bool sameChar = false;  // an alternative is tried on the character just tested
  for (;;) {
    const TICell& cell = *path_[level].cell;
    // A cell that does not match leaves the reader where it was, so its alternative would
    // read the very same character again with Chx; it is taken from c instead.
    if (sameChar) {
      sameChar = false;
    } else {
      c = r.Chx();
    }
    // Single characters, the most common cells, are tested here directly.
    bool match;
    if (cell.Op == UseCase) {
      match = c == cell.Ch;
    } else if (cell.Op == NoCase) {
      match = LowerCase(c) == cell.Ch;
    } else {
      match = Apply(cell, c);
    }
    if (match) {
      if (cell.K != 0) {
        if (acceptCount_ == kAcceptEntries) RangeError();
        accept_[acceptCount_++] = AcceptEntry{cell.K, r.Pos, r.NextChar};
      }
      if (cell.Nha == 0) {
        result = cell.K;
        break;
      }
      if (level == kPathLevels - 1) RangeError();
      path_[level + 1].cell = &Cell(cell.Nha);
      ++level;
      path_[level].saved = r.Pos;
    } else if (cell.Nva != 0) {
      path_[level].cell = &Cell(cell.Nva);
      r.NextChar = true;  // what the repeated Chx would leave
      sameChar = true;
    } else {
      // Back up.
      // note [restored position]
      // The position saved for level n is where the reader stood when level n was entered:
      // on the last character that the cell at level n - 1 read (the matched character, the
      // second character of an escape pair, or the character that ended a run). Backing up
      // puts the reader back there and the alternative of the cell at level n - 1 reads that
      // same character again (NextChar false), not the character where that cell began. When
      // no alternative is left at all, the characters up to that position count as consumed
      // and form the text of the kundef token, so the next call resumes behind them. Generated
      // units behave the same way, so this must not be "improved".
      while (level > 0) {
        r.Pos = path_[level].saved;
        --level;
        if (path_[level].cell->Nva != 0) break;
      }
      const TICell& current = *path_[level].cell;
      if (current.Nva != 0) {
        path_[level].cell = &Cell(current.Nva);
        r.NextChar = false;
      } else {
        result = kundef;
        r.NextChar = true;
        break;
      }
    }
  }

  if (acceptCount_ > 0) result = ChooseAcceptPoint();  // see note [accept point]
  TakeKeyText(tokenStart_.CurCol);
  LastKey = result;

  // Once the end-marker character is consumed there is nothing left to read.
  const auto& lines = r.SourceLines();
  if (r.NextChar && r.Pos.CurCol >= 1 && static_cast<size_t>(r.Pos.CurLine) + 1 == lines.size() &&
      lines.back().size() == 1 && static_cast<uint8_t>(lines.back()[0]) == kEndMarkerChar) {
    atEnd_ = true;
  }
  return result;
}

// note [accept point]
// The walk records every matched cell that carries a key, in the order met, including
// cells on paths that it later abandons. The choice favours the last recorded entry, not the
// longest: starting there, it moves back over the entries directly before it as long as they
// end at the same column, and takes the earliest so reached. A keyword's last letter is
// recorded before the identifier cell that goes on from it, so among the entries ending at
// the same place the keyword wins; an abandoned longer path loses to whatever was recorded
// after it. Only columns are compared, never lines: generated units carry the same rule and
// must keep producing the same tokens.
uint8_t ScanEngine::ChooseAcceptPoint() {
  auto endColumn = [](const AcceptEntry& e) {
    return e.nextChar ? e.pos.CurCol : e.pos.CurCol - 1;
  };
  int i = acceptCount_ - 1;
  const int32_t end = endColumn(accept_[i]);
  while (i > 0 && endColumn(accept_[i - 1]) == end) --i;
  reader_.Pos = accept_[i].pos;
  reader_.NextChar = accept_[i].nextChar;
  return accept_[i].key;
}

// The token's characters are taken from the line the reader now stands on, from the start
// column to the end column; a token that spans a line end keeps only its last line's part.
void ScanEngine::TakeKeyText(int32_t tokenStart) {
  const SourcePos& pos = reader_.Pos;
  const int32_t endCol = reader_.NextChar ? pos.CurCol : pos.CurCol - 1;
  if (endCol < tokenStart) return;
  const std::string& line = reader_.SourceLines()[static_cast<size_t>(pos.CurLine)];
  keyText_.assign(line, static_cast<size_t>(tokenStart - 1),
                  static_cast<size_t>(endCol - tokenStart + 1));
}

}  // namespace lexgen
