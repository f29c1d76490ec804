#include "template/template_expander.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "base/file_replacement.h"
#include "base/run_error.h"

namespace lexgen {

namespace {

// "text: reason", the reason from the system's error number (EIO when none was set).
std::string WithReason(const std::string& text, int error) {
  return text + ": " + std::strerror(error != 0 ? error : EIO);
}

// Positions and lengths are int32_t, so a longer text ends the run here instead of wrapping to a
// negative length.
int32_t Length(const std::string& text) {
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw RunError(kIntegerOverflow);
  }
  return static_cast<int32_t>(text.size());
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsKeyStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsKeyChar(char c) {
  return IsKeyStart(c) || IsDigit(c);
}

// Lines end at CR LF, LF or CR; LF followed by CR is two line ends, and a line end at the
// very end of the text does not start another line.
std::vector<std::string> SplitIntoLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF is taken as one line end by stepping over the LF. "a\r\nb\n\rc" gives "a", "b", "" and
    // "c": the LF after b ends one line, and the CR after it ends an empty one.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A text that ends with a line end leaves start at its size, so nothing is added. An empty text
  // gives no lines at all, which Expand refuses.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

void TemplateExpander::LoadTemplate() {
  lines_.clear();
  std::error_code ec;
  // Opening a directory as a stream can succeed on some systems, so it is refused by name first.
  // With the error code overload a missing path does not throw here; it reaches the open below and
  // gets its reason there.
  if (std::filesystem::is_directory(inputFileName, ec)) {
    throw RunError(WithReason("Cannot open file " + inputFileName, EISDIR));
  }
  // Clears what earlier calls left, so that a failure without a reason of its own is reported as
  // EIO by WithReason and not with a stale one.
  errno = 0;
  std::ifstream in(inputFileName, std::ios::binary);
  if (!in) throw RunError(WithReason("Cannot open file " + inputFileName, errno));
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw RunError(WithReason("Cannot open file " + inputFileName, errno));
  lines_ = SplitIntoLines(text);
}

void TemplateExpander::Expand() {
  if (lines_.empty()) throw RunError(ListIndexOutOfBounds(0));
  lineIndex_ = 0;
  cursorPos_ = 0;
  bool copying = true;
  int32_t openBlockNumber = 0;
  std::string openBlockName;
  SetCurrentLine();
  SplitMarker(placeholder, keyMarker, placeholderPrefix_, placeholderSuffix_);
  SplitMarker(blockBegin, keyMarker, blockBeginPrefix_, blockBeginSuffix_);
  SplitMarker(blockEnd, keyMarker, blockEndPrefix_, blockEndSuffix_);
  lineLength_ = Length(line_);
  std::string keyText;

  for (;;) {
    ++cursorPos_;
    if (cursorPos_ > lineLength_) {  // the line is done: move on to the next one
      StoreLine();
      ++lineIndex_;
      cursorPos_ = 1;
      if (lineIndex_ == static_cast<int32_t>(lines_.size())) return;
      // An empty line is passed over, but it becomes the current line all the same, so
      // that storing it back keeps it empty.
      SetCurrentLine();
      if (lineLength_ == 0) {
        if (!copying && dropEmptyLinesOfDroppedBlocks) line_.assign(1, kRemovalMark);
        continue;
      }
    }

    int32_t after = 0;
    const OpeningKind kind = MatchOpening(after);
    bool placeholder = kind != kNone && ReadKey(after, keyText);
    if (placeholder) {
      const std::string& suffix = kind == kReplacement    ? placeholderSuffix_
                                  : kind == kBlockOpening ? blockBeginSuffix_
                                                          : blockEndSuffix_;
      after = MatchText(suffix, after);
      placeholder = after != 0;
    }
    if (!placeholder) {  // ordinary text
      if (!copying) line_[static_cast<size_t>(cursorPos_ - 1)] = kRemovalMark;
      continue;
    }

    matchLength_ = after - cursorPos_;
    switch (kind) {
      case kReplacement:
        if (!copying) {
          MarkRemoved(after);
        } else if (keyKind == KeyKind::kNumber ? bool(onNumberPlaceholder)
                                               : bool(onNamePlaceholder)) {
          // The handler answers through Replace or ReplaceByLines, which move the cursor
          // past the inserted text; without an answer the placeholder stays as text.
          replacePending_ = true;
          try {
            if (keyKind == KeyKind::kNumber) {
              onNumberPlaceholder(readNumber_, lineIndex_, cursorPos_, line_);
            } else {
              onNamePlaceholder(keyText, lineIndex_, cursorPos_, line_);
            }
          } catch (...) {
            replacePending_ = false;
            throw;
          }
          replacePending_ = false;
        }
        break;
      case kBlockOpening:
        // A block opened inside dropped text is not evaluated.
        if (copying) {
          if (keyKind == KeyKind::kNumber) {
            openBlockNumber = readNumber_;
            if (onNumberBlock) onNumberBlock(readNumber_, copying);
          } else {
            openBlockName = keyText;
            if (onNameBlock) onNameBlock(keyText, copying);
          }
        }
        MarkRemoved(after);
        break;
      case kBlockClosing:
        MarkRemoved(after);
        // Only the closing of the last block opened while copying turns copying back on.
        if (keyKind == KeyKind::kNumber ? readNumber_ == openBlockNumber
                                        : keyText == openBlockName) {
          copying = true;
        }
        break;
      case kNone:
        break;
    }
  }
}

namespace {

// The lines as the text of a file, each ended by CR LF.
std::string JoinedLines(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string contents;
  contents.reserve(size);
  for (const std::string& line : lines) {
    contents += line;
    contents += "\r\n";
  }
  return contents;
}

}  // namespace

void TemplateExpander::DropMarks() {
  size_t kept = 0;
  for (std::string& line : lines_) {
    if (line.find(kRemovalMark) != std::string::npos) {
      std::erase(line, kRemovalMark);
      if (line.empty()) continue;  // a wholly marked line goes; blank lines always survive
    }
    // The lines are compacted in place. Until the first line is dropped, source and target are the
    // same string, and moving a string onto itself would leave its contents unspecified.
    if (&line != &lines_[kept]) lines_[kept] = std::move(line);
    ++kept;
  }
  lines_.resize(kept);
}

void TemplateExpander::SaveResult() {
  // This changes the working lines before the file is written, so the marks are gone even if the
  // writing fails.
  DropMarks();
  // See note [saving without loss] in file_replacement.cpp.
  ReplaceFile(outputFileName, JoinedLines(lines_));
}

namespace {

// Appends a working line as DropMarks leaves it, ended by CR LF; a wholly marked line goes.
void AppendResultLine(std::string& contents, const std::string& line) {
  if (line.find(TemplateExpander::kRemovalMark) == std::string::npos) {  // blank lines survive
    contents += line;
    contents += "\r\n";
    return;
  }
  std::string kept = line;
  std::erase(kept, TemplateExpander::kRemovalMark);
  if (kept.empty()) return;
  contents += kept;
  contents += "\r\n";
}

size_t ResultSizeBound(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  return size;
}

}  // namespace

std::string TemplateExpander::TakeResultText() {
  std::string contents;
  contents.reserve(ResultSizeBound(lines_));
  for (std::string& line : lines_) {
    AppendResultLine(contents, line);
    std::string().swap(line);  // freed while it is still in the cache
  }
  lines_.clear();
  return contents;
}

// Leaves the stored lines as they are, but overwrites the current line, the split markers and the
// cursor, so it must not be called from a handler while Expand runs. A numeric key that is too
// large throws here just as it does there.
std::vector<Placeholder> TemplateExpander::FindPlaceholders() {
  SplitMarker(placeholder, keyMarker, placeholderPrefix_, placeholderSuffix_);
  SplitMarker(blockBegin, keyMarker, blockBeginPrefix_, blockBeginSuffix_);
  SplitMarker(blockEnd, keyMarker, blockEndPrefix_, blockEndSuffix_);
  std::vector<Placeholder> found;
  std::string keyText;
  for (lineIndex_ = 0; lineIndex_ < static_cast<int32_t>(lines_.size()); ++lineIndex_) {
    SetCurrentLine();
    for (cursorPos_ = 1; cursorPos_ <= lineLength_; ++cursorPos_) {
      int32_t after = 0;
      const OpeningKind kind = MatchOpening(after);
      if (kind == kNone || !ReadKey(after, keyText)) continue;
      const std::string& suffix = kind == kReplacement    ? placeholderSuffix_
                                  : kind == kBlockOpening ? blockBeginSuffix_
                                                          : blockEndSuffix_;
      after = MatchText(suffix, after);
      if (after == 0) continue;
      // The number is written back in plain decimal: "{%007}" gets the key "7", while its text
      // keeps the zeros.
      const std::string key = keyKind == KeyKind::kNumber ? std::to_string(readNumber_) : keyText;
      found.push_back({kind == kReplacement    ? Placeholder::Kind::kReplacement
                       : kind == kBlockOpening ? Placeholder::Kind::kBlockOpening
                                               : Placeholder::Kind::kBlockClosing,
                       key,
                       line_.substr(static_cast<size_t>(cursorPos_ - 1),
                                    static_cast<size_t>(after - cursorPos_)),
                       lineIndex_ + 1, cursorPos_});
      cursorPos_ = after - 1;
    }
  }
  lineIndex_ = 0;
  cursorPos_ = 0;
  return found;
}

void TemplateExpander::Replace(const std::string& text) {
  if (!replacePending_) {
    throw std::logic_error("TemplateExpander::Replace: no placeholder is waiting for an answer");
  }
  replacePending_ = false;
  // The line so far goes to head_ with the text; line_ stays as it is, so that a line of
  // many placeholders costs its length once, not once per placeholder.
  const auto start = static_cast<size_t>(cursorPos_ - 1);
  head_.append(line_, restFrom_, start - restFrom_);
  head_ += text;
  if (head_.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw RunError(kIntegerOverflow);
  }
  restFrom_ = start + static_cast<size_t>(matchLength_);
  cursorPos_ = static_cast<int32_t>(restFrom_);  // the next character read is the one after it
}

void TemplateExpander::ReplaceByLines(const std::vector<std::string>& lines) {
  ReplaceByLines(std::vector<std::string>(lines));
}

void TemplateExpander::ReplaceByLines(std::vector<std::string>&& lines) {
  // Removing the placeholder first leaves the cursor just before the gap, which is where SplitLine
  // divides the line.
  Replace(std::string());
  SplitLine();
  lines_.insert(lines_.begin() + lineIndex_, std::make_move_iterator(lines.begin()),
                std::make_move_iterator(lines.end()));
  // Moving the strings out does not change the size of the vector, so it still gives the number of
  // inserted lines. The index now passes them, and the scan goes on behind them without reading
  // them.
  lineIndex_ += static_cast<int32_t>(lines.size());
  SetCurrentLine();
}

void TemplateExpander::SplitMarker(const std::string& marker, char keyChar, std::string& prefix,
                                   std::string& suffix) {
  prefix.clear();
  suffix.clear();
  bool inSuffix = false;
  // Each occurrence of the key character is left out, and only the first one switches to the
  // suffix. A marker without it gets an empty suffix and so never matches.
  for (char c : marker) {
    if (c == keyChar) {
      inSuffix = true;
    } else {
      (inSuffix ? suffix : prefix) += c;
    }
  }
}

int32_t TemplateExpander::MatchText(const std::string& text, int32_t pos) const {
  const int32_t n = Length(text);
  // An empty text counts as no match, which disables a marker that lacks a prefix or a suffix.
  // Returning 0 is unambiguous because positions start at 1.
  if (n < 1 || pos < 1 || pos + n - 1 > lineLength_) return 0;
  if (line_.compare(static_cast<size_t>(pos - 1), text.size(), text) != 0) return 0;
  return pos + n;
}

TemplateExpander::OpeningKind TemplateExpander::MatchOpening(int32_t& after) const {
  // The first prefix that matches decides, even when the rest of the placeholder fails.
  if ((after = MatchText(placeholderPrefix_, cursorPos_)) != 0) return kReplacement;
  if ((after = MatchText(blockBeginPrefix_, cursorPos_)) != 0) return kBlockOpening;
  if ((after = MatchText(blockEndPrefix_, cursorPos_)) != 0) return kBlockClosing;
  return kNone;
}

bool TemplateExpander::ReadKey(int32_t& pos, std::string& keyText) {
  auto at = [this](int32_t p) { return line_[static_cast<size_t>(p - 1)]; };
  if (keyKind == KeyKind::kNumber) {
    if (pos > lineLength_ || !IsDigit(at(pos))) return false;
    int64_t number = 0;
    for (; pos <= lineLength_ && IsDigit(at(pos)); ++pos) {
      number = number * 10 + (at(pos) - '0');
      // Checked after each digit, so the 64-bit number cannot overflow however long the key is:
      // 2147483647 passes and 2147483648 throws.
      if (number > std::numeric_limits<int32_t>::max()) throw RunError(kIntegerOverflow);
    }
    readNumber_ = static_cast<int32_t>(number);
    return true;
  }
  if (pos > lineLength_ || !IsKeyStart(at(pos))) return false;
  const int32_t start = pos;
  while (pos <= lineLength_ && IsKeyChar(at(pos))) ++pos;
  keyText = line_.substr(static_cast<size_t>(start - 1), static_cast<size_t>(pos - start));
  return true;
}

void TemplateExpander::MarkRemoved(int32_t after) {
  // Marks take the place of characters one for one, so the line keeps its length and later columns
  // stay valid.
  for (int32_t p = cursorPos_; p < after; ++p) line_[static_cast<size_t>(p - 1)] = kRemovalMark;
  cursorPos_ = after - 1;
}

// Called right after a Replace: the working line ends at the cursor, and what follows it
// becomes the next line (before it an empty line, when nothing stands before the cursor).
void TemplateExpander::SplitLine() {
  std::string tail = line_.substr(restFrom_);
  if (head_.empty()) {
    lines_[static_cast<size_t>(lineIndex_)] = std::move(tail);
    lines_.insert(lines_.begin() + lineIndex_, std::string());
  } else {
    lines_[static_cast<size_t>(lineIndex_)] = std::move(head_);
    ++lineIndex_;
    lines_.insert(lines_.begin() + lineIndex_, std::move(tail));
  }
  cursorPos_ = 0;
  SetCurrentLine();
}

void TemplateExpander::StoreLine() {
  std::string& stored = lines_[static_cast<size_t>(lineIndex_)];
  if (restFrom_ == 0) {
    stored = line_;
  } else {
    stored = std::move(head_);
    stored.append(line_, restFrom_);
  }
  head_.clear();
  restFrom_ = 0;
}

void TemplateExpander::SetCurrentLine() {
  line_ = lines_[static_cast<size_t>(lineIndex_)];
  lineLength_ = Length(line_);
  head_.clear();
  restFrom_ = 0;
}

}  // namespace lexgen
