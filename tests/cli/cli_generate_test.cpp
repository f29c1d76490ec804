/*
 * Runs the generate and highlighter commands inside the test process and checks exit status,
 * output text and the files left behind. The fixture sets up a folder with a one-token definition
 * and a small template whose conditional blocks print their own names, so an option's effect shows
 * in the unit. Run clears the shared streams first, so output still needed has to be copied before
 * the next run. Tests that depend on the current folder switch to it and back themselves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "test_files.h"

namespace lexgen {
namespace {

namespace fs = std::filesystem;

// A template that shows the unit name, the component name and page, and every condition.
const char* const kConditionsTemplate =
    "unit {%unitname}; {%compname} {%page}\n"
    "{<tree}tree {>tree}{<copy}copy {>copy}{<skip}skip {>skip}{<list}list {>list}"
    "{<clean}clean {>clean}{<save}save {>save}{<lfunc}lfunc {>lfunc}{<lgroup}lgroup {>lgroup}"
    "{<cunit}cunit {>cunit}{<ccomp}ccomp {>ccomp}"
    "{<remb}remb {>remb}{<remt}remt {>remt}{<reme}reme {>reme}.\n"
    "{%keys}";

class CliGenerateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("cli_generate_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The folder name has no process number, so a failed earlier run may have left this folder;
    // its files would upset the checks that no unit was written.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    def_ = (dir_ / "def.ldf").string();
    unit_ = (dir_ / "Lex.pas").string();
    template_ = (dir_ / "template.pas").string();
    // One token is the least a definition must have to give a unit. The unit takes its name from
    // the output file, Lex.pas, unless --unit-name says otherwise.
    WriteBytes(def_, "keyword 'x' => kx;\n");
    WriteBytes(template_, kConditionsTemplate);
  }
  // The folder goes with the test; a failed test leaves it to be looked at.
  void TearDown() override {
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(dir_, ec);
  }

  int Run(std::vector<std::string> args) {
    // Empties the streams of the last run, since tests compare the text whole. The arguments come
    // by value because the command name is put in front of them.
    out_.str("");
    err_.str("");
    args.insert(args.begin(), "generate");
    return RunCommandLine(args, out_, err_);
  }

  // The first two lines of the unit written with the given extra options.
  std::string Header(const std::vector<std::string>& options) {
    std::vector<std::string> args{def_, "-o", unit_, "--template", template_};
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(Run(args), kExitOk) << err_.str();
    const std::string unit = ReadBytes(unit_);
    // Skips the two characters of the first line end, so second is where line two starts. The
    // template has bare line feeds, but the unit is written with \r\n; what {%keys} gives on the
    // lines after that is cut off.
    const size_t second = unit.find("\r\n") + 2;
    return unit.substr(0, unit.find("\r\n", second));
  }

  fs::path dir_;
  std::string def_, unit_, template_;
  std::ostringstream out_, err_;
};

TEST_F(CliGenerateTest, OptionsReachTheirKeys) {
  struct Case {
    std::vector<std::string> options;
    std::string header;
  };
  // With no options the component name is empty and the page is the quoted empty text '', which
  // leaves two spaces after "unit Lex;". A component turns cunit into ccomp and brings the page
  // lexgen if none is given; the quote in It's is doubled as a Pascal string needs. The options
  // --clean-func, --list-func, --save-list and --group-func show nothing without --convert-list,
  // even together. Other.pas loses its ending as a unit name.
  const std::vector<Case> cases = {
      {{}, "unit Lex;  ''\r\ncunit ."},
      {{"--show-tree"}, "unit Lex;  ''\r\ntree cunit ."},
      {{"--copy-func"}, "unit Lex;  ''\r\ncopy cunit ."},
      {{"--skip-func"}, "unit Lex;  ''\r\nskip cunit ."},
      {{"--convert-list"}, "unit Lex;  ''\r\nlist cunit ."},
      {{"--clean-func", "--list-func", "--save-list", "--group-func"}, "unit Lex;  ''\r\ncunit ."},
      {{"--convert-list", "--clean-func"}, "unit Lex;  ''\r\nlist clean cunit ."},
      {{"--convert-list", "--save-list"}, "unit Lex;  ''\r\nlist save cunit ."},
      {{"--convert-list", "--list-func"}, "unit Lex;  ''\r\nlist lfunc cunit ."},
      {{"--convert-list", "--group-func"}, "unit Lex;  ''\r\nlist lgroup cunit ."},
      {{"--rem-blanks"}, "unit Lex;  ''\r\ncunit remb ."},
      {{"--rem-tabs"}, "unit Lex;  ''\r\ncunit remt ."},
      {{"--rem-eol"}, "unit Lex;  ''\r\ncunit reme ."},
      {{"--component", "TLex", "--page=It's"}, "unit Lex; TLex 'It''s'\r\nccomp ."},
      {{"--component=TLex"}, "unit Lex; TLex 'lexgen'\r\nccomp ."},
      {{"--unit-name", "Other.pas"}, "unit Other;  ''\r\ncunit ."},
      {{"--unit-name=Plain"}, "unit Plain;  ''\r\ncunit ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    EXPECT_EQ(Header(c.options), c.header);
  }
}

TEST_F(CliGenerateTest, KeyImages) {
  ASSERT_EQ(Run({def_, "-o", unit_, "--template", template_}), kExitOk) << err_.str();
  // The template does not contain KwImage itself, so finding it in the unit shows that
  // --key-images put it there; the first run shows that it is absent by default. The second run
  // also covers --output, the long form of -o.
  EXPECT_EQ(ReadBytes(unit_).find("KwImage"), std::string::npos);
  ASSERT_EQ(Run({def_, "--output", unit_, "--template", template_, "--key-images"}), kExitOk);
  EXPECT_NE(ReadBytes(unit_).find("KwImage"), std::string::npos);
}

TEST_F(CliGenerateTest, UsageErrors) {
  // In the test's own folder, so that no file of that name elsewhere hides what is written.
  const std::string x = (dir_ / "x.pas").string();
  // The file def.ldf is not set up by this test: the expected text is the usage error alone,
  // without a word about opening it. A flag takes no value, so --key-images=1 is unknown as a
  // whole, while an -o at the very end lacks its value.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "no definition file given"},
      {{"def.ldf"}, "no unit file given (-o UNIT.pas)"},
      {{"-o", x}, "no definition file given"},
      {{"def.ldf", "-o"}, "option '-o' needs a value"},
      {{"def.ldf", "-o", x, "--page"}, "option '--page' needs a value"},
      {{"def.ldf", "other.ldf", "-o", x}, "unexpected argument 'other.ldf'"},
      {{"def.ldf", "-o", x, "--bogus"}, "unknown option '--bogus'"},
      {{"def.ldf", "-o", x, "--key-images=1"}, "unknown option '--key-images=1'"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_EQ(Run(args), kExitUsage);
    EXPECT_EQ(err_.str(),
              "lexgen generate: " + message + "\nRun 'lexgen generate --help' for the options.\n");
    EXPECT_TRUE(out_.str().empty());
  }
  EXPECT_FALSE(fs::exists(x));
}

// `highlighter` names its files with the same options as `generate`, with the same errors,
// and takes its own options besides; "-o -" writes the unit to standard output, with the
// state table, or with --cell-walk the cell step.
TEST_F(CliGenerateTest, HighlighterNamesItsFilesAsGenerateDoes) {
  const std::string x = (dir_ / "x.pas").string();
  auto runHighlighter = [this](std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    args.insert(args.begin(), "highlighter");
    return RunCommandLine(args, out_, err_);
  };
  // With "-o -" there is no file name to take the unit name from, so it has to be given. The @ in
  // --words asks for a file, and one that cannot be read counts as a usage error. The option
  // --component belongs to generate and is unknown here.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "no definition file given"},
      {{"def.ldf"}, "no unit file given (-o UNIT.pas)"},
      {{"def.ldf", "-o", "-"}, "with '-o -' the unit name must be given (--unit-name NAME)"},
      {{"def.ldf", "-o", x, "--template"}, "option '--template' needs a value"},
      {{"def.ldf", "-o", x, "--class"}, "option '--class' needs a value"},
      {{"def.ldf", "-o", x, "--package"}, "option '--package' needs a value"},
      {{"def.ldf", "-o", x, "--words"}, "option '--words' needs a value"},
      {{"def.ldf", "-o", x, "--words", "Keyword=@no/such.txt"},
       "cannot read the word file no/such.txt"},
      {{"def.ldf", "-o", x, "--component", "C"}, "unknown option '--component'"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_EQ(runHighlighter(args), kExitUsage);
    EXPECT_EQ(err_.str(), "lexgen highlighter: " + message +
                              "\nRun 'lexgen highlighter --help' for the options.\n");
  }
  EXPECT_FALSE(fs::exists(x));

  const std::string hlTemplate = std::string(LEXGEN_SOURCE_DIR) + "/data/LexHighlighter.pas";
  ASSERT_EQ(runHighlighter({def_, "-o", "-", "--unit-name", "SynX", "--template=" + hlTemplate}),
            kExitOk)
      << err_.str();
  // Copied, because the next run clears out_. LxCarry marks the form with the state table and
  // "case Cell^.Op of" the cell step; a unit must have the one and not the other.
  const std::string unit = out_.str();
  EXPECT_NE(unit.find("unit SynX;"), std::string::npos);
  EXPECT_NE(unit.find("TSynX = class(TSynCustomHighlighter)"), std::string::npos);
  EXPECT_NE(unit.find("  LxCarry: array [0.."), std::string::npos);
  EXPECT_EQ(unit.find("    case Cell^.Op of"), std::string::npos);
  EXPECT_EQ(unit.find("{%"), std::string::npos);

  ASSERT_EQ(runHighlighter({def_, "-o", "-", "--unit-name", "SynX", "--template=" + hlTemplate,
                            "--cell-walk"}),
            kExitOk)
      << err_.str();
  const std::string cells = out_.str();
  EXPECT_NE(cells.find("    case Cell^.Op of"), std::string::npos);
  EXPECT_EQ(cells.find("LxCarry"), std::string::npos);
  EXPECT_EQ(cells.find("{%"), std::string::npos);
}

TEST_F(CliGenerateTest, Help) {
  EXPECT_EQ(Run({"--help"}), kExitOk);
  EXPECT_EQ(out_.str().rfind("usage: lexgen generate DEF.ldf -o UNIT.pas [options]\n", 0), 0u);
  for (const char* option :
       {"--key-images", "--show-tree", "--skip-func", "--copy-func", "--component", "--page",
        "--convert-list", "--clean-func", "--list-func", "--save-list", "--group-func",
        "--rem-blanks", "--rem-tabs", "--rem-eol", "--unit-name", "--template"}) {
    EXPECT_NE(out_.str().find(option), std::string::npos) << option;
  }
}

// The command line itself is in order here, so the status is the run error and the message comes
// without the hint to --help.
TEST_F(CliGenerateTest, RunErrorWritesNothing) {
  const std::string missing = (dir_ / "missing.pas").string();
  EXPECT_EQ(Run({def_, "-o", unit_, "--template", missing}), kExitRunError);
  EXPECT_EQ(err_.str(), "error: Cannot open file " + missing + ": No such file or directory\n");
  EXPECT_FALSE(fs::exists(unit_));

  EXPECT_EQ(Run({def_, "-o", unit_, "--template", template_, "--component", "1x"}), kExitRunError);
  EXPECT_EQ(err_.str(), "error: Component name is not an identifier: \"1x\"\n");
  EXPECT_FALSE(fs::exists(unit_));
}

// -o naming a symbolic link writes the file that the link names and keeps the link; a FIFO
// (as a device or a folder) is refused and stays as it was.
TEST_F(CliGenerateTest, OutputThroughALinkAndNeverOntoWhatIsNotAFile) {
  const fs::path real = dir_ / "Real.pas";
  const fs::path link = dir_ / "Lex.pas";
  WriteBytes(real, "old");
  // create_symlink fails if the name is taken, and remove does nothing if it is free. The link's
  // target is relative to the folder of the link, not to the current one.
  fs::remove(link);
  fs::create_symlink("Real.pas", link);
  EXPECT_EQ(Run({def_, "-o", link.string(), "--template", template_}), kExitOk) << err_.str();
  EXPECT_TRUE(fs::is_symlink(link));
  // The unit is named after the link, Lex, and not after the file Real.pas that takes the text.
  EXPECT_TRUE(ReadBytes(real).starts_with("unit Lex;")) << ReadBytes(real);

  const fs::path fifo = dir_ / "Fifo.pas";
  // Opening a FIFO to write normally waits until some reader opens it, so the refusal has to come
  // before the opening, or the test would hang.
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0644));
  EXPECT_EQ(Run({def_, "-o", fifo.string(), "--template", template_}), kExitRunError);
  EXPECT_EQ(err_.str(), "error: Cannot create file " + fifo.string() +
                            ": it exists and is not a regular file\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A unit that would be written over the definition or a template of the same run, under any
// name for that file, is refused, and the input stays as it was.
TEST_F(CliGenerateTest, AnOutputThatIsAnInputOfTheRunIsRefused) {
  const fs::path scanner = dir_ / "LexMatrix.pas";
  const fs::path highlighter = dir_ / "LexHighlighter.pas";
  WriteBytes(scanner, kConditionsTemplate);
  WriteBytes(highlighter, "unit {%unitname};\n{%cellstep}\n");
  // Two more names for the definition that a comparison of path texts would miss. A symbolic link
  // leads to it; a hard link is the same file under another name and can be known just by the
  // file's identity.
  fs::create_symlink("def.ldf", dir_ / "Link.ldf");
  fs::create_hard_link(def_, dir_ / "Hard.ldf");
  const std::string definitionText = ReadBytes(def_);
  struct Row {
    std::vector<std::string> args;
    std::string output;  // as given to -o
    std::string input;   // what it would have destroyed
    std::string what;
  };
  const std::string dot = (dir_ / "." / "def.ldf").string();
  const std::string link = (dir_ / "Link.ldf").string();
  const std::string hard = (dir_ / "Hard.ldf").string();
  const std::string current = "LexMatrix.pas";  // the template found in the current folder
  const Row rows[] = {
      {{"generate", def_, "-o", def_, "--template", template_}, def_, def_, "definition file"},
      {{"generate", def_, "-o", dot, "--template", template_}, dot, def_, "definition file"},
      {{"generate", def_, "-o", link, "--template", template_}, link, def_, "definition file"},
      {{"generate", def_, "-o", hard, "--template", template_}, hard, def_, "definition file"},
      {{"generate", def_, "-o", template_, "--template", template_},
       template_,
       template_,
       "template"},
      {{"generate", def_, "-o", current}, current, scanner.string(), "template"},
      // The highlighter also reads the scanner template beside its own.
      {{"highlighter", def_, "-o", scanner.string(), "--template", highlighter.string()},
       scanner.string(),
       scanner.string(),
       "template"},
  };
  const fs::path before = fs::current_path();
  // Needed for the row that gives no --template: the run then finds LexMatrix.pas in the current
  // folder, and the bare -o name means that same file.
  fs::current_path(dir_);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.output);
    const std::string inputText = ReadBytes(row.input);
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine(row.args, out, err), kExitRunError);
    EXPECT_EQ(err.str(), "error: Cannot create file " + row.output + ": it is the " + row.what +
                             " that this run reads\n");
    EXPECT_EQ(ReadBytes(row.input), inputText);
  }
  fs::current_path(before);
  EXPECT_EQ(ReadBytes(def_), definitionText);
  EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(CliGenerateTest, DiagnosticsGoToStandardErrorAndErrorsWriteNothing) {
  // The first definition is right and the second is not, which is enough for no unit to be
  // written. The place 2:9 and the caret agree: eight spaces stand before it.
  WriteBytes(def_, "keyword 'x' => kx;\nkeyword nosuch => ky;\n");
  EXPECT_EQ(Run({def_, "-o", unit_, "--template", template_}), kExitRunError);
  EXPECT_EQ(err_.str(), def_ + ":2:9: error: Undefined Keyword or identifier: nosuch\n" +
                            "keyword nosuch => ky;\n" + "        ^\n");
  EXPECT_FALSE(fs::exists(unit_));
}

TEST_F(CliGenerateTest, TemplateFaultsAreReportedAtTheTemplatesLine) {
  WriteBytes(template_, "unit {%unitname};\n{<list}\n{%keyz}\n");
  EXPECT_EQ(Run({def_, "-o", unit_, "--template", template_}), kExitRunError);
  EXPECT_EQ(err_.str(), template_ +
                            ":3:1: warning: Unknown placeholder {%keyz}: it stays in the unit as "
                            "written; did you mean 'keys'?\n{%keyz}\n^\n" +
                            template_ + ":2:1: error: Block {<list} is not closed\n{<list}\n^\n");
  EXPECT_FALSE(fs::exists(unit_));

  WriteBytes(template_, "");
  EXPECT_EQ(Run({def_, "-o", unit_, "--template", template_}), kExitRunError);
  EXPECT_EQ(err_.str(),
            template_ + ": error: List index out of bounds (0): the template is empty\n");
}

TEST_F(CliGenerateTest, UnitNamesThatCannotCompileAreRefused) {
  // The uses clause names Classes inside the component block, so that unit name is refused with
  // --component and accepted without it. System is not in the clause, but Pascal units use it
  // implicitly; the spelling system is refused too, since Pascal ignores letter case.
  WriteBytes(template_,
             "unit {%unitname};\ninterface\nuses\n{<ccomp}  Classes,{>ccomp} SysUtils;\n");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--unit-name", "SysUtils"},
       "error: Unit name \"SysUtils\" is the name of a unit that the generated unit uses\n"},
      {{"--unit-name", "system"},
       "error: Unit name \"system\" is the name of a unit that the generated unit uses\n"},
      {{"--unit-name", "Classes", "--component", "TLex", "--page", "Scanners"},
       "error: Unit name \"Classes\" is the name of a unit that the generated unit uses\n"},
      {{"--unit-name", "Out"}, "error: Unit name \"Out\" is a reserved word of Object Pascal\n"},
  };
  for (const auto& [options, message] : cases) {
    std::vector<std::string> args{def_, "-o", unit_, "--template", template_};
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(Run(args), kExitRunError);
    EXPECT_EQ(err_.str(), message);
    EXPECT_FALSE(fs::exists(unit_));
  }
  // Classes is used only by the component unit.
  EXPECT_EQ(Run({def_, "-o", unit_, "--template", template_, "--unit-name", "Classes"}), kExitOk);
}

TEST_F(CliGenerateTest, TheTemplateInTheCurrentDirectoryIsNamedInANote) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  WriteBytes(dir_ / "LexMatrix.pas", "unit {%unitname};\n");
  // EXPECT and not ASSERT: a failed ASSERT would leave the test here and skip the way back to the
  // old current folder.
  EXPECT_EQ(Run({def_, "-o", unit_}), kExitOk);
  fs::current_path(before);
  EXPECT_EQ(err_.str(), "note: using the template ./LexMatrix.pas\n");
  EXPECT_EQ(ReadBytes(unit_), "unit Lex;\r\n");
}

}  // namespace
}  // namespace lexgen
