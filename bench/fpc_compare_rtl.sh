#!/usr/bin/env bash
# Checks that three scanners of the token set examples/pascal.ldf agree on every Free Pascal
# rtl source file (.pp, .pas and .inc under rtl/ of the installed Free Pascal sources):
#   1. the unit that lexgen generates from it against the TP Lex scanner of the same token set
#      (fpc_scan/pascal_tokens.l): the same tokens, each of the same class and with the same text;
#   2. `lexgen scan` against that unit: the same lines (position, key name, text), printed by
#      the driver of the generated-unit tests (tests/generated/fixtures/lexdriver.pas);
# once on the files as they are, and once on copies whose line ends are all CR LF, where the
# texts of tokens that span lines must keep their CR LF. Prints the files that differ, with
# their first difference, and a summary; exit status 1 when any file differs.
#
# Usage: bench/fpc_compare_rtl.sh [LEXGEN]      (LEXGEN defaults to build/bin/lexgen)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lexgen=${1:-$root/build/bin/lexgen}

rtl=/usr/share/fpcsrc/$(fpc -iV)/rtl
cod=$(find /usr/lib /usr/local/lib -name yylex.cod 2>/dev/null | head -1)
[ -d "$rtl" ] || { echo "no Free Pascal sources at $rtl" >&2; exit 2; }
[ -n "$cod" ] || { echo "TP Lex's yylex.cod not found" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find "$rtl" -type f \( -name '*.pp' -o -name '*.pas' -o -name '*.inc' \) | LC_ALL=C sort \
  > "$work/files.txt"

# The scanners: the unit under two names (the bench program's and the driver's), TP Lex.
"$lexgen" generate "$root/examples/pascal.ldf" -o "$work/PascalLex.pas" \
  --template "$root/data/LexMatrix.pas"
"$lexgen" generate "$root/examples/pascal.ldf" -o "$work/LexUnit.pas" \
  --template "$root/data/LexMatrix.pas"
fpc -O2 -FU"$work" -Fu"$work" -o"$work/lexgen_scan" "$root/bench/fpc_scan/lexgen_scan.pas" \
  > "$work/fpc_lexgen.log" || { cat "$work/fpc_lexgen.log"; exit 1; }
fpc -O2 -FU"$work" -Fu"$work" -o"$work/lexdriver" "$root/tests/generated/fixtures/lexdriver.pas" \
  > "$work/fpc_driver.log" || { cat "$work/fpc_driver.log"; exit 1; }
cp "$root/bench/fpc_scan/pascal_tokens.l" "$root/bench/fpc_scan/lexlib.pas" "$work/"
(cd "$work" && FPCDIR=$(dirname "$(dirname "$cod")") plex pascal_tokens.l > plex.log) \
  || { cat "$work/plex.log"; exit 1; }
fpc -O2 -FU"$work" -Fu"$work" -o"$work/plex_scan" "$work/pascal_tokens.pas" \
  > "$work/fpc_plex.log" || { cat "$work/fpc_plex.log"; exit 1; }

# The CR LF copies: every CR LF, lone CR and lone LF becomes CR LF.
mkdir -p "$work/crlf"
i=0
while IFS= read -r f; do
  i=$((i + 1))
  perl -0777 -pe 's/\r\n|\r|\n/\r\n/g' "$f" > "$work/crlf/$i.pas"
  echo "$work/crlf/$i.pas"
done < "$work/files.txt" > "$work/crlf_files.txt"

differing=0

# 1. The unit against TP Lex: both print "== PATH" before the tokens of each file.
unit_vs_tplex() {
  local list=$1 label=$2
  "$work/lexgen_scan" "$list" tokens > "$work/unit.tokens"
  "$work/plex_scan" "$list" tokens > "$work/plex.tokens"
  local n
  n=$(python3 - "$work/unit.tokens" "$work/plex.tokens" <<'EOF'
import sys
def files(path):
    out, name = {}, None
    for line in open(path, "rb"):
        if line.startswith(b"== "):
            name = line[3:].rstrip(b"\n")
            out[name] = []
        else:
            out[name].append(line)
    return out
unit, plex = files(sys.argv[1]), files(sys.argv[2])
bad = 0
for name in unit:
    a, b = unit[name], plex.get(name, [])
    if a != b:
        bad += 1
        i = next((k for k, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
        print("  %s: token %d: unit %r, TP Lex %r" % (
            name.decode(), i + 1, a[i][:100] if i < len(a) else b"<end>",
            b[i][:100] if i < len(b) else b"<end>"), file=sys.stderr)
print(bad)
EOF
)
  local tokens
  tokens=$(grep -vc '^== ' "$work/unit.tokens" || true)
  echo "unit vs TP Lex ($label): $(wc -l < "$list") files, $tokens tokens, $n files differ"
  differing=$((differing + n))
}

# 2. lexgen scan against the unit, file by file.
scan_vs_unit() {
  local list=$1 label=$2 n=0 files=0
  while IFS= read -r f; do
    files=$((files + 1))
    "$lexgen" scan "$root/examples/pascal.ldf" "$f" > "$work/a.out" 2>&1 || true
    "$work/lexdriver" scan "$f" > "$work/b.out" 2>&1 || true
    if ! cmp -s "$work/a.out" "$work/b.out"; then
      n=$((n + 1))
      echo "  $f: $(diff "$work/a.out" "$work/b.out" | sed -n 2p | cut -c1-120)" >&2
    fi
  done < "$list"
  echo "lexgen scan vs unit ($label): $files files, $n differ"
  differing=$((differing + n))
}

unit_vs_tplex "$work/files.txt" "line ends as they are"
unit_vs_tplex "$work/crlf_files.txt" "CR LF line ends"
scan_vs_unit "$work/files.txt" "line ends as they are"
scan_vs_unit "$work/crlf_files.txt" "CR LF line ends"
[ "$differing" -eq 0 ]
