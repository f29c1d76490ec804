#!/usr/bin/env python3
"""Scanner units of large keyword sets: generating, compiling and scanning with them.

For each COUNT, writes COUNT random case-insensitive keywords of 4 to 12 letters sharing one
key plus an identifier rule (the keyword sets of bench/fpc_compile_keywords.sh), generates the
unit with `lexgen generate` and compiles it with `fpc -O2`, and prints the state table's kind
(dense or packed) and size, the generation's CPU time and peak memory, the unit's size and
fpc's time and peak memory. Then it scans the rtl corpus of bench/rtl_scan_bench.py with the
unit of SCAN keywords and with the unit of examples/pascal.ldf (fpc_scan/any_scan.pas, one
run of each per round, interleaved), checks that the packed unit gives the tokens of the same
table kept dense (a unit from `lexgen generate` of LEXGEN_DENSE, if given), and prints the
medians and minimums.

Usage: bench/keyword_units_bench.py [--build BUILD | --lexgen LEXGEN] [--counts 1000,...] [--scan N]
                                    [--rounds N] [--dense LEXGEN_DENSE] [--work DIR]
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "bench")
sys.path.insert(0, BENCH)
import rtl_scan_bench  # noqa: E402  (the corpus)

TIME = "/usr/bin/time"


def keywords(count, path):
    awk = r'''BEGIN {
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
}'''
    with open(path, "w") as out:
        subprocess.run(["awk", "-v", "n=%d" % count, awk], stdout=out, check=True)


def timed(cmd, log):
    """Runs cmd under /usr/bin/time; returns (wall s, CPU s, peak MB)."""
    with open(log, "w") as out:
        done = subprocess.run([TIME, "-f", "@@ %e %U %S %M"] + cmd, stdout=out,
                              stderr=subprocess.PIPE, text=True)
    last = [l for l in done.stderr.splitlines() if l.startswith("@@ ")]
    if done.returncode != 0 or not last:
        sys.exit("failed: %s\n%s\n%s" % (" ".join(cmd), done.stderr, open(log).read()[-3000:]))
    wall, user, system, peak = last[-1].split()[1:]
    return float(wall), float(user) + float(system), int(peak) / 1024.0


def table_of(unit):
    """The table's kind, states and moves or slots, from the unit's text."""
    packed = False
    sizes = {}
    with open(unit, errors="replace") as f:
        for line in f:
            if line.startswith("{$DEFINE LXPACKED}"):
                packed = True
            m = re.match(r"  (LxNext|LxComb|LxAccept): array \[0\.\.(\d+)\]", line)
            if m:
                sizes[m.group(1)] = int(m.group(2)) + 1
    if packed:
        return "packed", sizes.get("LxAccept", 0), sizes.get("LxComb", 0) // 2
    return "dense", sizes.get("LxAccept", 0), sizes.get("LxNext", 0)


def make_unit(lexgen, ldf, folder):
    os.makedirs(folder, exist_ok=True)
    unit = os.path.join(folder, "ScanLex.pas")
    gen = timed([lexgen, "generate", ldf, "-o", unit, "--template",
                 os.path.join(ROOT, "data/LexMatrix.pas")], os.path.join(folder, "gen.log"))
    comp = timed(["fpc", "-O2", "-FU" + folder, "-Fu" + folder,
                  "-o" + os.path.join(folder, "any_scan"),
                  os.path.join(BENCH, "fpc_scan/any_scan.pas")], os.path.join(folder, "fpc.log"))
    return unit, gen, comp


def scan_ms(program, corpus):
    out = subprocess.run([program, corpus], capture_output=True, text=True, check=True).stdout
    m = re.search(r"tokens (\d+) keys (\d+) ms (\d+)", out)
    return int(m.group(3)), (int(m.group(1)), int(m.group(2)))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(ROOT, "build"))
    p.add_argument("--lexgen", help="the lexgen to run (default: BUILD/bin/lexgen)")
    p.add_argument("--counts", default="1000,10000,100000,1000000")
    p.add_argument("--scan", type=int, default=100000)
    p.add_argument("--rounds", type=int, default=9)
    p.add_argument("--dense", help="a lexgen that keeps every table dense, for the check")
    p.add_argument("--work", help="keep the units here")
    a = p.parse_args()
    lexgen = a.lexgen or os.path.join(a.build, "bin/lexgen")
    work = a.work or tempfile.mkdtemp(prefix="lexgen-keyword-units-")
    os.makedirs(work, exist_ok=True)
    print("fpc %s, load %.1f" % (rtl_scan_bench.fpc_version(), os.getloadavg()[0]))
    print("%10s %7s %9s %9s %8s %9s %8s %8s %9s" % (
        "keywords", "table", "states", "moves", "gen CPU", "gen peak", "unit MB", "fpc wall",
        "fpc peak"))
    folders = {}
    for count in [int(c) for c in a.counts.split(",")]:
        ldf = os.path.join(work, "k%d.ldf" % count)
        keywords(count, ldf)
        folder = os.path.join(work, "k%d" % count)
        unit, gen, comp = make_unit(lexgen, ldf, folder)
        folders[count] = folder
        kind, states, moves = table_of(unit)
        print("%10d %7s %9d %9d %7.2fs %7.0fMB %8.1f %7.1fs %7.0fMB" % (
            count, kind, states, moves, gen[1], gen[2], os.path.getsize(unit) / 1e6, comp[0],
            comp[2]), flush=True)
    if a.scan not in folders:
        return
    corpus, files, size = rtl_scan_bench.make_corpus(work)
    pascal, _, _ = make_unit(lexgen, os.path.join(ROOT, "examples/pascal.ldf"),
                             os.path.join(work, "pascal"))
    programs = [("examples/pascal.ldf", os.path.join(work, "pascal/any_scan")),
                ("%d keywords" % a.scan, os.path.join(folders[a.scan], "any_scan"))]
    if a.dense:
        ldf = os.path.join(work, "k%d.ldf" % a.scan)
        make_unit(a.dense, ldf, os.path.join(work, "dense"))
        dense = os.path.join(work, "dense/any_scan")
        tokens = [subprocess.run([prog, corpus, "tokens"], capture_output=True, check=True).stdout
                  for prog in (dense, programs[1][1])]
        print("packed and dense units of %d keywords give the same tokens: %s"
              % (a.scan, "yes" if tokens[0] == tokens[1] else "NO"))
        programs.append(("%d keywords, dense" % a.scan, dense))
    times = {name: [] for name, _ in programs}
    counts = {}
    for _ in range(a.rounds):
        for name, prog in programs:
            ms, c = scan_ms(prog, corpus)
            times[name].append(ms)
            counts[name] = c
    print("corpus: %d files, %.1f MB; %d rounds, load %.1f" % (files, size / 1e6, a.rounds,
                                                               os.getloadavg()[0]))
    base = statistics.median(times[programs[0][0]])
    for name, _ in programs:
        med = statistics.median(times[name])
        print("%-28s %9d tokens  median %5.0f ms  min %5d ms  %6.1f MB/s  speed %.2f" % (
            name, counts[name][0], med, min(times[name]), size / 1e3 / med, base / med))


if __name__ == "__main__":
    main()
