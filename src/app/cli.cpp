/*
 * Chooses a command by the first argument and passes it the remaining arguments and the streams,
 * returning its exit status unchanged. Help and version requests are answered here on the output
 * stream with success. A missing or unknown command puts the usage text on the error stream
 * instead and returns kExitUsage, so normal output stays free of it.
 */
#include "cli.h"

#include <ostream>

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
    "\n"
    "Run 'lexgen <command> --help' for the options of a command.\n";

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << kUsage;
    return kExitUsage;
  }
  const std::string& command = args.front();
  // Relies on the empty check above: without a first argument, begin() + 1 would pass the end.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") {
    out << kUsage;
    return kExitOk;
  }
  if (command == "--version") {
    out << "lexgen 0.1.0\n";
    return kExitOk;
  }
  if (command == "generate") return RunGenerateCommand(rest, out, err);
  if (command == "tables") return RunTablesCommand(rest, out, err);
  if (command == "scan") return RunScanCommand(rest, out, err);
  if (command == "highlighter") return RunHighlighterCommand(rest, out, err);
  err << "lexgen: unknown command '" << command << "'\n" << kUsage;
  return kExitUsage;
}

}  // namespace lexgen
