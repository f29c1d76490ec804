#pragma once
// Helpers for the tests of generated units: running lexgen, Free Pascal and the driver program,
// and the inputs that the scanners are compared on.

#include <filesystem>
#include <string>
#include <vector>

#include "test_files.h"

namespace lexgen {

/// What a command printed, and how it ended.
struct CommandResult {
  int status = -1;  ///< exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

/// Runs `args` (no shell interpretation of their contents) and collects its output.
CommandResult RunCommand(const std::vector<std::string>& args);

/// True when the Free Pascal compiler was found.
bool HaveFpc();

/// The folder under the build tree where the tests write their units and programs.
std::filesystem::path WorkDir();

/// One generated unit, compiled into the driver program.
struct UnitBuild {
  std::string name;
  std::filesystem::path dir;
  std::vector<std::string> defines;  ///< the driver's defines: COMP, LIST, SAVE, ...
  bool ok = false;
  std::string log;  ///< the commands and what they printed, for failure messages

  bool Has(const std::string& define) const;
  std::string Path(const std::string& file) const { return (dir / file).string(); }
};

/// Generates `LexUnit.pas` from the definition with the `lexgen generate` options into
/// WorkDir()/name and compiles it with fixtures/lexdriver.pas. ok is false when a step fails
/// or Free Pascal reports anything (warning, note or hint) about the unit; the unit must also
/// be 7-bit ASCII and compile cleanly with -FcUTF8.
/// With `withDriver` false only the unit itself is compiled.
UnitBuild BuildUnit(const std::string& name, const std::filesystem::path& definition,
                    const std::vector<std::string>& options, bool withDriver = true);

/// The driver's standard output for the arguments; an exit status other than 0 is reported
/// as a line "exit N".
std::string RunDriver(const UnitBuild& build, const std::vector<std::string>& args);

/// `lexgen scan DEF INPUT [OPTIONS]`'s output, followed by "error: TEXT" when it ended with an
/// error, which is how the driver reports errors.
std::string LexgenScan(const std::filesystem::path& definition, const std::filesystem::path& input,
                       const std::vector<std::string>& options = {});

/// The edge-case inputs in fixtures/inputs.
std::vector<std::filesystem::path> EdgeInputs();
/// The repository's own sources: the template, the examples, the C++ sources.
std::vector<std::filesystem::path> RepositorySources();
/// Every 30th Pascal source of the installed Free Pascal run-time library, in name order.
std::vector<std::filesystem::path> FpcSample();

std::vector<std::string> SplitLines(const std::string& text);
std::vector<std::string> SplitTabs(const std::string& line);
bool StartsWith(const std::string& text, const std::string& prefix);
bool EndsWith(const std::string& text, const std::string& suffix);
/// The first line where two outputs differ, for failure messages.
std::string FirstDifference(const std::string& expected, const std::string& actual);

}  // namespace lexgen
