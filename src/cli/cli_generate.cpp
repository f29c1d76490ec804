// The 'generate' command: one generation run with the options of the window.
#include <optional>
#include <ostream>
#include <string_view>

#include "base/diagnostics.h"
#include "base/run_error.h"
#include "cli/cli.h"
#include "driver/generation.h"

namespace lexgen {

namespace {

constexpr const char* kGenerateUsage =
    "usage: lexgen generate DEF.ldf -o UNIT.pas [options]\n"
    "\n"
    "Compiles the definition file DEF.ldf and writes its scanner as the unit UNIT.pas.\n"
    "\n"
    "options:\n"
    "  -o, --output UNIT.pas  the unit file to write (required)\n"
    "  --unit-name NAME       take the unit name from NAME instead of from UNIT.pas\n"
    "                         (its file name up to the first '.')\n"
    "  --template FILE        the template to fill; by default LexMatrix.pas in the\n"
    "                         current directory, else the one installed with lexgen\n"
    "  --component NAME       write a component unit for the component NAME\n"
    "  --page PAGE            the component's palette page (default: lexgen)\n"
    "  --package DIR          with --component: also write a Lazarus package DIR/UNITPkg.lpk\n"
    "                         and the palette icon UNIT_icon.res beside the unit\n"
    "  --key-images           also write KwImage, the name of every key as a text\n"
    "                         without its first letter (kbegin: 'begin')\n"
    "  --show-tree            add ShowTree, which writes the cells as an indented tree\n"
    "  --skip-func            add SkipTo and SkipOver, which read tokens up to or over a set\n"
    "                         of keys\n"
    "  --copy-func            add SourcePos, CopySource and LineText, which give the text\n"
    "                         around the tokens\n"
    "  --convert-list         add ConvertToList, which scans the whole text into a token\n"
    "                         list, a TLexList\n"
    "  --clean-func           with --convert-list: add RemoveKeys and RemoveUndefined to the\n"
    "                         list\n"
    "  --list-func            with --convert-list: add IndexOfKey, IndexOfText, NextIndex and\n"
    "                         PrevIndex to the list\n"
    "  --save-list            with --convert-list: add SaveToFile and LoadFromFile to the list\n"
    "  --group-func           with --convert-list: add MatchingIndex and GroupText to the list\n"
    "  --rem-blanks           with --convert-list: the list leaves out the runs of blanks\n"
    "                         that the scanner skips (else each run is an item)\n"
    "  --rem-tabs             with --convert-list: the list leaves out the runs of tabs that\n"
    "                         the scanner skips\n"
    "  --rem-eol              with --convert-list: the list leaves out the line ends that the\n"
    "                         scanner skips\n"
    "  --cell-walk            write no state table: the unit walks its cells for every token\n"
    "                         (the same tokens, slower; for comparing)\n"
    "  --warnings-as-errors   fail on a warning as on an error\n"
    "  --message-limit N      stop after N errors and show at most N warnings\n"
    "                         (default 50; 0: no limit)\n"
    "  --help                 show this text\n"
    "\n"
    "DEF.ldf '-' reads the definition from standard input; '-o -' writes the unit to\n"
    "standard output (then --unit-name is required).\n"
    "\n"
    "Exit status: 0 written, 1 error (nothing written), 2 wrong arguments.\n";

// The check boxes of the window, one option each.
struct FlagOption {
  std::string_view name;
  bool GeneratorSettings::*flag;
  bool listOption = false;  ///< it shapes the token list of --convert-list
};
constexpr FlagOption kFlagOptions[] = {
    {"--key-images", &GeneratorSettings::keyImages},
    {"--show-tree", &GeneratorSettings::showTree},
    {"--skip-func", &GeneratorSettings::skipFunctions},
    {"--copy-func", &GeneratorSettings::copyFunctions},
    {"--convert-list", &GeneratorSettings::convertList},
    {"--clean-func", &GeneratorSettings::cleanFunctions, true},
    {"--list-func", &GeneratorSettings::listFunctions, true},
    {"--save-list", &GeneratorSettings::saveList, true},
    {"--group-func", &GeneratorSettings::groupFunctions, true},
    {"--rem-blanks", &GeneratorSettings::removeBlanks, true},
    {"--rem-tabs", &GeneratorSettings::removeTabs, true},
    {"--rem-eol", &GeneratorSettings::removeLineEnds, true},
    {"--cell-walk", &GeneratorSettings::cellWalk},
};

int UsageError(std::ostream& err, const std::string& text) {
  err << "lexgen generate: " << text << "\n"
      << "Run 'lexgen generate --help' for the options.\n";
  return kExitUsage;
}

}  // namespace

int RunGenerateCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                       std::ostream& err) {
  GeneratorSettings settings;
  UnitFiles files;
  std::optional<std::string> component, page, package;

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--help" || option == "-h") {
      out << kGenerateUsage;
      return kExitOk;
    }
    if (std::optional<std::string> error; files.messages.Take(args, i, error)) {
      if (error) return UsageError(err, *error);
      continue;
    }
    if (std::optional<std::string> error; files.TakeArgument(option, error)) {
      if (error) return UsageError(err, *error);
      continue;
    }
    bool known = false;
    for (const FlagOption& flag : kFlagOptions) {
      if (option == flag.name) {
        settings.*flag.flag = true;
        known = true;
      }
    }
    if (known) continue;

    const std::vector<ValueOption> valueOptions = files.Options(
        {{"--component", "", &component}, {"--page", "", &page}, {"--package", "", &package}});
    if (const auto error = ReadValueOption(args, i, valueOptions)) return UsageError(err, *error);
  }
  if (const auto missing = files.Missing()) return UsageError(err, *missing);

  files.Apply(settings, in, out);
  settings.createComponent = component.has_value();
  settings.componentName = component.value_or("");
  settings.palettePage = page.value_or("");
  settings.packageDirectory = package.value_or("");

  StreamDiagnostics diagnostics(err);
  if (const auto error = files.messages.ApplyTo(diagnostics)) return UsageError(err, *error);
  if (!settings.convertList) {
    // These shape the token list, which only --convert-list puts into the unit.
    for (const FlagOption& flag : kFlagOptions) {
      if (flag.listOption && settings.*flag.flag) {
        diagnostics.Warning(SourceLocation{}, std::string(flag.name) +
                                                  " does nothing without --convert-list: the "
                                                  "unit has no token list");
      }
    }
  }
  return GenerateUnit(settings, diagnostics) ? kExitOk : kExitRunError;
}

}  // namespace lexgen
