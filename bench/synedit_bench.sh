#!/usr/bin/env bash
# The SynEdit highlighter generated from examples/pascal.ldf against SynEdit's own TSynPasSyn
# on a 5 MiB slice of the Free Pascal rtl sources: the range scan and the paint loop, in
# interleaved rounds (bench/synedit_bench.pas). Figures in bench/synedit_results.md.
# Usage: bench/synedit_bench.sh [BUILD_DIR] [ROUNDS] [-- HIGHLIGHTER_OPTIONS...]
#   e.g. bench/synedit_bench.sh build 11 -- --cell-walk
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
rounds=${2:-11}
shift $(($# < 2 ? $# : 2))
[ "${1:-}" = "--" ] && shift
options=("$@")

rtl=$(ls -d /usr/share/fpcsrc/*/rtl | sort -V | tail -1)
target=$(fpc -iTP)-$(fpc -iTO)
lazarus=$(ls -d /usr/lib/lazarus/*/components/synedit/units/"$target"/nogui | head -1)
lazarus=${lazarus%/components/synedit/units/*}
work="$build/synedit-bench"
mkdir -p "$work/lib"

# The .pp, .pas and .inc files of the rtl in name order, every n-th so that the slice spans
# the whole rtl, up to 5 MiB.
corpus="$work/rtl-slice.pas"
size=$((5 * 1024 * 1024))
mapfile -t files < <(find "$rtl" -type f \( -name '*.pp' -o -name '*.pas' -o -name '*.inc' \) |
  LC_ALL=C sort)
total=$(cat "${files[@]}" | wc -c)
stride=$((total / size))
: >"$corpus"
for ((i = 0; i < ${#files[@]}; i += stride)); do
  cat "${files[i]}" >>"$corpus"
  [ "$(stat -c %s "$corpus")" -ge "$size" ] && break
done
truncate -s "$size" "$corpus"

"$build/bin/lexgen" highlighter "$root/examples/pascal.ldf" -o "$work/SynPasHl.pas" \
  --class TSynPasHl --template "$root/data/LexHighlighter.pas" "${options[@]}"
fpc -O3 -v0 -FU"$work/lib" -Fu"$work" \
  -Fu"$lazarus/components/synedit/units/$target/nogui" -Fu"$lazarus/lcl/units/$target/nogui" \
  -Fu"$lazarus/lcl/units/$target" -Fu"$lazarus/components/lazutils/lib/$target" \
  -o"$work/synedit_bench" "$root/bench/synedit_bench.pas" >/dev/null

echo "lexgen $(git -C "$root" rev-parse --short HEAD) highlighter ${options[*]:-}; fpc $(fpc -iV);" \
  "$(nproc) cores; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$work/synedit_bench" "$corpus" "$rounds"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
