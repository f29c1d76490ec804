// The 'graph' command: the automaton of a definition as a Graphviz DOT picture.
#include <charconv>
#include <ostream>

#include "base/diagnostics.h"
#include "base/file_replacement.h"
#include "base/output_check.h"
#include "base/run_error.h"
#include "cli/cli.h"
#include "dfa/graph_writer.h"
#include "ldf/definition_compiler.h"

namespace lexgen {

namespace {

// The default of 1000 named in this text is the starting value of `limit` in RunGraphCommand;
// change both together.
constexpr const char* kGraphUsage =
    "usage: lexgen graph DEF.ldf [--cells] [-o FILE.dot] [--max-states N]\n"
    "\n"
    "Writes the automaton of the definition DEF.ldf in Graphviz DOT (render it with, for\n"
    "example, 'dot -Tsvg FILE.dot -o FILE.svg'): the state table the scanners run, or with\n"
    "--cells the cells of the pattern tree that --cell-walk walks. Keys and sets are shown by\n"
    "the names the definition gives them.\n"
    "\n"
    "  --cells                the cells instead of the state table\n"
    "  -o, --output FILE      write FILE instead of standard output\n"
    "  --max-states N         refuse automata of more than N states or cells (default 1000):\n"
    "                         a larger picture cannot be read\n"
    "  --warnings-as-errors   fail on a warning as on an error\n"
    "  --message-limit N      stop after N errors and show at most N warnings\n"
    "  --help                 show this help\n"
    "\n"
    "DEF.ldf '-' reads the definition from standard input.\n";

}  // namespace

// Reads the arguments, compiles the definition, builds the whole picture in memory and only then
// writes it, so an error in the definition or a picture over the limit leaves an existing output
// file untouched.
int RunGraphCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err) {
  std::vector<std::string> files;
  bool cells = false;
  std::optional<std::string> output;
  std::optional<std::string> maxStates;
  MessageOptions messages;
  // ReadValueOption writes through these pointers, so `output` and `maxStates` are declared first.
  const ValueOption valueOptions[] = {{"--output", "-o", &output},
                                      {"--max-states", "", &maxStates}};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::optional<std::string> error;
    // Each branch ends the round, returns, or leaves `error` set. Only the last case reaches the
    // report below the chain, which is why it may read *error without a test.
    if (messages.Take(args, i, error)) {
      if (!error) continue;
    } else if (arg == "--help" || arg == "-h") {
      out << kGraphUsage;
      return kExitOk;
    } else if (arg == "--cells") {
      cells = true;
      // The length test above keeps a lone "-" out of the options; it lands in `files` as standard
      // input.
      continue;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = ReadValueOption(args, i, valueOptions);
      if (!error) continue;
    } else {
      files.push_back(arg);
      continue;
    }
    err << "lexgen graph: " << *error << "\n" << kGraphUsage;
    return kExitUsage;
  }
  // Files are counted only after the loop, so --help still gives the help text when it follows two
  // file names.
  if (files.size() != 1) {
    err << (files.empty() ? "lexgen graph: no definition file given\n"
                          : "lexgen graph: more than one definition file given\n")
        << kGraphUsage;
    return kExitUsage;
  }
  size_t limit = 1000;
  if (maxStates) {
    const char* const end = maxStates->data() + maxStates->size();
    // `limit` is unsigned, and from_chars then accepts no sign, so "-5" fails at once. "10k" is
    // refused because reading stops before the 'k'. A limit of 0 is valid and refuses a picture
    // with even one cell.
    const auto [stop, failure] = std::from_chars(maxStates->data(), end, limit);
    if (maxStates->empty() || failure != std::errc() || stop != end) {
      err << "lexgen graph: --max-states takes a whole number, not '" << *maxStates << "'\n"
          << kGraphUsage;
      return kExitUsage;
    }
  }

  StreamDiagnostics diagnostics(err);
  if (const auto error = messages.ApplyTo(diagnostics)) {
    err << "lexgen graph: " << *error << "\n" << kGraphUsage;
    return kExitUsage;
  }
  // Errors of reading, of the limits and of writing arrive as RunError and share one ending: a
  // report through `diagnostics` and status 1.
  try {
    DefinitionCompiler compiler(diagnostics);
    // Keep this order: the definition is read, then linked, and the tables and names are taken
    // from the linked result.
    ReadDefinition(compiler, files.front(), in);
    compiler.Link();
    const ScanTables tables = compiler.BuildScanTables();
    const std::vector<std::string> keys = compiler.TokenKeyNames();
    const GraphNames names{keys, compiler.Symbols()};
    std::string dot;
    // Names just the file, with line and column unknown, because a picture that is too large has
    // no single place in the definition.
    const SourceLocation where{files.front() == "-" ? kStandardInputName : files.front()};
    if (cells) {
      // Tested before the picture is built. The limit itself is still allowed: with 1000, a table
      // of 1000 cells passes and one of 1001 is refused.
      if (tables.cells.size() > limit) {
        throw RunError("The automaton has " + std::to_string(tables.cells.size()) +
                           " cells, more than a picture can show (--max-states " +
                           std::to_string(limit) + ")",
                       where);
      }
      dot = CellGraph(tables, names);
    } else {
      const StateTable states = compiler.BuildStateTable(tables);
      // One state is left out of the count, in the test and in the message alike: with a limit of
      // 1000, a StateCount() of 1001 passes and 1002 is refused.
      if (states.StateCount() - 1 > limit) {
        throw RunError("The automaton has " + std::to_string(states.StateCount() - 1) +
                           " states, more than a picture can show (--max-states " +
                           std::to_string(limit) + ")",
                       where);
      }
      dot = StateTableGraph(states, tables, names);
    }
    // "-o -" means the same as no -o at all.
    if (output && *output != "-") {
      ReplaceFile(*output, dot);
    } else {
      out << dot;
      // Flushes and raises RunError when output was lost, so a full disk ends with status 1
      // instead of passing as success. It has to stay inside the try block.
      CheckWritten(out);
    }
  } catch (const RunError& error) {
    ReportRunError(diagnostics, error);
    return kExitRunError;
  }
  return kExitOk;
}

}  // namespace lexgen
