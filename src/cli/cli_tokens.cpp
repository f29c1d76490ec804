// The 'tokens' command: the keys of a definition, and what a TP Yacc grammar needs of them.
#include <ostream>

#include "base/diagnostics.h"
#include "base/file_replacement.h"
#include "base/output_check.h"
#include "base/run_error.h"
#include "cli/cli.h"
#include "ldf/definition_compiler.h"
#include "pascal/pascal_names.h"
#include "pascal/yacc_bridge.h"

namespace lexgen {

namespace {

constexpr const char* kTokensUsage =
    "usage: lexgen tokens DEF.ldf [--yacc | --yylex UNIT] [options]\n"
    "\n"
    "Prints the token keys of the definition DEF.ldf, one per line with its number in TKey.\n"
    "For a TP Yacc (pyacc) grammar:\n"
    "  --yacc                 print the %token declarations of the keys, numbered by pyacc\n"
    "                         from 257 in this order (leaving out kundef and the end key)\n"
    "  --yylex UNIT           write a Pascal include that defines yylex over the scanner of\n"
    "                         the unit UNIT that 'lexgen generate' wrote from DEF.ldf; it\n"
    "                         returns the numbers of the --yacc declarations, 0 at the end\n"
    "                         of the text and the character's code for kundef\n"
    "  --skip KEY,...         keys that yylex passes over and the declarations leave out\n"
    "  --type KEY=TYPE,...    declare KEY as %token <TYPE> KEY\n"
    "  --yylval FUNC          yylex sets yylval := FUNC(Key, yytext) (the grammar defines it)\n"
    "  -o, --output FILE      write FILE instead of standard output\n"
    "  --warnings-as-errors   fail on a warning as on an error\n"
    "  --help                 show this help\n"
    "\n"
    "Use the same definition and the same --skip for both, so the numbers agree.\n";

// Splits at commas and drops empty items, so "a,,b," gives "a" and "b", and an empty text gives no
// items. After a trailing comma start equals the size; the loop runs once more, finds nothing to
// add and ends.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const size_t end = comma == std::string::npos ? text.size() : comma;
    if (end > start) items.push_back(text.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

}  // namespace

// Reads the options, turns down combinations that make no sense, then compiles the definition and
// builds one text: the declarations, the yylex include or the plain key list. That text goes to
// standard output or to the file of --output.
int RunTokensCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err) {
  std::vector<std::string> files;
  bool yacc = false;
  std::optional<std::string> yylexUnit, skip, types, yylval, output;
  MessageOptions messages;
  // Each row holds the long name, the short name ("" where there is none) and the place for the
  // value. The optionals keep an option that was not given apart from one that was.
  const ValueOption valueOptions[] = {{"--yylex", "", &yylexUnit},
                                      {"--skip", "", &skip},
                                      {"--type", "", &types},
                                      {"--yylval", "", &yylval},
                                      {"--output", "-o", &output}};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Declared inside the loop so that each argument starts without an error. Every branch that
    // accepts its argument continues or returns, so the code after the chain runs only with error
    // set and may dereference it.
    std::optional<std::string> error;
    if (messages.Take(args, i, error)) {
      if (!error) continue;
    } else if (arg == "--help" || arg == "-h") {
      out << kTokensUsage;
      return kExitOk;
    } else if (arg == "--yacc") {
      yacc = true;
      continue;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = ReadValueOption(args, i, valueOptions);
      if (!error) continue;
    } else {
      files.push_back(arg);
      continue;
    }
    err << "lexgen tokens: " << *error << "\n" << kTokensUsage;
    return kExitUsage;
  }
  // The first check that fails supplies the message. The names are tested here, before any
  // compiling, because they are handed to the code that writes the Pascal include.
  std::optional<std::string> usage;
  if (files.size() != 1) {
    usage = files.empty() ? "no definition file given" : "more than one definition file given";
  } else if (yacc && yylexUnit) {
    usage = "--yacc and --yylex write different files: run lexgen tokens once for each";
  } else if (yylexUnit && !IsPascalIdentifier(*yylexUnit)) {
    usage = "--yylex takes the name of the scanner's unit, not '" + *yylexUnit + "'";
  } else if (yylval && !IsPascalIdentifier(*yylval)) {
    usage = "--yylval takes the name of a function, not '" + *yylval + "'";
  }
  if (usage) {
    err << "lexgen tokens: " << *usage << "\n" << kTokensUsage;
    return kExitUsage;
  }

  StreamDiagnostics diagnostics(err);
  if (const auto error = messages.ApplyTo(diagnostics)) {
    err << "lexgen tokens: " << *error << "\n" << kTokensUsage;
    return kExitUsage;
  }
  try {
    DefinitionCompiler compiler(diagnostics);
    const std::string& file = files.front();
    ReadDefinition(compiler, file, in);
    compiler.Link();
    YaccTokens tokens;
    tokens.keyNames = compiler.TokenKeyNames();
    // The scan tables are built just for the number of the end key, which the key names alone do
    // not tell.
    tokens.endKey = compiler.BuildScanTables().endKey;
    // Errors about --skip and --type carry the definition's name as their place, since that is
    // where the keys are looked up.
    const SourceLocation where{file == "-" ? kStandardInputName : file};
    // Returns quietly when the name equals a key exactly, case included, and throws otherwise. A
    // misspelt key thus ends the run before any output is written.
    auto known = [&](const std::string& name) {
      for (const std::string& key : tokens.keyNames)
        if (key == name) return;
      throw RunError("No such token key: " + name, where);
    };
    if (skip) {
      for (const std::string& key : SplitList(*skip)) {
        known(key);
        tokens.skipped.insert(key);
      }
    }
    if (types) {
      for (const std::string& item : SplitList(*types)) {
        // The split is at the first '=': "NUM=Integer" has it at 3, giving the key "NUM" and the
        // type "Integer", while "A=B=C" gives the type "B=C". An '=' at either end means that the
        // key or the type is empty, which is refused like a missing '='.
        const size_t equals = item.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == item.size())
          throw RunError("--type takes KEY=TYPE, not '" + item + "'", where);
        known(item.substr(0, equals));
        tokens.types[item.substr(0, equals)] = item.substr(equals + 1);
      }
    }
    std::string text;
    if (yacc) {
      text = YaccDeclarations(tokens);
    } else if (yylexUnit) {
      // The file's name alone: the include reads the same wherever it is made.
      const size_t slash = file.find_last_of('/');
      // For "defs/calc.ldf" the slash is at 4, so the include is given "calc.ldf".
      text = YylexInclude(tokens, *yylexUnit, yylval.value_or(""),
                          file == "-"                  ? kStandardInputName
                          : slash == std::string::npos ? file
                                                       : file.substr(slash + 1));
    } else {
      // The plain list numbers the keys from 0 by their position and keeps those named in --skip,
      // so its numbers are not the ones pyacc assigns.
      for (size_t k = 0; k < tokens.keyNames.size(); ++k)
        text += std::to_string(k) + "\t" + tokens.keyNames[k] + "\n";
    }
    // The text is complete by now, so an error in the definition or in a key list leaves an
    // existing output file untouched. "-" as the output means standard output, as it means
    // standard input for the definition.
    if (output && *output != "-") {
      ReplaceFile(*output, text);
    } else {
      out << text;
      CheckWritten(out);
    }
  } catch (const RunError& error) {
    ReportRunError(diagnostics, error);
    return kExitRunError;
  }
  return kExitOk;
}

}  // namespace lexgen
