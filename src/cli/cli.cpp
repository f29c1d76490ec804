/*
 * Picks the command named by the first argument, hands it the remaining arguments, and holds the
 * argument helpers that the commands share. `generate` and `highlighter` offer each argument first
 * to MessageOptions::Take, then to UnitFiles::TakeArgument and at last to ReadValueOption, which
 * reports what nobody knows. After the loop they call Missing, then Apply, then ApplyTo, so
 * standard input is read only once the files are known to be complete. Helpers return the text of
 * a usage error and leave printing it to the command.
 */
#include "cli/cli.h"

#include <charconv>
#include <iostream>

#include "base/diagnostics.h"
#include "base/output_check.h"
#include "base/version.h"
#include "driver/generation.h"
#include "ldf/definition_compiler.h"
#include "source/source_reader.h"

namespace lexgen {

namespace {

constexpr const char* kUsage =
    "usage: lexgen <command> [options]\n"
    "\n"
    "commands:\n"
    "  generate DEF.ldf -o UNIT.pas [options]   write a scanner unit\n"
    "  tables DEF.ldf [--key-images]             print the generated tables\n"
    "  scan DEF.ldf INPUT                        scan INPUT with the scanner of DEF\n"
    "  highlighter DEF.ldf -o UNIT.pas [options] write a SynEdit highlighter unit\n"
    "  graph DEF.ldf [--cells] [-o FILE.dot]     write the automaton as a Graphviz picture\n"
    "  tokens DEF.ldf [--yacc | --yylex UNIT]    the token keys; what a TP Yacc grammar needs\n"
    "\n"
    "Run 'lexgen <command> --help' for the options of a command.\n";

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCommandLine(args, std::cin, out, err);
}

int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  // No arguments at all is a usage error, so the text goes to `err` with status 2; the same text
  // asked for with --help goes to `out` with status 0.
  if (args.empty()) {
    err << kUsage;
    return kExitUsage;
  }
  const std::string& command = args.front();
  // Only the first argument is looked at here: `lexgen graph --help` passes "--help" on, and the
  // command answers it with its own text.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") {
    out << kUsage;
    return kExitOk;
  }
  if (command == "--version") {
    out << "lexgen " << LexgenVersion() << "\n";
    return kExitOk;
  }
  if (command == "generate") return RunGenerateCommand(rest, in, out, err);
  if (command == "tables") return RunTablesCommand(rest, in, out, err);
  if (command == "scan") return RunScanCommand(rest, in, out, err);
  if (command == "highlighter") return RunHighlighterCommand(rest, in, out, err);
  if (command == "graph") return RunGraphCommand(rest, in, out, err);
  if (command == "tokens") return RunTokensCommand(rest, in, out, err);
  err << "lexgen: unknown command '" << command << "'\n" << kUsage;
  return kExitUsage;
}

void ReadDefinition(DefinitionCompiler& compiler, const std::string& file, std::istream& in) {
  if (file == "-") {
    // The name goes in with the text, since text from a stream has no file name that messages
    // could show.
    compiler.ParseDefinitionText(ReadAll(in, SourceReader::kMaxText + 1), kStandardInputName);
  } else {
    compiler.ParseDefinitionFile(file);
  }
}

// On success `i` stands on the last argument used, so the caller's ++i goes on to the next option.
// When the same option comes twice, the later value replaces the earlier one.
std::optional<std::string> ReadValueOption(const std::vector<std::string>& args, size_t& i,
                                           std::span<const ValueOption> options) {
  std::string_view option = args[i];
  std::optional<std::string> inlineValue;
  // Only the long form is split: "--output=a.pas" has its '=' at 8 and gives "--output" and
  // "a.pas", while "-o=a.pas" stays whole and ends as an unknown option. "--output=" gives an
  // empty value, which still counts as given.
  if (const size_t equals = option.find('=');
      option.starts_with("--") && equals != std::string_view::npos) {
    inlineValue = std::string(option.substr(equals + 1));
    option = option.substr(0, equals);
  }
  for (const ValueOption& known : options) {
    // The test for an empty alias keeps an empty argument from matching an option that has no
    // short form.
    if (option != known.name && (known.alias.empty() || option != known.alias)) continue;
    if (inlineValue) {
      *known.value = std::move(*inlineValue);
    } else if (i + 1 < args.size()) {
      *known.value = args[++i];
    } else {
      return "option '" + std::string(option) + "' needs a value";
    }
    return std::nullopt;
  }
  // Shows the argument as typed, with any "=value" part, and leaves `i` where it was.
  return "unknown option '" + args[i] + "'";
}

