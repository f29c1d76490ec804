// The 'highlighter' command: a SynEdit highlighter unit that colours the tokens of a
// definition with the scanner's own tables.
#include <optional>
#include <ostream>

#include "app/generation.h"
#include "app/highlighter_style.h"
#include "cli.h"
#include "compiler/diagnostics.h"
#include "scanner/run_error.h"

namespace lexgen {

namespace {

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
    "  --unit-name NAME       take the unit name from NAME instead of from UNIT.pas\n"
    "  --template FILE        the template to fill; by default LexHighlighter.pas in the\n"
    "                         current directory, else the one installed with lexgen\n"
    "  --help                 show this text\n"
    "\n"
    "By default a key whose pattern is a word of letters is a Keyword; otherwise its name\n"
    "decides (comment, directive, string or char, number, integer or real, ident, space);\n"
    "other literal keys are Symbols, the rest Text.\n"
    "\n"
    "Exit status: 0 written, 1 error (nothing written), 2 wrong arguments.\n";

// Returns the exit status so that a caller can report and leave in one return statement.
int UsageError(std::ostream& err, const std::string& text) {
  err << "lexgen highlighter: " << text << "\n"
      << "Run 'lexgen highlighter --help' for the options.\n";
  return kExitUsage;
}

}  // namespace

int RunHighlighterCommand(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
  // An empty optional means the option was not given, which differs from an empty value:
  // `--class=` stores an empty string, and value_or below then keeps it instead of the default.
  std::optional<std::string> definitionFile, unitFile, unitName, templateFile, className, style;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    if (option == "--help" || option == "-h") {
      out << kHighlighterUsage;
      return kExitOk;
    }
    // An argument without a leading dash, even an empty one, is the definition file, and a second
    // one is an error. A lone "-" goes on as an option and is rejected as unknown.
    if (option.empty() || option[0] != '-') {
      if (definitionFile) return UsageError(err, "unexpected argument '" + option + "'");
      definitionFile = option;
      continue;
    }
    std::optional<std::string> inlineValue;
    // Splits a long option at its first '=' only, so `--style=kident=Keyword` becomes the option
    // `--style` with the value `kident=Keyword`. Short options are not split: `-o=x` stays whole
    // and is unknown.
    if (const size_t equals = option.find('=');
        option.starts_with("--") && equals != std::string::npos) {
      inlineValue = option.substr(equals + 1);
      option.resize(equals);
    }
    std::optional<std::string>* target = nullptr;
    if (option == "-o" || option == "--output") target = &unitFile;
    if (option == "--unit-name") target = &unitName;
    if (option == "--template") target = &templateFile;
    if (option == "--class") target = &className;
    if (option == "--style") target = &style;
    // Quotes args[i], because option may have lost its value above.
    if (target == nullptr) return UsageError(err, "unknown option '" + args[i] + "'");
    // An inline value wins, even an empty one. Otherwise the next argument is taken whatever it
    // looks like, and ++i keeps the loop from reading it again as an option or file. A repeated
    // option replaces the earlier value.
    if (inlineValue) {
      *target = *inlineValue;
    } else if (i + 1 < args.size()) {
      *target = args[++i];
    } else {
      return UsageError(err, "option '" + option + "' needs a value");
    }
  }
  // Checked only after the loop, so files and options may come in any order.
  if (!definitionFile) return UsageError(err, "no definition file given");
  if (!unitFile) return UsageError(err, "no unit file given (-o UNIT.pas)");

  GeneratorSettings settings;
  settings.definitionFileName = *definitionFile;
  settings.unitFileName = *unitFile;
  // Set before highlighterClass, whose default is derived from this field: with --unit-name given,
  // the class follows that name and not the output file.
  settings.unitNamePath = unitName.value_or(*unitFile);
  settings.contactNote = ContactNoteFor(*definitionFile);
  settings.startDirectory = StartDirectory();
  settings.templateFileName = templateFile.value_or("");
  settings.highlighter = true;
  // Appended rather than written as `"T" + name`, on which GCC 12 at -O3 reports a false
  // -Wrestrict.
  settings.highlighterClass =
      className.value_or(std::string("T").append(UnitNameFromPath(settings.unitNamePath)));
  settings.highlighterStyle = style.value_or("");

  StreamDiagnostics diagnostics(err);
  try {
    RunGeneration(settings, diagnostics);
  } catch (const RunError& e) {
    // A RunError becomes an ordinary diagnostic with its position and exit status 1; other
    // exceptions pass through to the caller.
    diagnostics.Report(Severity::kError, e.Where(), e.what());
    return kExitRunError;
  }
  return kExitOk;
}

}  // namespace lexgen
