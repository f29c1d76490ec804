/*
 * Passes Pascal source to UsedUnits as a list of lines and compares the whole returned list, so
 * order and extra names count too; System heads each expected list though no input names it.
 */
#include "pascal/used_units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexgen {
namespace {

using Units = std::vector<std::string>;

TEST(UsedUnitsTest, ReadsEveryUsesClause) {
  // The first clause runs over two entries; the dotted name stays whole, and the file name after
  // "in" is dropped.
  const std::vector<std::string> unit = {
      "unit Lex;",      "interface",
      "uses",           "  SysUtils, Classes;",
      "implementation", "uses TypInfo, System.Types, My in 'my.pas';",
      "end.",
  };
  EXPECT_EQ(UsedUnits(unit),
            (Units{"System", "SysUtils", "Classes", "TypInfo", "System.Types", "My"}));
}

TEST(UsedUnitsTest, ObjPasComesWithDelphiAndObjFpcModes) {
  EXPECT_EQ(UsedUnits({"{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}", "unit X;"}),
            (Units{"System", "ObjPas"}));
  EXPECT_EQ(UsedUnits({"{$mode objfpc}{$H+}", "unit X;"}), (Units{"System", "ObjPas"}));
  // A mode directive alone is not enough: TP adds no ObjPas.
  EXPECT_EQ(UsedUnits({"{$MODE TP}", "unit X;"}), (Units{"System"}));
}

TEST(UsedUnitsTest, CommentsStringsAndLongerWordsAreNoUsesClause) {
  // FUses ends in the keyword and UsesCount starts with it, so both word edges matter.
  const std::vector<std::string> unit = {
      "{ uses Fake1; }",
      "(* uses Fake2; *)",
      "// uses Fake3;",
      "const S = 'uses Fake4;';",
      "var FUses, UsesCount: Integer;",
      "uses { a comment } Real1, // another",
      "  Real2;",
  };
  EXPECT_EQ(UsedUnits(unit), (Units{"System", "Real1", "Real2"}));
}

}  // namespace
}  // namespace lexgen
