#pragma once
// The command line of lexgen: one entry point, one function per command.

#include <iosfwd>
#include <string>
#include <vector>

namespace lexgen {

/// Exit statuses of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRunError = 1;
inline constexpr int kExitUsage = 2;

/// Runs `lexgen ARGS...` (args without the program name); returns the exit status.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// The commands; each gets the arguments after its name.
int RunTablesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunGenerateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunHighlighterCommand(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err);

}  // namespace lexgen
