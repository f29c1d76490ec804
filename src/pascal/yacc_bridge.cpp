/*
 * Turns one list of keys into two texts for a parser: the %token lines of its grammar and a Pascal
 * yylex. Both take their numbers from YaccTokenNumbers, which counts the way pyacc numbers the
 * declarations, so the two agree as long as they are written from the same keys.
 */
#include "pascal/yacc_bridge.h"

#include <sstream>

namespace lexgen {

namespace {

// The first token number pyacc gives a %token declaration.
constexpr int kFirstTokenNumber = 257;

}  // namespace

std::vector<int> YaccTokenNumbers(const YaccTokens& tokens) {
  std::vector<int> numbers(tokens.keyNames.size(), 0);
  int next = kFirstTokenNumber;
  for (size_t k = 1; k < tokens.keyNames.size(); ++k) {
    // The end key keeps its initial 0 and uses up no number; an endKey of -1 matches no k.
    if (static_cast<int>(k) == tokens.endKey) continue;
    // The counter moves only for a key that gets a declaration, so no gaps arise: kundef, kA, a
    // skipped kB, kC and the end key give 0, 257, -1, 258, 0.
    numbers[k] = tokens.skipped.contains(tokens.keyNames[k]) ? -1 : next++;
  }
  return numbers;
}

std::string YaccDeclarations(const YaccTokens& tokens) {
  const std::vector<int> numbers = YaccTokenNumbers(tokens);
  std::ostringstream out;
  for (size_t k = 1; k < tokens.keyNames.size(); ++k) {
    // Declaring a key with 0 or -1 would shift the number pyacc gives to every key after it.
    if (numbers[k] <= 0) continue;
    const auto type = tokens.types.find(tokens.keyNames[k]);
    out << "%token ";
    if (type != tokens.types.end()) out << '<' << type->second << "> ";
    out << tokens.keyNames[k] << "\n";
  }
  return out.str();
}

std::string YylexInclude(const YaccTokens& tokens, const std::string& unitName,
                         const std::string& yylvalFunction, const std::string& definitionName) {
  const std::vector<int> numbers = YaccTokenNumbers(tokens);
  std::ostringstream out;
  out << "{ yylex for a TP Yacc parser, over the scanner of unit " << unitName << ".\n"
      << "  Written by lexgen from " << definitionName << "; the token numbers are those of\n"
      << "  the %token declarations that 'lexgen tokens --yacc' writes from the same\n"
      << "  definition. Include it after the parser, in the grammar's last section. }\n\n"
      << "var\n"
      << "  yytext: AnsiString;       { the text of the last token }\n"
      << "  yylineno, yycolno: Integer;  { where it starts }\n\n"
      << "const\n"
      << "  { The number yylex returns for each key: 0 for kundef (the character's code is\n"
      << "    returned) and the end of the text, -1 for a key it passes over. }\n"
      << "  YyTokenNumber: array [0.." << tokens.keyNames.size() - 1 << "] of Integer = (";
  for (size_t k = 0; k < numbers.size(); ++k) {
    if (k % 10 == 0) out << "\n   ";
    out << ' ' << numbers[k] << (k + 1 < numbers.size() ? "," : "");
  }
  // The generated loop tests AtEnd before the table, because the end returns 0 while a 0 entry
  // otherwise means a literal character: "+" returns 43. Entries of -1 repeat the loop.
  out << ");\n\n"
      << "function yylex: Integer;\n"
      << "var\n"
      << "  Key: " << unitName << ".TKey;\n"
      << "begin\n"
      << "  repeat\n"
      << "    Key := " << unitName << ".NextKey;\n"
      << "    yytext := " << unitName << ".KeyText;\n"
      << "    yylineno := " << unitName << ".TokenLine;\n"
      << "    yycolno := " << unitName << ".TokenCol;\n"
      << "    if " << unitName << ".AtEnd then\n"
      << "    begin\n"
      << "      yylex := 0;  { the end of the text }\n"
      << "      Exit;\n"
      << "    end;\n"
      << "  until YyTokenNumber[Ord(Key)] >= 0;\n"
      << "  if YyTokenNumber[Ord(Key)] = 0 then\n"
      << "    yylex := Ord(yytext[1])  { a character no token begins with: as a literal }\n"
      << "  else\n"
      << "    yylex := YyTokenNumber[Ord(Key)];\n";
  // This follows the Exit taken at the end of the text, so yylval is set for keys and literal
  // characters but not there.
  if (!yylvalFunction.empty()) out << "  yylval := " << yylvalFunction << "(Key, yytext);\n";
  out << "end;\n";
  return out.str();
}

}  // namespace lexgen
