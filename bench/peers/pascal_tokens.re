/* The token set of examples/pascal.ldf for re2c, to compare a generated lexgen scanner with
   re2c's direct-coded scanner on the same input; the rules are those of pascal_tokens.l.
   The file is read into one buffer with a NUL sentinel behind it (re2c's end-of-input rule
   tells the sentinel from a NUL in the text). */
#include <string.h>

#include "peer_tokens.h"

typedef struct {
  const unsigned char* cur;
  const unsigned char* lim;
} Scanner;

static int NextToken(Scanner* s) {
  const unsigned char* mar;
  for (;;) {
    /*!re2c
      re2c:define:YYCTYPE = "unsigned char";
      re2c:define:YYCURSOR = s->cur;
      re2c:define:YYLIMIT = s->lim;
      re2c:define:YYMARKER = mar;
      re2c:yyfill:enable = 0;
      re2c:eof = 0;

      L = [A-Za-z_];
      D = [0-9];
      H = [0-9A-Fa-f];

      $                                      { return TokEnd; }
      [\x1a]                                 { return TokEnd; }
      [ \t\n\f\r]+                           { continue; }
      'and' | 'array' | 'as' | 'asm' | 'begin' | 'case' | 'class' | 'const' | 'constructor'
        | 'destructor' | 'dispinterface' | 'div' | 'do' | 'downto' | 'else' | 'end'
        | 'except' | 'exports' | 'file' | 'finalization' | 'finally' | 'for' | 'function'
        | 'goto' | 'if' | 'implementation' | 'in' | 'inherited' | 'initialization'
        | 'inline' | 'interface' | 'is' | 'label' | 'library' | 'mod' | 'nil' | 'not'
        | 'object' | 'of' | 'or' | 'out' | 'packed' | 'procedure' | 'program' | 'property'
        | 'raise' | 'record' | 'repeat' | 'resourcestring' | 'set' | 'shl' | 'shr'
        | 'string' | 'then' | 'threadvar' | 'to' | 'try' | 'type' | 'unit' | 'until'
        | 'uses' | 'var' | 'while' | 'with' | 'xor'   { return TokWord; }
      L (L | D)*                             { return TokIdent; }
      "&" L (L | D)*                         { return TokIdent; }
      D+ | "$" H+ | "%" [01]+ | D+ "." D+ | D+ "." D+ [eE] [+-]? D+ | D+ [eE] [+-]? D+
                                             { return TokNumber; }
      "'" ([^'\n\r\x1a] | "''")* "'"         { return TokString; }
      "#" D+ | "#$" H+                       { return TokNumber; }
      "{" [^}\x1a]* "}"                      { return TokComment; }
      "//" [^\n\r\x1a]*                      { return TokComment; }
      "(*" [^*\x1a]* ("*"+ [^*)\x1a] [^*\x1a]*)* "*"+ ")"
                                             { return TokComment; }
      "+" | "-" | "*" | "/" | "=" | "<>" | "<" | ">" | "<=" | ">=" | ":=" | ":" | ";" | ","
        | "." | ".." | "(" | ")" | "[" | "(." | "]" | ".)" | "^" | "@"
                                             { return TokOp; }
      *                                      { return TokOther; }
    */
  }
}

/* Scans one file, read whole into memory, and prints the token count. */
int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  FILE* f = fopen(argv[1], "rb");
  if (!f) {
    perror(argv[1]);
    return 2;
  }
  fseek(f, 0, SEEK_END);
  long size = ftell(f);
  fseek(f, 0, SEEK_SET);
  unsigned char* text = malloc((size_t)size + 1);
  if (!text || fread(text, 1, (size_t)size, f) != (size_t)size) {
    perror(argv[1]);
    return 2;
  }
  fclose(f);
  text[size] = 0;
  Scanner s = {text, text + size};
  long tokens = 0;
  while (NextToken(&s) != TokEnd) ++tokens;
  free(text);
  printf("tokens %ld\n", tokens);
  return 0;
}
