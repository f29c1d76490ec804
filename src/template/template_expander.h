#pragma once
// The template expander: loads a template as lines, replaces placeholders through one
// callback, keeps or drops conditional blocks through another, and saves the result.
//
// A placeholder is a marker text with the key in place of keyMarker ("{%*}" matches
// "{%unitname}"). Dropped text is overwritten in place with kRemovalMark while scanning and
// removed on save.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "template/placeholder.h"

namespace lexgen {

/// What the keys of a template look like: decimal numbers or identifiers.
enum class KeyKind { kNumber, kIdentifier };

/// A replacement placeholder was found: key, 0-based line index, and the template's text of
/// the line (block markers and dropped text marked, placeholders not yet replaced) with the
/// placeholder's 1-based position in it.
using NumberPlaceholderHandler =
    std::function<void(int32_t key, int32_t lineIndex, int32_t position, std::string_view line)>;
using NamePlaceholderHandler = std::function<void(const std::string& key, int32_t lineIndex,
                                                  int32_t position, std::string_view line)>;
/// A conditional block was opened; `keep` arrives true and is set to "keep the block".
using NumberBlockHandler = std::function<void(int32_t key, bool& keep)>;
using NameBlockHandler = std::function<void(const std::string& key, bool& keep)>;

class TemplateExpander {
 public:
  /// The character that `Expand` writes over every character to be removed.
  static constexpr char kRemovalMark = '\x02';

  // Properties: plain values, read when used.
  char keyMarker = '\0';               ///< stands for the key inside a placeholder or block marker
  KeyKind keyKind = KeyKind::kNumber;  ///< what a key looks like
  std::string placeholder;             ///< replacement placeholder, e.g. "{%*}"
  std::string blockBegin;              ///< opening of a conditional block, e.g. "{<*}"
  std::string blockEnd;                ///< closing of a conditional block, e.g. "{>*}"
  std::string inputFileName;           ///< template read by LoadTemplate
  std::string outputFileName;          ///< file written by SaveResult
  /// Whether an empty line inside a dropped block goes with the block. By default it stays,
  /// as every empty line of the template does.
  bool dropEmptyLinesOfDroppedBlocks = false;

  // Handlers; an empty one is not called.
  NumberPlaceholderHandler onNumberPlaceholder;
  NamePlaceholderHandler onNamePlaceholder;
  NumberBlockHandler onNumberBlock;
  NameBlockHandler onNameBlock;

  /// Replaces the working lines by the lines of inputFileName ("Cannot open file %s: " and
  /// the system's reason).
  void LoadTemplate();
  /// The placeholders and block markers of the working lines, in order, with their line and
  /// column; read by the rules of Expand, before it (all of them, also those that a dropped
  /// block would hide).
  std::vector<Placeholder> FindPlaceholders();
  /// Scans the working lines, calling the handlers and marking dropped text.
  void Expand();
  /// Removes the marked text and writes the lines to outputFileName, each ended by CR LF.
  /// The file is replaced only when completely written ("Cannot create file %s: " and the
  /// system's reason).
  void SaveResult();
  /// Turns the working lines into the result in place: marked text removed, wholly marked
  /// lines dropped. Lines() then holds what SaveResult writes.
  void DropMarks();
  /// The text that SaveResult writes: the working lines without the marked text, each
  /// ended by CR LF. The working lines are given up: each is freed once it is in the text (a
  /// large definition makes hundreds of thousands), and Lines() is empty afterwards.
  std::string TakeResultText();

  /// From a replacement handler: puts `text` in place of the placeholder.
  void Replace(const std::string& text);
  /// From a replacement handler: puts `lines` in place of the placeholder.
  void ReplaceByLines(const std::vector<std::string>& lines);
  void ReplaceByLines(std::vector<std::string>&& lines);

  /// The working lines (the expanded text with marks between Expand and SaveResult).
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  enum OpeningKind { kNone = 0, kReplacement = 1, kBlockOpening = 2, kBlockClosing = 3 };

  static void SplitMarker(const std::string& marker, char keyChar, std::string& prefix,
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
  // The current line: the template's text line_, of which the characters before restFrom_
  // (0-based) have been replaced by head_.
  std::string line_;
  std::string head_;
  size_t restFrom_ = 0;
  int32_t lineLength_ = 0;
  std::string placeholderPrefix_, placeholderSuffix_;
  std::string blockBeginPrefix_, blockBeginSuffix_;
  std::string blockEndPrefix_, blockEndSuffix_;
  int32_t readNumber_ = 0;
  int32_t matchLength_ = 0;
  bool replacePending_ = false;  ///< a replacement handler runs and has not answered yet
};

}  // namespace lexgen
