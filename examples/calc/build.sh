#!/usr/bin/env bash
# Builds the calculator into OUT: its scanner with lexgen from calc.ldf, its parser with TP Yacc
# (pyacc) from the %token declarations that lexgen writes and calc_rules.y, then the program
# with Free Pascal.
# Usage: examples/calc/build.sh LEXGEN OUT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lexgen=$1
out=$2
mkdir -p "$out"

# One definition gives the scanner, the grammar's %token list and the yylex between them;
# the same --skip for both keeps their numbers in step.
"$lexgen" generate "$here/calc.ldf" -o "$out/CalcLex.pas"
"$lexgen" tokens "$here/calc.ldf" --yacc --skip kcomment -o "$out/calc_tokens.y"
"$lexgen" tokens "$here/calc.ldf" --yylex CalcLex --skip kcomment --yylval TokenValue \
  -o "$out/calc_yylex.inc"
cat "$out/calc_tokens.y" "$here/calc_rules.y" > "$out/calc.y"

# pyacc finds its parser skeleton (yyparse.cod) through FPCDIR.
cod=$(find /usr/lib /usr/local/lib -name yyparse.cod 2>/dev/null | head -1)
if [ -z "$cod" ]; then
  echo "build.sh: yyparse.cod of TP Yacc not found (Debian package fp-utils)" >&2
  exit 1
fi
(cd "$out" && FPCDIR=$(dirname "$(dirname "$cod")") pyacc calc.y calc_parser.pas > pyacc.log) ||
  { cat "$out/pyacc.log" >&2; exit 1; }
cp "$here/calc.pas" "$out/calc.pas"
fpc -O2 -FU"$out" -Fu"$out" -Fi"$out" -o"$out/calc" "$out/calc.pas" > "$out/fpc.log" ||
  { cat "$out/fpc.log" >&2; exit 1; }
echo "built $out/calc"
