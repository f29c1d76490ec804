// The 'generate' command: one generation run with the options of the window.
#include <optional>
#include <ostream>
#include <string_view>

#include "base/diagnostics.h"
#include "base/run_error.h"
#include "cli/cli.h"
#include "cli/progress_line.h"
#include "driver/generation.h"
#include "driver/generation_options.h"

namespace lexgen {

namespace {

// Put together at run time, because FlagHelpLines() supplies the lines between --package and
// --warnings-as-errors. An option described there must not be listed here again.
std::string GenerateUsage() {
  return "usage: lexgen generate DEF.ldf -o UNIT.pas [options]\n"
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
         "  --package DIR          with --component: also write a Lazarus package "
         "DIR/UNITPkg.lpk\n"
         "                         and the palette icon UNIT_icon.res beside the unit\n" +
         FlagHelpLines() +
         "  --warnings-as-errors   fail on a warning as on an error\n"
         "  --message-limit N      stop after N errors and show at most N warnings\n"
         "                         (default 50; 0: no limit)\n"
         "  --help                 show this text\n"
         "\n"
         "DEF.ldf '-' reads the definition from standard input; '-o -' writes the unit to\n"
         "standard output (then --unit-name is required).\n"
         "\n"
         "Exit status: 0 written, 1 error (nothing written), 2 wrong arguments.\n";
}

// Returns the exit status, so that a caller can report and leave in one statement. It is used only
// before GenerateUnit runs.
int UsageError(std::ostream& err, const std::string& text) {
  err << "lexgen generate: " << text << "\n"
      << "Run 'lexgen generate --help' for the options.\n";
  return kExitUsage;
}

}  // namespace

// Values are collected in `files` and the optionals first and copied into `settings` after the
// loop; only the plain flags are set in `settings` at once. Every usage error returns before
// GenerateUnit is called.
int RunGenerateCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                       std::ostream& err) {
  GeneratorSettings settings;
  UnitFiles files;
  std::optional<std::string> component, page, package;

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--help" || option == "-h") {
      out << GenerateUsage();
      return kExitOk;
    }
    // Take may move `i` onto the value of --message-limit. When it returns true with `error` set,
    // the option was recognised but its value is missing.
    if (std::optional<std::string> error; files.messages.Take(args, i, error)) {
      if (error) return UsageError(err, *error);
      continue;
    }
    // Comes before the flags and value options: it claims file names and "-", and lets everything
    // else that begins with '-' fall through to them.
    if (std::optional<std::string> error; files.TakeArgument(option, error)) {
      if (error) return UsageError(err, *error);
      continue;
    }
    bool known = false;
    for (const GenerationOption& flag : GenerationOptions()) {
      // An entry with an empty flag text cannot be given on the command line. `setting` is a
      // pointer to a member of GeneratorSettings, so one loop serves the whole table, and a new
      // entry with a flag needs no code here.
      if (!flag.flag.empty() && option == flag.flag) {
        settings.*flag.setting = true;
        known = true;
      }
    }
    if (known) continue;

    // The entries point at the locals above, which ReadValueOption fills directly. This is the
    // last reader to be asked, so its "unknown option" speaks for all of them.
    const std::vector<ValueOption> valueOptions = files.Options(
        {{"--component", "", &component}, {"--page", "", &page}, {"--package", "", &package}});
    if (const auto error = ReadValueOption(args, i, valueOptions)) return UsageError(err, *error);
  }
  // Checked after the loop because files and options may come in any order, and before Apply,
  // which may read standard input to its end.
  if (const auto missing = files.Missing()) return UsageError(err, *missing);

  files.Apply(settings, in, out);
  // Giving the option is what counts, not its text: "--component=" asks for a component too, with
  // an empty name.
  settings.createComponent = component.has_value();
  settings.componentName = component.value_or("");
  settings.palettePage = page.value_or("");
  settings.packageDirectory = package.value_or("");

  // A unit written to the terminal would share its lines with the progress.
  ProgressLine progress(err, "generate",
                        IsTerminal(err) && !(files.unit == "-" && IsTerminal(out)));
  // The lambda holds `progress` by reference; both live in this function until GenerateUnit has
  // returned.
  settings.onStep = [&progress](const std::string& step) { progress.Step(step); };
  ProgressDiagnostics diagnostics(err, progress);
  // The limit is still text up to here, so a bad number shows only now, before anything is
  // generated.
  if (const auto error = files.messages.ApplyTo(diagnostics)) return UsageError(err, *error);
  // Runs after ApplyTo, so that --warnings-as-errors and the message limit already hold for these
  // warnings.
  if (!settings.convertList) {
    // These shape the token list, which only --convert-list puts into the unit.
    for (const GenerationOption& flag : GenerationOptions()) {
      // Each such flag that is set gets its own warning: two of them without --convert-list give
      // two. The location is empty because the cause is on the command line, not in the
      // definition.
      if ((flag.needsList || flag.boxFollowsList) && !flag.flag.empty() && settings.*flag.setting) {
        diagnostics.Warning(SourceLocation{}, std::string(flag.flag) +
                                                  " does nothing without --convert-list: the "
                                                  "unit has no token list");
      }
    }
  }
  // The result of the run alone decides between status 0 and 1 from here on.
  return GenerateUnit(settings, diagnostics) ? kExitOk : kExitRunError;
}

}  // namespace lexgen
