// Two generated units in one program: each is reached by its unit's name, and neither shows
// its cells or operations to the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "generated_unit_fixture.h"

namespace lexgen {
namespace {

namespace fs = std::filesystem;

const char* const kCalc =
    "set ' ', #10, #13 => skip;\n"
    "set '0'..'9' more => digits;\n"
    "set 'a'..'z' => letter;\n"
    "keyword digits => knumber;\n"
    "keyword letter => kname;\n"
    "keyword '*' => ktimes;\n"
    "keyword ':=' => kassign;\n"
    "keyword #26 => keof;\n";

// PasLex is driven through an object that is created and freed, CalcLex through the plain
// functions of its unit. Each text holds five tokens, so both scanners reach keof in the sixth
// round and the loop prints six lines. A shorter text on one side would be asked for keys past its
// end.
const char* const kBoth =
    "program TwoUnits;\n"
    "{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}\n"
    "uses PasLex, CalcLex;\n"
    "var\n"
    "  P: PasLex.TLexScanner;\n"
    "  K: PasLex.TKey;\n"
    "  C: CalcLex.TKey;\n"
    "begin\n"
    "  P := PasLex.TLexScanner.Create;\n"
    "  P.LoadText('begin x := 12 end');\n"
    "  CalcLex.LoadText('x := 12 * y');\n"
    "  repeat\n"
    "    K := P.NextKey;\n"
    "    C := CalcLex.NextKey;\n"
    "    WriteLn(PasLex.KeyName(K), ' ', P.KeyText, ' | ', CalcLex.KeyName(C), ' ',\n"
    "      CalcLex.KeyText);\n"
    "  until P.AtEnd and CalcLex.AtEnd;\n"
    "  P.Free;\n"
    "end.\n";

// This program is compiled but never run: the compiler has to stop at UseCase.
const char* const kInternal =
    "program Internal;\n"
    "{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}\n"
    "uses PasLex;\n"
    "begin\n"
    "  WriteLn(Ord(UseCase));\n"
    "end.\n";

// Units are looked for and compiled in the same folder, where the generated sources lie. The
// executable takes the program's name without its extension, so two_units.pas gives two_units. The
// status is left to the caller, because one of the two programs is meant to fail.
CommandResult Compile(const fs::path& dir, const std::string& program) {
  return RunCommand({LEXGEN_FPC, "-FU" + dir.string(), "-Fu" + dir.string(),
                     "-o" + (dir / fs::path(program).stem()).string(), (dir / program).string()});
}

TEST(TwoGeneratedUnits, WorkSideBySideByTheirUnitNames) {
  if (!HaveFpc()) GTEST_SKIP() << "fpc not found";
  const fs::path dir = WorkDir() / "two_units";
  // A failed ASSERT leaves the test before its last line, so the folder of an earlier run may
  // still be here.
  fs::remove_all(dir);
  fs::create_directories(dir);
  WriteBytes(dir / "calc.ldf", kCalc);
  const std::string scannerTemplate = std::string(LEXGEN_SOURCE_DIR) + "/data/LexMatrix.pas";
  for (const auto& [definition, unit] :
       {std::pair<std::string, std::string>{std::string(LEXGEN_SOURCE_DIR) + "/examples/pascal.ldf",
                                            "PasLex.pas"},
        {(dir / "calc.ldf").string(), "CalcLex.pas"}}) {
    const CommandResult made = RunCommand({LEXGEN_EXE, "generate", definition, "-o",
                                           (dir / unit).string(), "--template", scannerTemplate});
    ASSERT_EQ(made.status, 0) << made.err;
  }
  WriteBytes(dir / "two_units.pas", kBoth);
  const CommandResult both = Compile(dir, "two_units.pas");
  ASSERT_EQ(both.status, 0) << both.out << both.err;
  const CommandResult run = RunCommand({(dir / "two_units").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "kbegin begin | kname x\n"
            "kidentifier x | kassign :=\n"
            "kassign := | knumber 12\n"
            "kinteger 12 | ktimes *\n"
            "kend end | kname y\n"
            "keof \x1A | keof \x1A\n");

  // The cells and their operations stay inside the unit.
  WriteBytes(dir / "internal.pas", kInternal);
  const CommandResult internal = Compile(dir, "internal.pas");
  EXPECT_NE(internal.status, 0);
  // The status alone would also be nonzero for a unit that is not found, so the message has to
  // name UseCase.
  EXPECT_NE(internal.out.find("Identifier not found \"UseCase\""), std::string::npos)
      << internal.out;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lexgen
