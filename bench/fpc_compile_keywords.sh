#!/usr/bin/env bash
# How long Free Pascal takes to compile a unit that lexgen generates from a large keyword set:
# COUNT random case-insensitive keywords (4 to 12 letters, sharing one key) plus an identifier
# rule, with the plain unit and with all options. Prints the size of the cell table and the
# generation and compile times. (For comparison: re2c's C output for 5,000 keywords takes
# gcc over ten minutes; flex and TP Lex cannot build such a scanner at all.)
#
# Usage: bench/fpc_compile_keywords.sh [LEXGEN] [COUNT]   (defaults: build/bin/lexgen, 20000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lexgen=${1:-$root/build/bin/lexgen}
count=${2:-20000}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$count" 'BEGIN {
  srand(20000)
  print "set \x27 \x27, #9, #10, #13 => skip;"
  print "set \x27a\x27..\x27z\x27, \x27A\x27..\x27Z\x27, \x27_\x27 => letter;"
  print "set \x27a\x27..\x27z\x27, \x27A\x27..\x27Z\x27, \x27_\x27, \x270\x27..\x279\x27 more empty => letdig;"
  while (made < n) {
    len = 4 + int(rand() * 9); w = ""
    for (i = 0; i < len; i++) w = w substr("abcdefghijklmnopqrstuvwxyz", 1 + int(rand() * 26), 1)
    if (!(w in seen)) { seen[w] = 1; made++; print "keyword \x27" w "\x27 => kkeyword;" }
  }
  print "keyword letter letdig => kident;"
}' > "$work/keywords.ldf"

seconds() { awk '{ printf "%.2f", $1 + $2 }' <<< "$1"; }
run() {  # run NAME OPTIONS...: generate and compile one unit
  local name=$1 t
  shift
  TIMEFORMAT='%3R %3U %3S'
  t=$( { time "$lexgen" generate "$work/keywords.ldf" -o "$work/$name.pas" \
           --template "$root/data/LexMatrix.pas" "$@"; } 2>&1 )
  local gen=${t%% *}
  t=$( { time fpc -O2 -FU"$work" "$work/$name.pas" > "$work/$name.log"; } 2>&1 ) \
    || { cat "$work/$name.log"; exit 1; }
  [ -f "$work/$name.ppu" ] || { cat "$work/$name.log"; echo "no unit compiled" >&2; exit 1; }
  local cells
  cells=$(grep -o 'CLex: array \[0\.\.[0-9]*\]' "$work/$name.pas" | grep -o '[0-9]*\]' | tr -d ']')
  printf "%-10s %8d cells  %6d lines  generate %6.2f s  fpc -O2 %6.2f s wall (%s s CPU)\n" \
    "$name" $((cells + 1)) "$(wc -l < "$work/$name.pas")" "$gen" "${t%% *}" \
    "$(seconds "${t#* }")"
}

echo "$count keywords + identifier rule"
run plain
run all --key-images --show-tree --skip-func --copy-func --convert-list --clean-func \
  --list-func --save-list --group-func