// True means that the argument belongs here, even when its value is missing, so callers must look
// at `error` as well.
bool MessageOptions::Take(const std::vector<std::string>& args, size_t& i,
                          std::optional<std::string>& error) {
  if (args[i] == "--warnings-as-errors") {
    warningsAsErrors = true;
    return true;
  }
  // The prefix test lets "--message-limit=5" through too. A longer word such as "--message-limits"
  // also gets this far, and ReadValueOption then refuses it as unknown.
  if (!args[i].starts_with("--message-limit")) return false;
  const ValueOption option[] = {{"--message-limit", "", &messageLimit}};
  error = ReadValueOption(args, i, option);
  return true;
}

std::optional<std::string> MessageOptions::ApplyTo(Diagnostics& diagnostics) const {
  diagnostics.SetWarningsAsErrors(warningsAsErrors);
  // Without the option, the limit that `diagnostics` already has stays in force.
  if (!messageLimit) return std::nullopt;
  int limit = 0;
  const char* const end = messageLimit->data() + messageLimit->size();
  const auto [stop, failure] = std::from_chars(messageLimit->data(), end, limit);
  // The whole text must be the number: "12x" stops before the 'x', a value too large for int sets
  // `failure`, and "-5" is read but refused as negative.
  if (messageLimit->empty() || failure != std::errc() || stop != end || limit < 0) {
    return "--message-limit takes a whole number (0: no limit), not '" + *messageLimit + "'";
  }
  diagnostics.SetMessageLimit(limit);
  return std::nullopt;
}

bool UnitFiles::TakeArgument(const std::string& argument, std::optional<std::string>& error) {
  // A lone "-" passes as a file name; other arguments that begin with '-' are left to the option
  // readers. An empty argument counts as a file name.
  if (!argument.empty() && argument[0] == '-' && argument != "-") return false;
  if (definition) {
    error = "unexpected argument '" + argument + "'";
  } else {
    definition = argument;
  }
  return true;
}

// The entries point into this object, so it must stay in place while the list is in use.
std::vector<ValueOption> UnitFiles::Options(std::initializer_list<ValueOption> more) {
  std::vector<ValueOption> options = {
      {"--output", "-o", &unit}, {"--unit-name", "", &unitName}, {"--template", "", &templateFile}};
  options.insert(options.end(), more.begin(), more.end());
  return options;
}

std::optional<std::string> UnitFiles::Missing() const {
  if (!definition) return "no definition file given";
  if (!unit) return "no unit file given (-o UNIT.pas)";
  // Apply would otherwise take "-" as the path that the unit name comes from.
  if (*unit == "-" && !unitName) {
    return "with '-o -' the unit name must be given (--unit-name NAME)";
  }
  return std::nullopt;
}

// Call it once Missing has found nothing. `settings` keeps a pointer to `out` when the unit is
// "-", so the stream must outlive the generation run.
void UnitFiles::Apply(GeneratorSettings& settings, std::istream& in, std::ostream& out) const {
  settings.definitionFileName = definition.value_or("");
  if (definition == "-") {
    settings.definitionFileName = kStandardInputName;
    settings.definitionText = ReadAll(in, SourceReader::kMaxText + 1);
  }
  settings.unitFileName = unit.value_or("");
  if (unit == "-") settings.unitStream = &out;
  // Falls back on the unit file, so unitFileName has to be set before this line. The contact note
  // below likewise needs definitionFileName in its final form, "<stdin>" included.
  settings.unitNamePath = unitName.value_or(settings.unitFileName);
  settings.contactNote = ContactNoteFor(settings.definitionFileName);
  settings.startDirectory = StartDirectory();
  settings.templateFileName = templateFile.value_or("");
}

}  // namespace lexgen
