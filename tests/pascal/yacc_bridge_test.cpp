// The %token declarations and yylex's numbers come from one list, numbered as pyacc numbers.
#include "pascal/yacc_bridge.h"

#include <gtest/gtest.h>

namespace lexgen {
namespace {

YaccTokens Calc() {
  YaccTokens t;
  t.keyNames = {"kundef", "knumber", "kplus", "kcomment", "keof"};
  t.endKey = 4;
  return t;
}

TEST(YaccBridge, NumbersFollowTheDeclarations) {
  struct Row {
    const char* name;
    YaccTokens tokens;
    std::vector<int> numbers;
    const char* declarations;
  };
  YaccTokens skipped = Calc();
  skipped.skipped = {"kcomment"};
  YaccTokens typed = skipped;
  typed.types = {{"knumber", "Integer"}};
  YaccTokens noEnd = Calc();
  noEnd.endKey = -1;
  for (const Row& row : {
           Row{"plain",
               Calc(),
               {0, 257, 258, 259, 0},
               "%token knumber\n%token kplus\n%token kcomment\n"},
           // A skipped key takes no number, so the ones after it move up.
           Row{"skipped", skipped, {0, 257, 258, -1, 0}, "%token knumber\n%token kplus\n"},
           Row{"typed", typed, {0, 257, 258, -1, 0}, "%token <Integer> knumber\n%token kplus\n"},
           // Without an end token the last key is a token like the others.
           Row{"no_end_key",
               noEnd,
               {0, 257, 258, 259, 260},
               "%token knumber\n%token kplus\n%token kcomment\n%token keof\n"},
       }) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(YaccTokenNumbers(row.tokens), row.numbers);
    EXPECT_EQ(YaccDeclarations(row.tokens), row.declarations);
  }
}

TEST(YaccBridge, YylexReturnsTheSameNumbers) {
  YaccTokens t = Calc();
  t.skipped = {"kcomment"};
  const std::string include = YylexInclude(t, "CalcLex", "TokenValue", "calc.ldf");
  EXPECT_NE(include.find("YyTokenNumber: array [0..4] of Integer = (\n    0, 257, 258, -1, 0);"),
            std::string::npos)
      << include;
  EXPECT_NE(include.find("Key := CalcLex.NextKey;"), std::string::npos);
  EXPECT_NE(include.find("yylval := TokenValue(Key, yytext);"), std::string::npos);
  EXPECT_EQ(YylexInclude(t, "CalcLex", "", "calc.ldf").find("yylval"), std::string::npos);
}

}  // namespace
}  // namespace lexgen
