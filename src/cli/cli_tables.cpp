// The 'tables' command: compiles a definition and prints the generated table texts.
#include <ostream>

#include "base/diagnostics.h"
#include "base/output_check.h"
#include "base/run_error.h"
#include "cli/cli.h"
#include "cli/progress_line.h"
#include "ldf/definition_compiler.h"
#include "source/source_reader.h"

namespace lexgen {

namespace {

constexpr const char* kTablesUsage =
    "usage: lexgen tables DEF.ldf [--key-images]\n"
    "\n"
    "Compiles the definition DEF.ldf and prints the generated texts, separated by lines\n"
    "holding '----': the key enumeration, the set table, the skip step, the escape table\n"
    "and the cell table.\n"
    "\n"
    "  --key-images           also print the KwImage table after the key enumeration\n"
    "  --warnings-as-errors   fail on a warning as on an error\n"
    "  --message-limit N      stop after N errors and show at most N warnings\n"
    "                         (default 50; 0: no limit)\n"
    "  --help                 show this help\n"
    "\n"
    "DEF.ldf '-' reads the definition from standard input.\n";

void PrintLines(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) out << line << '\n';
}

}  // namespace

// Each outcome maps to one exit status: kExitUsage for a command line that is turned down, before
// any definition is read, kExitRunError for a RunError, and kExitOk for a full print or --help.
// Warnings and errors go to err, so out carries just the table texts or the help.
int RunTablesCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err) {
  std::vector<std::string> files;
  bool keyImages = false;
  MessageOptions messages;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // When Take returns true the argument was one of the message options, and error then tells
    // whether it was used wrongly. When it returns false the tests below decide.
    if (std::optional<std::string> error; messages.Take(args, i, error)) {
      if (!error) continue;
      err << "lexgen tables: " << *error << "\n" << kTablesUsage;
      return kExitUsage;
    }
    if (arg == "--help" || arg == "-h") {
      out << kTablesUsage;
      return kExitOk;
    }
    if (arg == "--key-images") {
      keyImages = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      err << "lexgen tables: unknown option '" << arg << "'\n" << kTablesUsage;
      return kExitUsage;
    } else {
      // A lone "-" also lands here, since the option test wants more than one character; it stands
      // for standard input.
      files.push_back(arg);
    }
  }
  if (files.size() != 1) {
    err << (files.empty() ? "lexgen tables: no definition file given\n"
                          : "lexgen tables: more than one definition file given\n")
        << kTablesUsage;
    return kExitUsage;
  }

  ProgressLine progress(err, "tables", IsTerminal(err));
  ProgressDiagnostics diagnostics(err, progress);
  // The limits can be applied only now, because the diagnostics object is made after the command
  // line has been accepted.
  if (const auto error = messages.ApplyTo(diagnostics)) {
    err << "lexgen tables: " << *error << "\n" << kTablesUsage;
    return kExitUsage;
  }
  try {
    progress.Step("reading the definition");
    DefinitionCompiler compiler(diagnostics);
    ReadDefinition(compiler, files.front(), in);
    progress.Step("linking the automaton");
    compiler.Link();
    // These five texts are made before the first of them is printed, so a RunError up to the cell
    // table leaves out empty instead of holding half a result.
    const std::vector<std::string> keys = compiler.EmitKeyTables(keyImages);
    const SetTableText sets = compiler.EmitSetTable();
    // The skip step depends on the letter in the result of EmitSetTable, so the set table has to
    // be made first.
    const std::string skipStep = DefinitionCompiler::EmitSkipStep(sets.skipLetter);
    const std::vector<std::string> escapes = compiler.EmitEscapeTable();
    const std::vector<std::string> cells = compiler.EmitCellTable();

    // The progress line may share a terminal with out, so it is wiped before the first table line.
    progress.Stop();
    PrintLines(out, keys);
    out << "----\n";
    PrintLines(out, sets.lines);
    out << "----\n" << skipStep << "\n----\n";
    PrintLines(out, escapes);
    out << "----\n";
    PrintLines(out, cells);
    // The closing table is a sixth section, printed only for a definition with blocks. A reader
    // that splits at "----" therefore finds five sections or six.
    if (compiler.HasBlocks()) {
      out << "----\n";
      PrintLines(out, compiler.EmitClosingTable());
    }
    CheckWritten(out);
  } catch (const RunError& error) {
    ReportRunError(diagnostics, error);
    return kExitRunError;
  }
  return kExitOk;
}

}  // namespace lexgen
