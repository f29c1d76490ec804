#pragma once
// What a TP Yacc parser needs of a scanner: the %token declarations of the grammar and a yylex
// that returns their numbers, both from one list of keys so that the numbers agree.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace lexgen {

/// The keys of a definition as a grammar sees them.
struct YaccTokens {
  std::vector<std::string> keyNames;         ///< TKey names by ordinal, kundef first
  int endKey = -1;                           ///< the end-marker token's ordinal; -1 when none
  std::set<std::string> skipped;             ///< keys yylex passes over (comments, say)
  std::map<std::string, std::string> types;  ///< key -> value type, for %token <TYPE>
};

/// The token number pyacc gives each key (it numbers %token declarations from 257 in order):
/// 0 for kundef and the end key (yylex returns the character code and 0 for them), -1 for a
/// skipped key.
std::vector<int> YaccTokenNumbers(const YaccTokens& tokens);

/// The %token declarations, one per key that reaches the grammar, in TKey order.
std::string YaccDeclarations(const YaccTokens& tokens);

/// A Pascal include that defines yylex (and yytext, yylineno, yycolno) over the default
/// scanner of the generated unit `unitName`; with `yylvalFunction`, yylex also sets
/// yylval := yylvalFunction(Key, yytext). `definitionName` names the definition in its head.
std::string YylexInclude(const YaccTokens& tokens, const std::string& unitName,
                         const std::string& yylvalFunction, const std::string& definitionName);

}  // namespace lexgen
