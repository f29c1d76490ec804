#pragma once
// One generation run: compile a definition file, link its scanner automaton, fill the
// template LexMatrix.pas (or LexHighlighter.pas for a SynEdit highlighter) with the
// generated tables and save the result as a unit.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/diagnostics.h"

namespace lexgen {

/// The inputs of one run. All texts are byte strings.
struct GeneratorSettings {
  std::string definitionFileName;  ///< definition file to compile
  std::string unitFileName;        ///< where the unit is saved
  std::string unitNamePath;        ///< path whose file name gives "unitname"
  std::string componentName;       ///< answer of "compname"
  std::string palettePage;         ///< palette page for "page"
  std::string contactNote;         ///< answer of "contact": one "{ ... }" comment line
  /// The command that makes this unit, for "command" (set by the run: see CommandLineFor).
  std::string commandLine;
  std::string startDirectory;    ///< first place to look for LexMatrix.pas
  std::string templateFileName;  ///< the template to use instead of looking one up; may be empty
  std::string packageDirectory;  ///< with a component or a highlighter: also write a package there
  /// The definition's text when it comes from elsewhere than definitionFileName (standard
  /// input); definitionFileName then only names it in messages.
  std::optional<std::string> definitionText;
  /// When set, the unit is written here (standard output) instead of to unitFileName.
  std::ostream* unitStream = nullptr;
  /// When set, told as each step of the run begins ("reading the definition"), for a
  /// front end that shows the progress of a long run.
  std::function<void(const std::string& step)> onStep;

  // The options, one flag each: see generation_options.h.
  bool keyImages = false;        ///< "keys" also writes the key image table
  bool showTree = false;         ///< condition "tree"
  bool skipFunctions = false;    ///< condition "skip"
  bool copyFunctions = false;    ///< condition "copy"
  bool createComponent = false;  ///< conditions "ccomp" and "cunit"
  bool convertList = false;      ///< condition "list"; gate of "clean", "save", "lfunc", "lgroup"
  bool cleanFunctions = false;   ///< condition "clean"
  bool listFunctions = false;    ///< condition "lfunc"
  bool saveList = false;         ///< condition "save"
  bool groupFunctions = false;   ///< condition "lgroup"
  bool removeBlanks = false;     ///< condition "remb"
  bool removeTabs = false;       ///< condition "remt"
  bool removeLineEnds = false;   ///< condition "reme"
  bool cellWalk = false;         ///< the cell walk's tokens: its own state table, or none

  bool highlighter = false;      ///< write a SynEdit highlighter instead of a scanner unit
  std::string highlighterClass;  ///< answer of "hlclass"
  std::string highlighterStyle;  ///< attributes of keys, "KEY=ATTRIBUTE,..." (see ParseStyle)
  /// Words coloured where they stand as identifiers, "ATTRIBUTE=WORD,..." (see ParseWordLists)
  std::vector<std::string> highlighterWords;
};

/// What a successful run wrote.
struct GenerationSummary {
  size_t keyCount = 0;   ///< names of the key enumeration, kundef included
  size_t cellCount = 0;  ///< cells of the scanner automaton (rows of the cell table)
};

/// The palette page of a component whose page is not given.
inline constexpr const char* kDefaultPalettePage = "lexgen";

/// Runs one generation. Errors are RunErrors (ErrorsReported when the run ends because of
/// errors already reported to `diagnostics`: all errors of a definition are reported before
/// the run stops). The unit file is written only by the last step, whole, so a failed run
/// leaves any earlier unit untouched.
GenerationSummary RunGeneration(const GeneratorSettings& settings, Diagnostics& diagnostics);

/// RunGeneration for the front ends: every error goes to `diagnostics`, the one that ended
/// the run included. True when the unit was written.
bool GenerateUnit(const GeneratorSettings& settings, Diagnostics& diagnostics);

/// "unitname": the file name of `path` (after its last "/", "\" or ":") up to its first ".".
std::string UnitNameFromPath(std::string_view path);
/// "page": the palette page as an Object Pascal string literal.
std::string PageLiteral(std::string_view page);
/// The usual "contact" comment for a definition file.
std::string ContactNoteFor(std::string_view definitionFileName);

/// The process's current directory; read it once, at start-up.
std::string StartDirectory();
/// The template files of the two kinds of unit.
inline constexpr const char* kTemplateName = "LexMatrix.pas";
inline constexpr const char* kHighlighterTemplateName = "LexHighlighter.pas";
/// The places where a template is looked for, in order: the start directory, then the
/// template installed with the program.
std::vector<std::string> TemplateCandidates(const std::string& startDirectory,
                                            const std::string& templateName = kTemplateName);
/// The template a run reads: the settings' own template, else the first candidate that
/// exists, else the one in the start directory (whose absence is then reported).
std::string LocateTemplate(const GeneratorSettings& settings);

}  // namespace lexgen
