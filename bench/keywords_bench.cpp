// Large keyword sets: lexgen against re2c on the same keywords, in the same run.
//
// For each size, writes N random case-insensitive keywords that share one key plus an
// identifier rule, once as a lexgen definition and once as an re2c input file, then
// times `lexgen tables DEF.ldf` and `re2c -o OUT.c INPUT.re` as whole processes (the best
// of --repeat runs each) and prints both times and their ratio. It also times the phases
// of the compilation inside this process, to show where lexgen spends its time.
//
// usage: lexgen_keywords_bench [--lexgen PATH] [--re2c PATH] [--dir DIR] [--repeat N]
//                              [SIZE...]          (default sizes: 1000 5000 20000)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "ldf/definition_compiler.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// N distinct lower-case words of 3 to 12 letters, the same for every run.
std::vector<std::string> RandomKeywords(int count) {
  std::mt19937 random(12345u + static_cast<unsigned>(count));
  std::uniform_int_distribution<int> length(3, 12);
  std::uniform_int_distribution<int> letter(0, 25);
  std::set<std::string> seen;
  std::vector<std::string> words;
  while (static_cast<int>(words.size()) < count) {
    std::string word(static_cast<size_t>(length(random)), 'a');
    for (char& c : word) c = static_cast<char>('a' + letter(random));
    if (seen.insert(word).second) words.push_back(word);
  }
  return words;
}

void WriteLexgenDefinition(const std::string& path, const std::vector<std::string>& words) {
  std::ofstream out(path, std::ios::binary);
  out << "set 'A'..'Z', '_', 'a'..'z' => letter;\n"
         "set '0'..'9', 'A'..'Z', '_', 'a'..'z' more empty => letdig;\n"
         "set ' ', #9, #10 => skip;\n";
  for (const std::string& word : words) out << "keyword '" << word << "' => kkeyword;\n";
  out << "keyword letter letdig => kident;\n";
}

// One rule for all keywords ('...' is case-insensitive in re2c). One rule per keyword
// makes re2c give up ("DFA has too many states") at 20,000 keywords.
void WriteRe2cInput(const std::string& path, const std::vector<std::string>& words) {
  std::ofstream out(path, std::ios::binary);
  out << "int lex(const char *YYCURSOR) {\n  const char *YYMARKER;\n  /*!re2c\n"
         "  re2c:yyfill:enable = 0;\n  re2c:define:YYCTYPE = char;\n\n  ";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) out << (i % 8 == 0 ? "\n  | " : " | ");
    out << "'" << words[i] << "'";
  }
  out << " { return 1; }\n  [a-zA-Z_][a-zA-Z0-9_]* { return 2; }\n  [ \\t\\n]+ { return 3; }\n"
         "  * { return 0; }\n  */\n}\n";
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command; returns its wall time in seconds, or a negative value on failure.
double TimeCommand(const std::string& command) {
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  const double elapsed = Seconds(start);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return elapsed;
}

double BestOf(int repeat, const std::string& command) {
  double best = -1;
  for (int i = 0; i < repeat; ++i) {
    const double t = TimeCommand(command);
    if (t < 0) return -1;
    best = best < 0 ? t : std::min(best, t);
  }
  return best;
}

struct Phases {
  double parse = 0, link = 0, emit = 0;
  size_t cells = 0;
};

Phases TimePhases(const std::string& definition) {
  lexgen::CollectingDiagnostics diagnostics;
  lexgen::DefinitionCompiler compiler(diagnostics);
  Phases phases;
  auto start = Clock::now();
  compiler.ParseDefinitionFile(definition);
  phases.parse = Seconds(start);
  start = Clock::now();
  compiler.Link();
  phases.link = Seconds(start);
  start = Clock::now();
  const auto keys = compiler.EmitKeyTables(false);
  const auto sets = compiler.EmitSetTable();
  const auto escapes = compiler.EmitEscapeTable();
  const auto cells = compiler.EmitCellTable();
  phases.emit = Seconds(start);
  phases.cells = cells.size() - 1;
  return phases;
}

}  // namespace

int main(int argc, char** argv) {
  std::string lexgen = LEXGEN_BINARY;
  std::string re2c = "re2c";
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("lexgen_keywords_bench_" + std::to_string(::getpid())))
                        .string();
  int repeat = 3;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--lexgen" || arg == "--re2c" || arg == "--dir" || arg == "--repeat") &&
        i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--lexgen") lexgen = value;
      if (arg == "--re2c") re2c = value;
      if (arg == "--dir") dir = value;
      if (arg == "--repeat") repeat = std::max(1, std::atoi(value.c_str()));
    } else if (!arg.empty() && arg[0] != '-' && std::atoi(arg.c_str()) > 0) {
      sizes.push_back(std::atoi(arg.c_str()));
    } else {
      std::cerr << "usage: lexgen_keywords_bench [--lexgen PATH] [--re2c PATH] [--dir DIR] "
                   "[--repeat N] [SIZE...]\n";
      return 2;
    }
  }
  if (sizes.empty()) sizes = {1000, 5000, 20000};
  std::filesystem::create_directories(dir);

  std::printf("keywords  cells     parse s  link s  emit s  | lexgen s  re2c s   re2c/lexgen\n");
  int status = 0;
  for (const int n : sizes) {
    const std::vector<std::string> words = RandomKeywords(n);
    const std::string stem = dir + "/keywords_" + std::to_string(n);
    WriteLexgenDefinition(stem + ".ldf", words);
    WriteRe2cInput(stem + ".re", words);

    const Phases phases = TimePhases(stem + ".ldf");
    const double lexgenTime =
        BestOf(repeat, Quoted(lexgen) + " tables " + Quoted(stem + ".ldf") + " > /dev/null");
    const double re2cTime =
        BestOf(repeat, Quoted(re2c) + " -o " + Quoted(stem + ".c") + " " + Quoted(stem + ".re"));
    std::printf("%8d  %8zu  %7.3f  %6.3f  %6.3f  | %8.3f  %7.3f  ", n, phases.cells, phases.parse,
                phases.link, phases.emit, lexgenTime, re2cTime);
    if (lexgenTime > 0 && re2cTime > 0) {
      std::printf("%6.1fx\n", re2cTime / lexgenTime);
    } else {
      std::printf("(failed: %s)\n", lexgenTime < 0 ? "lexgen" : "re2c");
      status = 1;
    }
    std::fflush(stdout);
  }
  std::filesystem::remove_all(dir);
  return status;
}
