#!/usr/bin/env bash
# Records the token stream of every Free Pascal rtl source file (every .pp, .pas and .inc
# under rtl/ of the installed sources) as `lexgen scan` and the generated unit give it, for
# both example definitions: one line per definition, scanner and file with the MD5 sum of
# the stream ("LINE:COL<TAB>KEY<TAB>TEXT" lines, plus the exit status and the last error line
# when a scan fails). Two records made before and after a change to an engine must be
# identical: `diff OLD NEW`.
#
# Usage: bench/token_streams.sh OUT [LEXGEN [scan|unit]]
#   LEXGEN defaults to build/bin/lexgen; "scan" or "unit" records only that scanner.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
lexgen=${2:-$root/build/bin/lexgen}
only=${3:-}
rtl=/usr/share/fpcsrc/$(fpc -iV)/rtl
[ -d "$rtl" ] || { echo "no Free Pascal sources at $rtl" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find "$rtl" -type f \( -name '*.pp' -o -name '*.pas' -o -name '*.inc' \) | LC_ALL=C sort \
  > "$work/files.txt"

for def in pascal ldf; do
  mkdir -p "$work/$def"
  "$lexgen" generate "$root/examples/$def.ldf" -o "$work/$def/LexUnit.pas" \
    --template "$root/data/LexMatrix.pas"
  fpc -O2 -FU"$work/$def" -Fu"$work/$def" -o"$work/$def/lexdriver" \
    "$root/tests/generated/fixtures/lexdriver.pas" > "$work/$def/fpc.log" \
    || { cat "$work/$def/fpc.log"; exit 1; }
done

# One record line for one scan: its output, exit status and last error line, summed.
record() {
  local label=$1 file=$2
  shift 2
  local status=0 sum err=$work/err
  sum=$( { "$@" 2> "$err" || status=$?; echo "exit $status"; tail -1 "$err"; } \
         | md5sum | cut -d' ' -f1)
  echo "$label ${file#"$rtl"/} $sum"
}

{
  while read -r file; do
    for def in pascal ldf; do
      [ "$only" = unit ] || record "$def scan" "$file" "$lexgen" scan "$root/examples/$def.ldf" "$file"
      [ "$only" = scan ] || record "$def unit" "$file" "$work/$def/lexdriver" scan "$file"
    done
  done < "$work/files.txt"
} > "$out"
echo "$(wc -l < "$out") streams recorded in $out"
