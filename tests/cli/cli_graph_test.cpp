// lexgen graph: the automaton as Graphviz DOT, by the definition's own names, accepted by the
// real dot.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/cli_run.h"
#include "test_files.h"

namespace lexgen {
namespace {

// The tests run the graph command in-process and search its DOT text for fragments, so the
// numbering and order of states may change without breaking them. The accepted and the refused run
// share one small definition, which each writes to a temporary file of its own. The last test
// passes whole pictures to the dot program, which notices syntax errors that a text search misses.
const std::string kSourceDir = LEXGEN_SOURCE_DIR;

// ':=' is the only source of a ':' label here, and digits is the only set a keyword uses, so each
// fragment searched for below points to one rule.
const char* kCalc =
    "set ' ', #9, #10, #13 => skip;\n"
    "set '0'..'9' more => digits;\n"
    "keyword digits => knumber;\n"
    "keyword ':=' => kassign;\n"
    "keyword #26 => keof;\n";

TEST(GraphCommand, NamesKeysAndSetsAsTheDefinitionDoes) {
  TempFile definition("graph_calc.ldf", kCalc);
  const CliRun states = RunLexgen({"graph", definition.path()});
  ASSERT_EQ(states.status, 0) << states.err;
  EXPECT_NE(states.out.find("digraph states {"), std::string::npos);
  EXPECT_NE(states.out.find("[label=\"digits\"]"), std::string::npos) << states.out;
  // The fragment starts inside the label, so text in front of the key name is accepted.
  EXPECT_NE(states.out.find("knumber\", shape=doublecircle"), std::string::npos);
  EXPECT_NE(states.out.find("[label=\":\"]"), std::string::npos);
  EXPECT_NE(states.out.find("[label=\"end\"]"), std::string::npos);

  const CliRun cells = RunLexgen({"graph", "--cells", definition.path()});
  ASSERT_EQ(cells.status, 0) << cells.err;
  EXPECT_NE(cells.out.find("digraph cells {"), std::string::npos);
  // The output holds a backslash and an n, which dot draws as a line break inside the cell.
  EXPECT_NE(cells.out.find("\"digits\\nrun\\nknumber\""), std::string::npos) << cells.out;
  EXPECT_NE(cells.out.find("[style=dashed]"), std::string::npos);
}

TEST(GraphCommand, RefusesWhatCannotBeShown) {
  TempFile definition("graph_big.ldf", kCalc);
  // Two states are too few: the start, a number and the text after ':' already need three.
  const CliRun big = RunLexgen({"graph", definition.path(), "--max-states", "2"});
  EXPECT_EQ(big.status, 1);
  EXPECT_NE(big.err.find("error: The automaton has "), std::string::npos) << big.err;
  EXPECT_NE(big.err.find("more than a picture can show (--max-states 2)"), std::string::npos);
  EXPECT_TRUE(big.out.empty());

  struct Usage {
    std::vector<std::string> args;
    const char* message;
  };
  // The named files are never created; these runs must end on their arguments alone, with status 2
  // instead of the 1 above.
  for (const Usage& u : {Usage{{"graph"}, "no definition file given"},
                         Usage{{"graph", "a.ldf", "b.ldf"}, "more than one definition file"},
                         Usage{{"graph", "a.ldf", "--max-states", "x"}, "takes a whole number"},
                         Usage{{"graph", "a.ldf", "--bogus"}, "unknown option '--bogus'"}}) {
    const CliRun run = RunLexgen(u.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(u.message), std::string::npos) << run.err;
  }
}

// Both examples, as the state table and as cells, rendered by Graphviz itself.
TEST(GraphCommand, DotRendersBothExamples) {
  if (std::system("dot -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz dot not found";
  for (const char* example : {"pascal.ldf", "ldf.ldf"}) {
    for (const bool cells : {false, true}) {
      SCOPED_TRACE(std::string(example) + (cells ? " cells" : " states"));
      // The process id keeps concurrent test runs apart; within one run the four passes reuse the
      // name, so each removes its file.
      const auto dotFile = std::filesystem::temp_directory_path() /
                           ("lexgen_graph_" + std::to_string(::getpid()) + ".dot");
      std::vector<std::string> args = {"graph",        kSourceDir + "/examples/" + example,
                                       "-o",           dotFile.string(),
                                       "--max-states", "5000"};
      if (cells) args.push_back("--cells");
      const CliRun run = RunLexgen(args);
      ASSERT_EQ(run.status, 0) << run.err;
      const std::string command = "dot -Tsvg '" + dotFile.string() + "' -o /dev/null";
      EXPECT_EQ(std::system(command.c_str()), 0);
      std::filesystem::remove(dotFile);
    }
  }
}

}  // namespace
}  // namespace lexgen
