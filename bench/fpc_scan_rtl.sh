#!/usr/bin/env bash
# Scans the Free Pascal run-time library sources (every .pp, .pas and .inc under rtl/ of the
# installed Free Pascal sources, about 32 MB) in one run with
#   - the scanner unit that lexgen generates from examples/pascal.ldf, compiled with fpc -O2, and
#   - a TP Lex (plex) scanner of the same token set (fpc_scan/pascal_tokens.l), compiled with
#     fpc -O2 and a LexLib of its own that reads whole files (fpc_scan/lexlib.pas), since the
#     stock one cuts lines over 255 characters and stops on tokens over 255,
# compares their token counts and reports the throughput of both and their ratio. Each program
# reads every file into memory and scans it; the CPU time (user + system) of the best of RUNS
# runs counts. The goal is a ratio of at least 2.
#
# Usage: bench/fpc_scan_rtl.sh [LEXGEN] [RUNS]      (LEXGEN defaults to build/src/app/lexgen)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lexgen=${1:-$root/build/src/app/lexgen}
runs=${2:-5}

rtl=/usr/share/fpcsrc/$(fpc -iV)/rtl
cod=$(find /usr/lib /usr/local/lib -name yylex.cod 2>/dev/null | head -1)
[ -d "$rtl" ] || { echo "no Free Pascal sources at $rtl" >&2; exit 2; }
[ -n "$cod" ] || { echo "TP Lex's yylex.cod not found" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find "$rtl" -type f \( -name '*.pp' -o -name '*.pas' -o -name '*.inc' \) | LC_ALL=C sort \
  > "$work/files.txt"

# The two scanners.
"$lexgen" generate "$root/examples/pascal.ldf" -o "$work/PascalLex.pas" --template "$root/data/LexMatrix.pas"
fpc -O2 -FU"$work" -Fu"$work" -o"$work/lexgen_scan" "$root/bench/fpc_scan/lexgen_scan.pas" \
  > "$work/fpc_lexgen.log" || { cat "$work/fpc_lexgen.log"; exit 1; }
cp "$root/bench/fpc_scan/pascal_tokens.l" "$root/bench/fpc_scan/lexlib.pas" "$work/"
(cd "$work" && FPCDIR=$(dirname "$(dirname "$cod")") plex pascal_tokens.l > plex.log) \
  || { cat "$work/plex.log"; exit 1; }
fpc -O2 -FU"$work" -Fu"$work" -o"$work/plex_scan" "$work/pascal_tokens.pas" \
  > "$work/fpc_plex.log" || { cat "$work/fpc_plex.log"; exit 1; }

# CPU seconds of one run of a program; its output line goes to $work/NAME.out.
cpu_seconds() {
  local name=$1 t
  t=$( { TIMEFORMAT='%3U %3S'; time "$work/$name" "$work/files.txt" > "$work/$name.out"; } 2>&1 )
  awk '{ printf "%.3f", $1 + $2 }' <<< "$t"
}

best_lexgen=999999
best_plex=999999
for ((i = 0; i < runs; i++)); do
  t=$(cpu_seconds lexgen_scan)
  best_lexgen=$(awk -v a="$t" -v b="$best_lexgen" 'BEGIN { print (a < b) ? a : b }')
  t=$(cpu_seconds plex_scan)
  best_plex=$(awk -v a="$t" -v b="$best_plex" 'BEGIN { print (a < b) ? a : b }')
done

read -r _ lexgen_tokens _ bytes _ _ < "$work/lexgen_scan.out"
read -r _ plex_tokens _ _ _ _ < "$work/plex_scan.out"
files=$(wc -l < "$work/files.txt")
awk -v files="$files" -v bytes="$bytes" -v lt="$lexgen_tokens" -v pt="$plex_tokens" \
    -v ls="$best_lexgen" -v ps="$best_plex" -v runs="$runs" 'BEGIN {
  mb = bytes / 1e6
  printf "input: %d files, %.1f MB (Free Pascal rtl sources)\n", files, mb
  printf "tokens: lexgen %d, TP Lex %d, difference %d (%.3f%%)\n", lt, pt, lt - pt, 100 * (lt - pt) / pt
  printf "lexgen (fpc -O2): %.3f s CPU, %.1f MB/s   (best of %d)\n", ls, mb / ls, runs
  printf "TP Lex (fpc -O2): %.3f s CPU, %.1f MB/s   (best of %d)\n", ps, mb / ps, runs
  printf "throughput ratio lexgen / TP Lex: %.2f (goal: at least 2)\n", ps / ls
}'
