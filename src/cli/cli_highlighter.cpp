// The 'highlighter' command: a SynEdit highlighter unit that colours the tokens of a
// definition with the scanner's own tables.
#include <fstream>
#include <optional>
#include <ostream>

#include "base/diagnostics.h"
#include "base/output_check.h"
#include "base/run_error.h"
#include "cli/cli.h"
#include "cli/progress_line.h"
#include "driver/generation.h"
#include "lazarus/highlighter_style.h"

namespace lexgen {

namespace {

// Only help text: the attribute names and default rules described here are not checked in this
// command, which passes --style and --words on as text.
constexpr const char* kHighlighterUsage =
    "usage: lexgen highlighter DEF.ldf -o UNIT.pas [options]\n"
    "\n"
    "Compiles the definition file DEF.ldf and writes a SynEdit highlighter (a descendant\n"
    "of TSynCustomHighlighter for Lazarus) that colours exactly the scanner's tokens.\n"
    "\n"
    "options:\n"
    "  -o, --output UNIT.pas  the unit file to write (required)\n"
    "  --class NAME           the highlighter's class (default: T and the unit name)\n"
    "  --style KEY=ATTR,...   the attribute of a key instead of its default; attributes:\n"
    "                         Text, Comment, Directive, Identifier, Keyword, Number,\n"
    "                         Space, String, Symbol\n"
    "  --words ATTR=WORD,...  colour these words with ATTR where they are identifiers;\n"
    "                         ATTR=@FILE reads the words from FILE; may be repeated\n"
    "  --page PAGE            with --package: the palette page (default: lexgen)\n"
    "  --package DIR          also write a Lazarus package DIR/UNITPkg.lpk that puts the\n"
    "                         highlighter on the palette, and its icon UNIT_icon.res beside\n"
    "                         the unit\n"
    "  --cell-walk            walk the cells of the definition for every token instead of\n"
    "                         running its state table (the highlighter of earlier versions)\n"
    "  --unit-name NAME       take the unit name from NAME instead of from UNIT.pas\n"
    "  --template FILE        the template to fill; by default LexHighlighter.pas in the\n"
    "                         current directory, else the one installed with lexgen; it\n"
    "                         takes the step of a cell from LexMatrix.pas beside it\n"
    "  --warnings-as-errors   fail on a warning as on an error\n"
    "  --message-limit N      stop after N errors and show at most N warnings\n"
    "                         (default 50; 0: no limit)\n"
    "  --help                 show this text\n"
    "\n"
    "By default a key whose pattern is a word of letters is a Keyword; otherwise its name\n"
    "decides (comment, directive, string or char, number, integer or real, ident, space);\n"
    "other literal keys are Symbols, the rest Text.\n"
    "\n"
    "DEF.ldf '-' reads the definition from standard input; '-o -' writes the unit to\n"
    "standard output (then --unit-name is required).\n"
    "\n"
    "Exit status: 0 written, 1 error (nothing written), 2 wrong arguments.\n";

// Prints the error with a pointer to --help instead of the long text, and returns the status for
// the caller to return.
int UsageError(std::ostream& err, const std::string& text) {
  err << "lexgen highlighter: " << text << "\n"
      << "Run 'lexgen highlighter --help' for the options.\n";
  return kExitUsage;
}

}  // namespace

// Follows the same path as `generate`: collect the arguments, check the files, fill `settings`,
// then call GenerateUnit. What differs is the set of options and the highlighter fields, which
// make the shared generator write another kind of unit.
int RunHighlighterCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                          std::ostream& err) {
  UnitFiles files;
  std::optional<std::string> className, style, page, package;
  bool cellWalk = false;
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--help" || option == "-h") {
      out << kHighlighterUsage;
      return kExitOk;
    }
    // A plain switch without a value, so it is handled before the readers below, which would call
    // it unknown.
    if (option == "--cell-walk") {
      cellWalk = true;
      continue;
    }
    // Read here rather than as a ValueOption, because that holds a single value and a second
    // --words would replace the first. Each use adds an entry to `words`, in the order given.
    if (option == "--words") {
      // The value is the next argument, whatever it begins with; as the last argument, --words has
      // none.
      if (i + 1 == args.size()) return UsageError(err, "option '--words' needs a value");
      std::string list = args[++i];
      // "Keyword=@list.txt" has "=@" at 7, so the file name starts at 9 and the part kept is
      // "Keyword=". With "begin end" in the file, the entry becomes "Keyword=begin end", as if the
      // words had been typed.
      if (const size_t equals = list.find("=@"); equals != std::string::npos) {
        const std::string fileName = list.substr(equals + 2);
        // Binary mode hands the bytes on as they are, line ends included, so whatever splits the
        // list has to cope with them.
        std::ifstream file(fileName, std::ios::binary);
        // The word file is opened while arguments are still being read, so an unreadable one
        // counts as a wrong argument, with status 2, and is reported before a missing unit file.
        if (!file) return UsageError(err, "cannot read the word file " + fileName);
        list = list.substr(0, equals + 1) + ReadAll(file);
      }
      words.push_back(std::move(list));
      continue;
    }
    // Tried before the file names and value options, and may move `i` onto a value. A true result
    // with `error` set means that the value is missing.
    if (std::optional<std::string> error; files.messages.Take(args, i, error)) {
      if (error) return UsageError(err, *error);
      continue;
    }
    // Takes the definition file; a second one sets `error`. Other arguments that begin with '-' go
    // on to the value options.
    if (std::optional<std::string> error; files.TakeArgument(option, error)) {
      if (error) return UsageError(err, *error);
      continue;
    }
    // The list is built afresh for each argument that gets this far, but its pointers lead to the
    // same locals each time, so values found earlier are kept.
    const std::vector<ValueOption> valueOptions = files.Options({{"--class", "", &className},
                                                                 {"--style", "", &style},
                                                                 {"--page", "", &page},
                                                                 {"--package", "", &package}});
    if (const auto error = ReadValueOption(args, i, valueOptions)) return UsageError(err, *error);
  }
  // Stops an incomplete command before Apply waits for a definition on standard input.
  if (const auto missing = files.Missing()) return UsageError(err, *missing);

  GeneratorSettings settings;
  // Must come before the class name is set: the default is "T" followed by the unit name taken
  // from settings.unitNamePath, which Apply fills. By the rule in the help text, -o MyLang.pas
  // gives TMyLang.
  files.Apply(settings, in, out);
  // Tells GenerateUnit, which `generate` calls as well, to write a highlighter instead of a
  // scanner unit.
  settings.highlighter = true;
  settings.cellWalk = cellWalk;
  // Appended rather than written as `"T" + name`, on which GCC 12 at -O3 reports a false
  // -Wrestrict.
  settings.highlighterClass =
      className.value_or(std::string("T").append(UnitNameFromPath(settings.unitNamePath)));
  settings.highlighterStyle = style.value_or("");
  // `words` is moved from here and must not be read afterwards.
  settings.highlighterWords = std::move(words);
  settings.palettePage = page.value_or("");
  settings.packageDirectory = package.value_or("");

  // A unit written to the terminal would share its lines with the progress.
  ProgressLine progress(err, "highlighter",
                        IsTerminal(err) && !(files.unit == "-" && IsTerminal(out)));
  // Called during GenerateUnit, so `progress`, which is held by reference, must not go out of
  // scope before that call returns.
  settings.onStep = [&progress](const std::string& step) { progress.Step(step); };
  ProgressDiagnostics diagnostics(err, progress);
  // A limit that is no number ends the command here with status 2, before the definition is
  // compiled.
  if (const auto error = files.messages.ApplyTo(diagnostics)) return UsageError(err, *error);
  return GenerateUnit(settings, diagnostics) ? kExitOk : kExitRunError;
}

}  // namespace lexgen
