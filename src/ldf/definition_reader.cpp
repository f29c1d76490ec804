#include "ldf/definition_reader.h"

#include "base/lower_case.h"
#include "base/name_suggestion.h"
#include "base/run_error.h"
#include "ldf/definition_tables.h"
#include "pascal/str_op.h"
#include "source/person_line.h"

namespace lexgen {

namespace {

// Set letters run from 'A' (code 65) to code 255.
constexpr int32_t kMaxSets = 191;
// A Block cell names its closing text with its 8-bit character.
constexpr size_t kMaxClosings = 256;

const char* const kSkipSetShownName = "SkipSet";  // the skip set's setName
const char* const kSkipSetName = "skipset";

// A set operation seen as its three properties; the modifiers each add one of them.
struct SetShape {
  bool more = false;   // one or more units instead of exactly one
  char escape = 0;     // 0, 'D' (doubled escape character) or 'X' (escape prefix)
  bool empty = false;  // the use may take nothing
};

uint8_t OpOfShape(const SetShape& s) {
  //                       none    D       X
  static const uint8_t single[2][3] = {{SSet, SDSet, SXSet}, {SESet, SDESet, SXESet}};
  static const uint8_t multi[2][3] = {{MSet, MDSet, MXSet}, {MESet, MDESet, MXESet}};
  const int e = s.escape == 'D' ? 1 : s.escape == 'X' ? 2 : 0;
  return s.more ? multi[s.empty][e] : single[s.empty][e];
}

// The text between the outer quotes of a quoted token, each doubled quote taken as one.
std::string QuotedText(const std::string& token, char quote) {
  std::string text;
  if (token.size() < 2) return text;
  for (size_t i = 1; i + 1 < token.size(); ++i) {
    text += token[i];
    if (token[i] == quote && i + 2 < token.size() && token[i + 1] == quote) ++i;
  }
  return text;
}

// The character x of "double(x)", "control(x)", "pred(x)", "succ(x)": the last but one.
uint8_t ParenthesizedChar(const std::string& token) {
  return token.size() >= 2 ? static_cast<uint8_t>(token[token.size() - 2]) : 0;
}

bool IsOneLetterName(const std::string& text) {
  if (text.size() != 1) return false;
  const char c = text[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// An empty quoted text ('' or "") is no token of the definition language: it reads as two
// undefined quote characters.
bool EmptyQuotedText(const ScanEngine& scanner, uint8_t key, const std::string& text) {
  if (key != kDefUndef || text.size() != 1 || (text[0] != '\'' && text[0] != '"')) return false;
  const SourceReader& reader = scanner.Reader();
  const std::string& line = reader.SourceLines()[static_cast<size_t>(reader.cursor.line)];
  const auto next = static_cast<size_t>(reader.cursor.col);
  return next < line.size() && line[next] == text[0];
}

bool WhereUnknown(const SourceLocation& where) {
  return where.file.empty() && where.line == 0;
}

bool IsDefinitionWord(uint8_t key) {
  return key == kSet || key == kKeyword || key == kAppend;
}

}  // namespace

DefinitionReader::DefinitionReader(DefinitionState& state, Diagnostics& diagnostics)
    : state_(state), diagnostics_(diagnostics), scanner_(DefinitionLanguageTables(), nullptr) {}

void DefinitionReader::ParseDefinitionFile(const std::string& fileName) {
  fileName_ = fileName;
  try {
    scanner_.LoadSource(fileName);
  } catch (RunError& error) {
    if (error.Where().file.empty()) error.SetWhere(SourceLocation{fileName, 0, 0});
    throw;
  }
  ParseLoaded();
}

void DefinitionReader::ParseDefinitionText(std::string_view text, const std::string& fileName) {
  fileName_ = fileName;
  scanner_.LoadText(text, fileName);
  ParseLoaded();
}

void DefinitionReader::ParseLoaded() {
  endOfFile_ = false;
  nextDefinition_ = 0;
  try {
    uint8_t key = NextToken();
    for (;;) {
      nextDefinition_ = 0;
      if (key == kSet) {
        ReadSetDefinition();
      } else if (key == kKeyword) {
        ReadTokenDefinition(TokenDefinitionMode::kKeyword);
        state_.propagator.AfterKeywordDefinition(*state_.root);
      } else if (key == kAppend) {
        ReadTokenDefinition(TokenDefinitionMode::kAppend);
      } else if (key != kEndMarker) {
        WarnIgnored(key, DefinitionPart::kBetween);
      }
      if (key == kEndMarker || endOfFile_) break;
      // A definition that ran into the next one leaves its word to be read here.
      key = nextDefinition_ != 0 ? nextDefinition_ : NextToken();
    }
    WarnAboutLostPatterns();
  } catch (RunError& error) {
    // Errors raised below the readers (an overflow, a walk too deep) know no place: they
    // belong to the token read last.
    if (WhereUnknown(error.Where())) error.SetWhere(Here());
    throw;
  }
}

uint8_t DefinitionReader::NextToken() {
  previousStart_ = scanner_.TokenStartPos();
  previousLength_ = scanner_.KeyText().size();
  return scanner_.NextKey();
}

SourceLocation DefinitionReader::Here() const {
  return LocationOf(scanner_.TokenStartPos());
}

// The place of a token read earlier, from where it starts in the reader. Token definitions
// keep only that until a message needs the place: a large keyword set has a hundred thousand.
SourceLocation DefinitionReader::LocationOf(SourcePos start) const {
  const std::vector<std::string>& entries = scanner_.Reader().SourceLines();
  SourceLocation where = scanner_.Reader().Locate(start.line, start.col);
  where.file = fileName_;
  if (start.line >= 0 && static_cast<size_t>(start.line) < entries.size()) {
    ShowLineAround(
        where, PersonLineAround(entries[static_cast<size_t>(start.line)], start.col, where.col));
  }
  return where;
}

// Just after the token before the current one: where a missing ";" belongs. Tokens never
// span lines, so that place is on the token's own line.
SourceLocation DefinitionReader::EndOfPreviousToken() const {
  const SourceReader& reader = scanner_.Reader();
  const int32_t col = previousStart_.col + static_cast<int32_t>(previousLength_);
  SourceLocation where = reader.Locate(previousStart_.line, col);
  where.file = fileName_;
  const std::vector<std::string>& entries = reader.SourceLines();
  if (previousStart_.line >= 0 && static_cast<size_t>(previousStart_.line) < entries.size()) {
    ShowLineAround(
        where, PersonLineAround(entries[static_cast<size_t>(previousStart_.line)], col, where.col));
  }
  return where;
}

char DefinitionReader::CharNearToken(int32_t offset) const {
  const SourcePos start = scanner_.TokenStartPos();
  const std::string_view entry = scanner_.Reader().Entry(static_cast<size_t>(start.line));
  const int64_t at = int64_t{start.col} - 1 + offset;
  if (at < 0 || static_cast<size_t>(at) >= entry.size()) return '\0';
  const char c = entry[static_cast<size_t>(at)];
  return c == '\n' ? '\0' : c;
}

std::string_view DefinitionReader::RestOfLine() const {
  const SourcePos start = scanner_.TokenStartPos();
  std::string_view entry = scanner_.Reader().Entry(static_cast<size_t>(start.line));
  const size_t from = static_cast<size_t>(start.col - 1) + scanner_.KeyText().size();
  if (from >= entry.size()) return {};
  entry.remove_prefix(from);
  return entry.substr(0, std::min(entry.find('\n'), kShownLineWidth));
}

bool DefinitionReader::ReadAsArrow(uint8_t key, const std::string& text, bool arrow) {
  if (arrow || key != kDefUndef || text != "=") return false;
  diagnostics_.Error(Here(), "Expected \"=>\" before the name, not \"=\"");
  return true;
}

void DefinitionReader::Fail(const std::string& text, const SourceLocation& where) const {
  throw RunError(text, where);
}

bool DefinitionReader::EndsDefinition(uint8_t key, std::string_view kind, const std::string& name) {
  if (key == kSemicolon) return true;
  if (key != kEndMarker && !IsDefinitionWord(key)) return false;
  const std::string text = "Missing \";\" at the end of the " + std::string(kind) + " definition" +
                           (name.empty() ? "" : " \"" + name + "\"");
  if (key == kEndMarker) {
    // The last definition of a file is complete without it.
    diagnostics_.Warning(EndOfPreviousToken(), text);
    endOfFile_ = true;
  } else {
    diagnostics_.Error(EndOfPreviousToken(), text);
    nextDefinition_ = key;
  }
  return true;
}

void DefinitionReader::WarnIgnored(uint8_t key, DefinitionPart part) {
  const std::string& text = scanner_.KeyText();
  if (IgnoredSilently(key, text, part)) return;
  const std::string_view rest = RestOfLine();
  // "--" at the end of a line is no comment token, but it is an empty comment all the same.
  if (text == "-" && (rest.starts_with('-') || CharNearToken(-1) == '-')) return;
  diagnostics_.Warning(Here(), UnexpectedToken(key, text, rest, part));
}

// "#" and digits: a character code from 0 to 255. A larger one is an error at its place;
// the reading goes on with its low byte.
uint8_t DefinitionReader::CharCode(const std::string& text) {
  uint32_t value = 0;
  bool tooLarge = false;
  for (size_t i = 1; i < text.size(); ++i) {
    value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    if (value > 255) {
      tooLarge = true;
      value %= 256;
    }
  }
  if (tooLarge) diagnostics_.Error(Here(), "Character code out of range (0..255): " + text);
  return static_cast<uint8_t>(value);
}

int32_t DefinitionReader::AddName(const std::string& lowerName, const SourceLocation& where) {
  const int32_t index = state_.symbols.keyNames.Add(lowerName);
  state_.nameLocations.resize(static_cast<size_t>(index) + 1);
  state_.nameLocations[static_cast<size_t>(index)] = where;
  return index;
}

void DefinitionReader::ReadSetDefinition() {
  SymbolTable& symbols = state_.symbols;
  const SourceLocation start = Here();
  // A set that cannot be kept is read to its end all the same, for the errors after it.
  bool dropped = false;
  if (state_.tokenDefinitionSeen) {
    diagnostics_.Error(start, "Set definition after the first keyword or append definition");
    dropped = true;
  } else if (symbols.setCount >= kMaxSets) {
    diagnostics_.Error(start, "Too many sets (at most 191)");
    dropped = true;
  }

  auto record = std::make_shared<SymbolEntry>();
  record->kind = SymbolKind::kSet;

  SetShape shape;
  uint8_t escape = 0;
  uint8_t lower = 0;
  uint8_t upper = 0;
  bool pending = false;
  bool range = false;
  bool arrow = false;
  std::string name;  // the one name this definition gives, as written ("skip" for the skip set)
  std::string escapeText;     // the modifier that set the escape character
  SourceLocation itemWhere;   // the first bound of the pending item
  bool misspeltCall = false;  // "succ('a')": its "(" and ")" are not reported again

  auto storeBound = [&](uint8_t c) {
    if (!pending) itemWhere = Here();
    (range ? upper : lower) = c;
    pending = true;
  };
  auto addPendingItem = [&]() {
    if (pending) {
      if (range) {
        if (lower > upper) {
          diagnostics_.Warning(itemWhere, "Empty range " + CharLiteral(lower) + ".." +
                                              CharLiteral(upper) +
                                              ": no character lies between its bounds");
        }
        record->members.AddRange(lower, upper);
      } else {
        record->members.Add(lower);
      }
    }
    range = false;
    pending = false;
  };
  // Each definition adds exactly one new name, so that names and records stay in step: the
  // name is added with the record, at the end. A name refused drops the set.
  std::string lowerName;
  SourceLocation nameWhere;
  auto claimName = [&](const std::string& written, const std::string& lower) {
    const SourceLocation where = Here();
    std::string refused;
    if (!name.empty()) {
      refused =
          (name == "skip") != (written == "skip")
              ? "The skip set cannot have a name as well: " + (name == "skip" ? written : name)
              : "A set can have only one name: " + written;
    } else if (const int32_t found = symbols.keyNames.IndexOf(lower); found >= 0) {
      const bool skipSetAgain =
          written == "skip" && static_cast<size_t>(found) < symbols.entries.size() &&
          symbols.entries[static_cast<size_t>(found)]->opLetter == kSkipSetOpLetter;
      refused = skipSetAgain ? std::string("Skip set already defined")
                             : "Name already defined: " + (written == "skip" ? lower : written);
    }
    if (!refused.empty()) {
      diagnostics_.Error(where, refused);
      dropped = true;
      if (!name.empty()) return;
    }
    name = written;
    lowerName = lower;
    nameWhere = where;
  };

  for (;;) {
    const uint8_t key = NextToken();
    const std::string& text = scanner_.KeyText();
    if (EndsDefinition(key, "set", name)) {
      if (name.empty() && !dropped) {
        diagnostics_.Error(Here(), "Set without a name (\"=> name\" or \"=> skip\")");
      }
      if (name.empty()) dropped = true;
      break;
    }
    if (ReadAsArrow(key, text, arrow)) {
      arrow = true;
      continue;
    }
    switch (key) {
      case kSingle:
        break;
      case kMore:
        shape.more = true;
        break;
      case kEmpty:
        shape.empty = true;
        break;
      case kDouble:
      case kControl: {
        // A set has one escape character, doubled or as a prefix: a second modifier that
        // says otherwise is refused, and the first holds.
        const char kind = key == kDouble ? 'D' : 'X';
        const uint8_t c = ParenthesizedChar(text);
        if (shape.escape == 0) {
          shape.escape = kind;
          escape = c;
          escapeText = text;
        } else if (shape.escape != kind || escape != c) {
          diagnostics_.Error(
              Here(), "A set can have only one escape modifier: " + text + " after " + escapeText);
        }
        break;
      }
      case kPred:
      case kSucc: {
        const uint8_t c = ParenthesizedChar(text);
        if (c == (key == kPred ? 0 : 255)) {
          diagnostics_.Error(Here(), kIntegerOverflow);
          break;
        }
        storeBound(static_cast<uint8_t>(key == kPred ? c - 1 : c + 1));
        break;
      }
      case kCharLiteral:
        storeBound(text.size() >= 2 ? static_cast<uint8_t>(text[1]) : 0);
        break;
      case kCharCode:
        storeBound(CharCode(text));
        break;
      case kDotDot:
        range = true;
        break;
      case kComma:
        addPendingItem();
        break;
      case kSkip:
        claimName("skip", kSkipSetName);
        record->setName = kSkipSetShownName;
        break;
      case kArrow:
        arrow = true;
        break;
      case kIdentifier:
        record->setName = text;
        if (arrow) {
          claimName(text, LowerCase(text));
        } else {
          // Before "=>" an identifier only sets the name shown: most likely a misspelt word.
          WarnIgnored(key, DefinitionPart::kSet);
          misspeltCall = CharNearToken(static_cast<int32_t>(text.size())) == '(';
        }
        break;
      case kDefUndef:
        // A single letter is no identifier for the scanner; as a name it would be lost.
        if (arrow && IsOneLetterName(text)) {
          diagnostics_.Error(Here(), "A set name needs at least two characters: " + text);
          dropped = true;
          break;
        }
        if (!(misspeltCall && text == "(")) WarnIgnored(key, DefinitionPart::kSet);
        break;
      case kCloseParen:
        if (!misspeltCall) WarnIgnored(key, DefinitionPart::kSet);
        misspeltCall = false;
        break;
      default:
        WarnIgnored(key, DefinitionPart::kSet);
        break;
    }
  }

  addPendingItem();
  if (dropped) return;
  ++symbols.setCount;
  AddName(lowerName, nameWhere);
  record->image = SetLiteral(record->members);
  const uint8_t op = OpOfShape(shape);
  record->opLetter = record->setName == kSkipSetShownName ? kSkipSetOpLetter
                                                          : static_cast<uint8_t>(kOpLetters[op]);
  record->letter = static_cast<uint8_t>((65 + symbols.entries.size()) % 256);
  symbols.escapeChars[record->letter] = HasEscape(op) ? escape : 0;
  symbols.entries.push_back(std::move(record));
}

// The characters of a text token and their letter-case rule: 'x' and 'text' match any case
// (kept as written; the pattern tree lowers them), "text" and #n exactly.
ClosingText DefinitionReader::ClosingTextOf(uint8_t key, const std::string& text) {
  if (key == kCharLiteral) return {text.substr(1, 1), false};
  if (key == kTextLiteral) return {QuotedText(text, '\''), false};
  if (key == kQuotedText) return {QuotedText(text, '"'), true};
  return {std::string(1, static_cast<char>(CharCode(text))), true};
}

int32_t DefinitionReader::ClosingIndex(ClosingText closing) {
  if (!closing.exact) closing.text = LowerCase(closing.text);
  std::vector<ClosingText>& closings = state_.closings;
  for (size_t i = 0; i < closings.size(); ++i) {
    if (closings[i] == closing) return static_cast<int32_t>(i);
  }
  if (closings.size() == kMaxClosings) {
    diagnostics_.Error(Here(), "Too many different closing texts (at most 256)");
    return -1;
  }
  closings.push_back(std::move(closing));
  return static_cast<int32_t>(closings.size() - 1);
}

void DefinitionReader::ReadTokenDefinition(TokenDefinitionMode mode) {
  SymbolTable& symbols = state_.symbols;
  const SourcePos start = scanner_.TokenStartPos();
  state_.tokenDefinitionSeen = true;

  auto record = std::make_shared<SymbolEntry>();
  record->kind = SymbolKind::kToken;
  bool arrow = false;
  int32_t keyIndex = 0;
  bool named = false;       // an identifier followed "=>"
  bool declared = false;    // an append definition declared a name before "=>"
  int32_t newKeyNames = 0;  // names added after "=>"; each gets the record when it ends
  std::string shownName;    // the name that messages give the definition, as written
  // Where the key is named, else its "=>", else the definition; made into a location only
  // for a message.
  SourcePos keyStart = start;
  const DefinitionPart part =
      mode == TokenDefinitionMode::kKeyword ? DefinitionPart::kKeyword : DefinitionPart::kAppend;

  auto append = [&](std::string_view chars, char letter) {
    record->image += chars;
    record->opLetters.append(chars.size(), letter);
  };
  // A block: texts, "..", a closing text. ".." may follow a text; a closing text must follow.
  bool afterText = false;
  bool dotDot = false;
  bool broken = false;  // an error in the pattern: the definition is read on but not stored
  uint8_t held = 0;     // a token read ahead, to be taken next; 0: none

  for (;;) {
    const uint8_t key = held != 0 ? held : NextToken();
    held = 0;
    const std::string& text = scanner_.KeyText();
    const bool isText =
        key == kCharLiteral || key == kTextLiteral || key == kQuotedText || key == kCharCode;
    if (dotDot) {
      dotDot = false;
      afterText = false;
      if (EmptyQuotedText(scanner_, key, text)) {
        // The second quote opens a text that runs on to the next quote, wherever that is:
        // the rest of the line cannot be read, and the reading goes on at the next line.
        const int32_t line = Here().line;
        diagnostics_.Error(Here(), "The closing text of a block cannot be empty");
        broken = true;
        do {
          held = NextToken();
        } while (held != kEndMarker && Here().line == line);
        if (held == kEndMarker) endOfFile_ = true;
        if (held == kEndMarker || IsDefinitionWord(held)) {
          nextDefinition_ = held;
          break;
        }
        continue;
      }
      if (isText) {
        ClosingText closing = ClosingTextOf(key, text);
        if (closing.text.empty()) {
          diagnostics_.Error(Here(), "The closing text of a block cannot be empty");
          broken = true;
          continue;
        }
        WarnAboutRangeBlock(record->image, closing.text, start);
        const int32_t index = ClosingIndex(std::move(closing));
        if (index < 0) {
          broken = true;
        } else {
          append(std::string(1, static_cast<char>(index)), kOpLetters[Block]);
        }
        continue;
      }
      // The token after ".." is read as it would be anywhere else.
      diagnostics_.Error(Here(), "A block needs a closing text after \"..\"");
      broken = true;
    }
    if (ReadAsArrow(key, text, arrow)) {
      arrow = true;
      keyStart = scanner_.TokenStartPos();
      continue;
    }
    if (EndsDefinition(key, mode == TokenDefinitionMode::kKeyword ? "keyword" : "append",
                       shownName)) {
      break;
    }
    if (isText) {
      const ClosingText part = ClosingTextOf(key, text);
      append(part.text, part.exact ? kOpLetters[UseCase] : kOpLetters[NoCase]);
      afterText = true;
    } else if (key == kDotDot) {
      if (afterText) {
        dotDot = true;
      } else {
        diagnostics_.Error(Here(), "A block needs an opening text before \"..\"");
        broken = true;
      }
    } else if (key == kArrow) {
      arrow = true;
      keyStart = scanner_.TokenStartPos();
    } else if (key == kIdentifier) {
      afterText = false;
      const std::string lowerName = LowerCase(text);
      const int32_t found = symbols.keyNames.IndexOf(lowerName);
      if (arrow) {
        keyStart = scanner_.TokenStartPos();
        named = true;
        shownName = text;
        if (found >= 0) {
          keyIndex = found;
        } else {
          keyIndex = AddName(lowerName, LocationOf(keyStart));
          ++newKeyNames;
        }
      } else if (mode == TokenDefinitionMode::kAppend) {
        declared = true;
        if (shownName.empty()) shownName = text;
        if (found >= 0) {
          keyIndex = found;
        } else {
          keyIndex = AddName(lowerName, Here());
          symbols.entries.push_back(record);
        }
      } else if (found < 0 || static_cast<size_t>(found) >= symbols.entries.size()) {
        std::vector<std::string> names;
        names.reserve(static_cast<size_t>(symbols.keyNames.Count()));
        for (int32_t i = 0; i < symbols.keyNames.Count(); ++i) {
          names.push_back(symbols.keyNames[i]);
        }
        const std::string close = ClosestName(text, names);
        diagnostics_.Error(Here(), "Undefined Keyword or identifier: " + text +
                                       (close.empty() ? "" : "; did you mean '" + close + "'?"));
      } else {
        const SymbolEntry& referenced = *symbols.entries[static_cast<size_t>(found)];
        if (referenced.kind == SymbolKind::kSet) {
          record->image += static_cast<char>(referenced.letter);
          record->opLetters += static_cast<char>(referenced.opLetter);
        } else {
          record->image += referenced.image;
          record->opLetters += referenced.opLetters;
        }
      }
    } else if (key == kDefUndef && arrow && IsOneLetterName(text)) {
      // Not an identifier, so not a name: the pattern goes to the key at keyIndex.
      diagnostics_.Warning(Here(), "A key name needs at least two characters: " + text);
    } else {
      WarnIgnored(key, part);
    }
  }

  if (!arrow) return;
  record->opLetter = kTokenOpLetter;
  record->letter = kTokenLetter;
  for (int32_t i = 0; i < newKeyNames; ++i) symbols.entries.push_back(record);

  // A token under a set's name would make that set a key; only the skip set's entry may
  // take tokens, which are then written as kundef.
  if (keyIndex < symbols.keyNames.Count() &&
      static_cast<size_t>(keyIndex) < symbols.entries.size() &&
      symbols.entries[static_cast<size_t>(keyIndex)]->kind == SymbolKind::kSet &&
      symbols.keyNames[keyIndex] != kSkipSetName) {
    diagnostics_.Error(LocationOf(keyStart),
                       "A token cannot take the name of a set: " + symbols.keyNames[keyIndex] +
                           (named ? "" : " (no key name after \"=>\")"));
    return;
  }
  if (record->image.empty() || broken) return;
  if (!named && !declared) {
    // The pattern goes to the name at position 0, or nowhere when there is none.
    if (keyIndex >= symbols.keyNames.Count()) {
      diagnostics_.Error(LocationOf(keyStart), "No key name after \"=>\"");
      return;
    }
    diagnostics_.Warning(LocationOf(keyStart),
                         "No key name after \"=>\": the pattern is stored under \"" +
                             symbols.keyNames[keyIndex] + "\"");
  }
  StorePattern(*record, keyIndex, start);
}

// A block from one letter to another (or digit to digit) is nearly always meant as the
// range of a set: 'a'..'z' matches from an "a" to the first "z" after it.
void DefinitionReader::WarnAboutRangeBlock(const std::string& opening, const std::string& closing,
                                           SourcePos start) {
  if (opening.size() != 1 || closing.size() != 1) return;
  auto kind = [](char c) {
    return c >= '0' && c <= '9' ? 1 : (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? 2 : 0;
  };
  const char from = opening[0];
  const char to = closing[0];
  if (kind(from) == 0 || kind(from) != kind(to) || from >= to) return;
  const std::string range =
      CharLiteral(static_cast<uint8_t>(from)) + ".." + CharLiteral(static_cast<uint8_t>(to));
  diagnostics_.Warning(LocationOf(start),
                       "The block " + range + " matches from " +
                           CharLiteral(static_cast<uint8_t>(from)) + " to the first " +
                           CharLiteral(static_cast<uint8_t>(to)) +
                           " after it; for one character of the range, define a set (set " + range +
                           " => name;) and use its name");
}

// A pattern taken over by a later definition of another key is lost to its key; the key is
// never returned only when it lost every pattern, which is known at the end of the file.
void DefinitionReader::WarnAboutLostPatterns() {
  const SymbolTable& symbols = state_.symbols;
  for (const LostPattern& lost : lostPatterns_) {
    const std::string earlier = symbols.keyNames[lost.keyIndex];
    const std::string later = symbols.keyNames[lost.laterKeyIndex];
    const SourceLocation where = LocationOf(lost.laterStart);
    const auto kept = patternCounts_.find(lost.keyIndex);
    const std::string reason = ": the later definition of " + later + " on line " +
                               std::to_string(where.line) + " has the same pattern";
    diagnostics_.Warning(
        LocationOf(lost.start),
        kept != patternCounts_.end() && kept->second > 0
            ? "This pattern of token " + earlier + " is never returned as " + earlier + reason
            : "Token " + earlier + " can never be returned" + reason);
    diagnostics_.Note(where, "the later definition of " + later);
  }
  lostPatterns_.clear();
}

// note [pattern origins]
// Two patterns match the same texts when they have the same elements (a NoCase character in
// lower case), and then they end at the same node of the tree: a node is reached by exactly
// one sequence of elements. (The operation letters of token definitions give distinct
// operations; the one letter that would share Nop with kSkipSetOpLetter is never written.)
// So the node stands for the pattern's text, and the definition is kept as the place where
// it starts, made into a location only for a message.
void DefinitionReader::StorePattern(const SymbolEntry& record, int32_t keyIndex, SourcePos start) {
  const PatternNode* end =
      state_.propagator.Insert(*state_.root, record.image, record.opLetters, keyIndex);
  // The end-marker token: only a pattern made of #26 alone (a later one replaces its key).
  if (record.image == "\x1A" &&
      (record.opLetters[0] == kOpLetters[UseCase] || record.opLetters[0] == kOpLetters[NoCase]))
    state_.endMarkerKey = keyIndex;

  // The same pattern stored again under another key takes it over: the earlier token can
  // never be returned.
  const auto [origin, isNew] = patternOrigins_.try_emplace(end, PatternOrigin{keyIndex, start});
  if (isNew) {
    ++patternCounts_[keyIndex];
    return;
  }
  if (origin->second.keyIndex != keyIndex) {
    lostPatterns_.push_back({origin->second.keyIndex, origin->second.start, keyIndex, start});
    --patternCounts_[origin->second.keyIndex];
    ++patternCounts_[keyIndex];
  }
  origin->second = {keyIndex, start};
}

}  // namespace lexgen
