#pragma once
// TMatrix, the template expander: loads a template as lines, replaces placeholders through
// one callback, keeps or drops conditional blocks through another, and saves the result.
//
// A placeholder is a pattern with the key in place of RefChar ("{%*}" matches "{%unitname}").
// Dropped text is overwritten in place with RemovalMark while scanning and removed on save.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lexgen {

/// Keys are decimal numbers or identifiers.
enum TPatternType { ptNumber, ptString };

/// A replacement placeholder was found: key, 0-based line index, 1-based position, line text.
using TReplaceEventNum = std::function<void(int32_t ReplacedNum, int32_t LineIndex,
                                            int32_t CursorPos, std::string Line)>;
using TReplaceEventStr = std::function<void(const std::string& ReplacedStr, int32_t LineIndex,
                                            int32_t CursorPos, std::string Line)>;
/// A conditional block was opened; CopySrc arrives true and is set to "keep the block".
using TCondEventNum = std::function<void(int32_t CondNum, bool& CopySrc)>;
using TCondEventStr = std::function<void(const std::string& CondStr, bool& CopySrc)>;

class TMatrix {
 public:
  /// The character that `Expand` writes over every character to be removed.
  static constexpr char RemovalMark = '\x02';

  // Properties: plain values, read when used.
  char RefChar = '\0';                  ///< stands for the key inside a pattern
  TPatternType PatternType = ptNumber;  ///< what a key looks like
  std::string Pattern;                  ///< replacement placeholder, e.g. "{%*}"
  std::string CondBegin;                ///< opening of a conditional block, e.g. "{<*}"
  std::string CondEnd;                  ///< closing of a conditional block, e.g. "{>*}"
  std::string InputFileName;            ///< template read by LoadTemplate
  std::string OutputFileName;           ///< file written by SaveResult

  // Events; an empty one is not called.
  TReplaceEventNum OnReplaceNum;
  TReplaceEventStr OnReplaceStr;
  TCondEventNum OnCondNum;
  TCondEventStr OnCondStr;

  /// Replaces the working lines by the lines of InputFileName ("Cannot open file %s").
  void LoadTemplate();
  /// Scans the working lines, calling the events and marking dropped text.
  void Expand();
  /// Removes the marked text and writes the lines to OutputFileName, each ended by CR LF.
  /// The file is replaced only when completely written ("Cannot create file %s").
  void SaveResult();

  /// From a replacement handler: puts S in place of the placeholder.
  void Replace(const std::string& S);
  /// From a replacement handler: puts the lines of L in place of the placeholder.
  void ReplaceByLines(const std::vector<std::string>& L);

  /// The working lines (the expanded text with marks between Expand and SaveResult).
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  enum OpeningKind { kNone = 0, kReplacement = 1, kBlockOpening = 2, kBlockClosing = 3 };

  static void SplitPattern(const std::string& pattern, char refChar, std::string& prefix,
                           std::string& suffix);
  /// Position after `text` when it stands in the current line at `pos`, else 0.
  int32_t MatchText(const std::string& text, int32_t pos) const;
  /// Kind of the opening at CursorPos; `after` receives the position after the prefix.
  OpeningKind MatchOpening(int32_t& after) const;
  /// Reads the key at `pos`; false when none stands there.
  bool ReadKey(int32_t& pos, std::string& keyText);
  void MarkRemoved(int32_t after);
  void SplitLine();
  void StoreLine();
  void SetCurrentLine();

  std::vector<std::string> lines_;
  int32_t lineIndex_ = 0;
  int32_t cursorPos_ = 0;  ///< 1-based; 0 is before the first character
  std::string line_;
  int32_t lineLength_ = 0;
  std::string patternPrefix_, patternSuffix_;
  std::string condBeginPrefix_, condBeginSuffix_;
  std::string condEndPrefix_, condEndSuffix_;
  int32_t readNumber_ = 0;
  int32_t matchLength_ = 0;
  bool replacePending_ = false;  ///< a replacement handler runs and has not answered yet
};

}  // namespace lexgen
