#!/usr/bin/env bash
# SaveList and LoadList of a generated unit (examples/pascal.ldf with --convert-list
# --save-list) on one token of 1, 2, 4, ... MB up to MAXMB: medians and minimums of RUNS runs
# each, the time per doubling (2.0 is linear), and the machine's load. Wall time, so run it on
# a quiet machine. Before the list file format was made linear a doubling took about 3.6 times
# as long (a 32 MB token: 9.8 s to save and load).
#
# Usage: bench/fpc_list_file.sh [LEXGEN] [MAXMB] [RUNS]    (defaults: build/bin/lexgen 32 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lexgen=${1:-$root/build/bin/lexgen}
max_mb=${2:-32}
runs=${3:-3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$lexgen" generate "$root/examples/pascal.ldf" -o "$work/ListLex.pas" \
  --template "$root/data/LexMatrix.pas" --convert-list --save-list
fpc -O2 -FU"$work" -Fu"$work" -o"$work/list_file_bench" \
  "$root/bench/fpc_list_file/list_file_bench.pas" > "$work/fpc.log" || { cat "$work/fpc.log"; exit 1; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$work/list_file_bench" "$max_mb" "$runs" "$work/list.txt" | awk -F'\t' '
  NR == 1 { print $0 "\tsave x per doubling\tload x per doubling"; next }
  { printf "%s\t%s\t%s\n", $0, (ps > 0 ? sprintf("%.2f", $2 / ps) : "-"),
      (pl > 0 ? sprintf("%.2f", $4 / pl) : "-"); ps = $2; pl = $4 }'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
