#pragma once
// The options of a generation run, one row each: the setting it turns on, its command-line
// flag, its check box in the window, the template block it keeps and its help text. The
// command line, the window, the template checks and the README's table are made from these
// rows, so adding an option is one row here plus its block in the template.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/generation.h"

namespace lexgen {

/// Where an option's check box stands in the window; a width of 0: the window has none.
struct BoxPlace {
  int x = 0;
  int y = 0;
  int width = 0;
};

/// One option of a generation run.
struct GenerationOption {
  bool GeneratorSettings::*setting;  ///< the setting that the option turns on
  std::string_view flag;             ///< "--show-tree"; empty: not on the command line
  std::string_view caption;          ///< the check box's caption, "Show Tree"
  BoxPlace place;                    ///< the check box's place
  std::string_view storedName;       ///< the name the window stores the box's state under
  std::string_view blockKey;         ///< the template block it keeps, "tree"; may be empty
  /// The block is kept only when the list conversion is on as well (--convert-list).
  bool needsList = false;
  /// The window's box can be used only while "Convert to List" is checked.
  bool boxFollowsList = false;
  /// What it does, for --help and the README; a line break goes on the next line.
  std::string_view help;
};

/// Every option, in the order of --help and the README (the window's boxes in tab order).
std::span<const GenerationOption> GenerationOptions();

/// The block keys that AnswerCondition answers, for the checks of a template.
std::vector<std::string_view> ConditionKeys();

/// The template's block handler: sets `keep` for the block keys, leaves it for others.
void AnswerCondition(const GeneratorSettings& settings, const std::string& key, bool& keep);

/// The options' lines of `lexgen generate --help`: the flag at column 3, its text at
/// column 26.
std::string FlagHelpLines();

/// The command of `lexgen` that makes the unit of `settings`, for the unit's header: the
/// command, the definition and unit files (their names, without folders), then the options
/// in the order of the rows, so that the same settings always give the same text, e.g.
/// "lexgen generate pascal.ldf -o Pascal.pas --convert-list". Texts that a shell would split
/// are quoted; "}" and control characters become "_", so that the text fits in a comment.
std::string CommandLineFor(const GeneratorSettings& settings);

/// The README's table of the options, a line per option under a header of two lines.
std::vector<std::string> ReadmeTableLines();

}  // namespace lexgen
