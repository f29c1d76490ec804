#pragma once
// The command line of lexgen: one entry point, one function per command.

#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexgen {

class Diagnostics;
class DefinitionCompiler;
struct GeneratorSettings;

/// Exit statuses of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRunError = 1;
inline constexpr int kExitUsage = 2;

/// Runs `lexgen ARGS...` (args without the program name); returns the exit status. "-" as a
/// file name reads `in` (standard input) or writes `out` (standard output).
int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);
/// The same with standard input as `in`.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// The commands; each gets the arguments after its name.
int RunTablesCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err);
int RunScanCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);
int RunGenerateCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                       std::ostream& err);
int RunHighlighterCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                          std::ostream& err);
int RunGraphCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err);
int RunTokensCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err);

/// Makes a SIGBUS, which a mapped input shortened during the scan raises, end the process as
/// a failed run with a message (note [shortened input] in cli_scan.cpp).
void EndRunOnShortenedInput();

/// Reads the definition `file` into `compiler`; "-" reads `in`, no more than a scanner holds.
void ReadDefinition(DefinitionCompiler& compiler, const std::string& file, std::istream& in);

/// An option that takes a value: "--name VALUE", "--name=VALUE" or "-x VALUE".
struct ValueOption {
  std::string_view name;   ///< the long form, "--output"
  std::string_view alias;  ///< a short form, "-o", or empty
  std::optional<std::string>* value;
};

/// Reads args[i] as one of `options` with its value and moves `i` onto the last argument
/// taken. Returns the text of the usage error when args[i] is none of them or lacks its
/// value.
std::optional<std::string> ReadValueOption(const std::vector<std::string>& args, size_t& i,
                                           std::span<const ValueOption> options);

/// The options about messages that every command takes: --warnings-as-errors and
/// --message-limit N.
struct MessageOptions {
  bool warningsAsErrors = false;
  std::optional<std::string> messageLimit;

  /// Takes args[i] when it is one of them, moving `i` onto the value it takes, and returns
  /// whether it did; a missing value sets `error`.
  bool Take(const std::vector<std::string>& args, size_t& i, std::optional<std::string>& error);
  /// Sets them on `diagnostics`; returns the usage error of a limit that is no number.
  std::optional<std::string> ApplyTo(Diagnostics& diagnostics) const;
};

/// The files of a command that writes a unit (`generate`, `highlighter`): the definition ("-":
/// standard input), the unit ("-": standard output), the path the unit name comes from, and
/// the template.
struct UnitFiles {
  std::optional<std::string> definition, unit, unitName, templateFile;
  MessageOptions messages;

  /// Takes `argument` when it is the definition file (a name, or "-"), and returns whether
  /// it did; a second definition file sets `error`.
  bool TakeArgument(const std::string& argument, std::optional<std::string>& error);

  /// The options that name them (-o/--output, --unit-name, --template), then `more`.
  std::vector<ValueOption> Options(std::initializer_list<ValueOption> more);
  /// The usage error when a file is missing or "-o -" comes without a unit name.
  std::optional<std::string> Missing() const;
  /// Puts the files into `settings`; a definition "-" is read from `in` here, a unit "-"
  /// goes to `out`.
  void Apply(GeneratorSettings& settings, std::istream& in, std::ostream& out) const;
};

}  // namespace lexgen
