#!/usr/bin/env python3
"""Scanning the Free Pascal rtl sources: lexgen against flex, re2c and TP Lex.

Builds every scanner of one token set, that of examples/pascal.ldf:
  - the unit that lexgen generates from it, compiled with fpc -O2 (fpc_scan/lexgen_scan.pas),
  - the C++ engine alone (lexgen_engine_scan) and `lexgen scan FILE > /dev/null`,
  - flex with its default tables and with -Cf, re2c (peers/pascal_tokens.l, .re; gcc -O2),
  - TP Lex (fpc_scan/pascal_tokens.l with the whole-file fpc_scan/lexlib.pas; fpc -O2),
concatenates all .pp, .pas and .inc files under rtl/ of the installed sources into one corpus,
checks that every scanner finds the same number of tokens in it, then runs them in turns
(one run of each per round, ROUNDS rounds) and prints one table: median and minimum CPU time
(user + system, reading the file included), throughput, speed relative to re2c and to
flex -Cf, and peak memory (maximum resident set size), with the machine's load.

With --hostile, scans texts of unclosed comment openings ("{ " and "(* x " repeated) of
64 KB, 128 KB, 256 KB and 1 MB instead, each run capped at --timeout seconds, and reports
the bytes per item of the unit's token list ("Convert to List") on the corpus.

Usage: bench/rtl_scan_bench.py [--build BUILD] [--rounds N] [--hostile] [--timeout S]
                               [--template LexMatrix.pas]
"""

import argparse
import os
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "bench")
TIME = "/usr/bin/time"


def run_checked(cmd, cwd=None, env=None):
    done = subprocess.run(cmd, cwd=cwd, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("failed: %s\n%s%s" % (" ".join(cmd), done.stdout, done.stderr))
    return done.stdout


def fpc_version():
    return run_checked(["fpc", "-iV"]).strip()


def build_all(work, build, template):
    """Builds every scanner; returns [(name, argv prefix that takes the input file)]."""
    lexgen = os.path.join(build, "bin/lexgen")
    engine = os.path.join(build, "bench/lexgen_engine_scan")
    for path in (lexgen, engine):
        if not os.path.exists(path):
            sys.exit("%s is missing: cmake --build %s --target lexgen lexgen_engine_scan"
                     % (path, build))
    ldf = os.path.join(ROOT, "examples/pascal.ldf")

    # The generated unit, plain and with the token list.
    for sub, options in (("unit", []), ("list", ["--convert-list"])):
        d = os.path.join(work, sub)
        os.makedirs(d)
        run_checked([lexgen, "generate", ldf, "-o", os.path.join(d, "PascalLex.pas"),
                     "--template", template] + options)
    run_checked(["fpc", "-O2", "-FU" + os.path.join(work, "unit"),
                 "-Fu" + os.path.join(work, "unit"), "-o" + os.path.join(work, "lexgen_unit"),
                 os.path.join(BENCH, "fpc_scan/lexgen_scan.pas")])
    run_checked(["fpc", "-O2", "-FU" + os.path.join(work, "list"),
                 "-Fu" + os.path.join(work, "list"), "-o" + os.path.join(work, "list_bytes"),
                 os.path.join(BENCH, "fpc_scan/list_bytes.pas")])

    # TP Lex, with its code template found beside the installed Free Pascal units.
    cod = None
    for base in ("/usr/lib", "/usr/local/lib"):
        for dirpath, _, files in os.walk(base):
            if "yylex.cod" in files:
                cod = os.path.join(dirpath, "yylex.cod")
                break
        if cod:
            break
    if not cod:
        sys.exit("TP Lex's yylex.cod not found")
    tp = os.path.join(work, "tplex")
    os.makedirs(tp)
    for f in ("pascal_tokens.l", "lexlib.pas"):
        shutil.copy(os.path.join(BENCH, "fpc_scan", f), tp)
    env = dict(os.environ, FPCDIR=os.path.dirname(os.path.dirname(cod)))
    run_checked(["plex", "pascal_tokens.l"], cwd=tp, env=env)
    run_checked(["fpc", "-O2", "-FU" + tp, "-Fu" + tp, "-o" + os.path.join(work, "tplex_scan"),
                 os.path.join(tp, "pascal_tokens.pas")])

    # flex (default tables and -Cf) and re2c, compiled with gcc -O2.
    peers = os.path.join(BENCH, "peers")
    for name, gen in (("flex", ["flex"]), ("flex_cf", ["flex", "-Cf"])):
        c = os.path.join(work, name + ".c")
        run_checked(gen + ["-o", c, os.path.join(peers, "pascal_tokens.l")])
        run_checked(["gcc", "-O2", "-I" + peers, "-o", os.path.join(work, name), c])
    c = os.path.join(work, "re2c.c")
    run_checked(["re2c", "-W", "-o", c, os.path.join(peers, "pascal_tokens.re")])
    run_checked(["gcc", "-O2", "-I" + peers, "-o", os.path.join(work, "re2c"), c])

    # The Pascal programs take a list of files (one path a line).
    def listed(program, *after):
        return ("list", os.path.join(work, program)) + after

    return [
        ("re2c", ("file", os.path.join(work, "re2c"))),
        ("flex -Cf", ("file", os.path.join(work, "flex_cf"))),
        ("flex (default tables)", ("file", os.path.join(work, "flex"))),
        ("lexgen unit, fpc -O2", listed("lexgen_unit")),
        ("  with KeyText of every token", listed("lexgen_unit", "keytext")),
        ("  with TokenStart, TokenLength", listed("lexgen_unit", "start")),
        ("  with KeyText, TokenLine, TokenCol", listed("lexgen_unit", "place")),
        ("TP Lex, fpc -O2", listed("tplex_scan")),
        ("lexgen C++ engine", ("file", engine, ldf)),
        ("lexgen scan > /dev/null", ("file", lexgen, "scan", ldf)),
    ]


def command_for(spec, path, work):
    kind, *argv = spec
    if kind == "list":
        listing = path + ".list"
        if not os.path.exists(listing):
            with open(listing, "w") as f:
                f.write(path + "\n")
        return argv[:1] + [listing] + argv[1:]  # the program's mode follows the list
    return argv + [path]


def run_once(cmd, timeout=None, count=False):
    """One run: (tokens or None, cpu seconds, peak KB or None, timed out)."""
    start = time.monotonic()
    stdout = subprocess.PIPE if count else subprocess.DEVNULL
    # Through /usr/bin/time: a child forked from this process would report this process's
    # own size as its peak memory (the high-water mark survives fork and exec).
    peak_file = os.path.join(tempfile.gettempdir(), "lexgen_bench_peak_%d" % os.getpid())
    proc = subprocess.Popen([TIME, "-f", "%M", "-o", peak_file] + cmd, stdout=stdout,
                            stderr=subprocess.PIPE, start_new_session=True)
    timed_out = False
    tokens = None
    # wait4 gives this child's own usage, peak memory included.
    deadline = None if timeout is None else start + timeout
    out_chunks = []
    if count:
        # `lexgen scan` prints a line per token; the others print "tokens N".
        lines = 0
        last = b""
        while True:
            chunk = proc.stdout.read(1 << 20)
            if not chunk:
                break
            lines += chunk.count(b"\n")
            last = (last + chunk)[-200:]
        out_chunks.append(last)
        tokens_lines = lines
    while True:
        pid, status, ru = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            break
        if deadline is not None and time.monotonic() > deadline:
            os.killpg(proc.pid, signal.SIGKILL)
            pid, status, ru = os.wait4(proc.pid, 0)
            timed_out = True
            break
        time.sleep(0.005)
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read()
    proc.stderr.close()
    if proc.stdout:
        proc.stdout.close()
    cpu = ru.ru_utime + ru.ru_stime  # the scanner's, reaped by time
    peak = None
    if not timed_out:
        with open(peak_file) as f:
            peak = int(f.read().split()[-1])
        os.remove(peak_file)
    if not timed_out and proc.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (proc.returncode, " ".join(cmd), err.decode(errors="replace")))
    if count and not timed_out:
        tail = out_chunks[0].decode(errors="replace").strip().splitlines()
        if tail and tail[-1].startswith("tokens "):
            tokens = int(tail[-1].split()[1])
        else:
            tokens = tokens_lines - 1  # lexgen scan: the end-of-text token is printed too
    return tokens, cpu, peak, timed_out


def loadavg():
    return os.getloadavg()[0]


def make_corpus(work):
    rtl = "/usr/share/fpcsrc/%s/rtl" % fpc_version()
    if not os.path.isdir(rtl):
        sys.exit("no Free Pascal sources at " + rtl)
    files = []
    for dirpath, _, names in os.walk(rtl):
        for n in names:
            if n.endswith((".pp", ".pas", ".inc")):
                files.append(os.path.join(dirpath, n))
    files.sort(key=lambda p: p.encode())
    corpus = os.path.join(work, "rtl_corpus.pas")
    with open(corpus, "wb") as out:
        for p in files:
            with open(p, "rb") as f:
                out.write(f.read())
    return corpus, len(files), os.path.getsize(corpus)


def speed_table(scanners, corpus, files, size, rounds, work):
    print("corpus: %d files of %s concatenated, %.1f MB" % (files, "rtl", size / 1e6))
    counts = {}
    for name, spec in scanners:
        counts[name], _, _, _ = run_once(command_for(spec, corpus, work), count=True)
    reference = counts["re2c"]
    same = all(c == reference for c in counts.values())
    for name, _ in scanners:
        if counts[name] != reference:
            print("TOKEN COUNT DIFFERS: %s %d, re2c %d" % (name, counts[name], reference))
    print("tokens: %d in every scanner" % reference if same else "tokens differ (see above)")

    times = {name: [] for name, _ in scanners}
    peaks = {name: 0 for name, _ in scanners}
    loads = [loadavg()]
    for _ in range(rounds):
        for name, spec in scanners:
            _, cpu, peak, _ = run_once(command_for(spec, corpus, work))
            times[name].append(cpu)
            peaks[name] = max(peaks[name], peak)
        loads.append(loadavg())

    med = {n: statistics.median(t) for n, t in times.items()}
    print()
    print("CPU seconds (user + system) of %d interleaved rounds; load average (1 min) "
          "%.1f at the start, %.1f at the end, %.1f mean, on %d cores."
          % (rounds, loads[0], loads[-1], statistics.mean(loads), os.cpu_count()))
    print()
    print("| scanner | median s | min s | MB/s (median) | speed vs re2c | speed vs flex -Cf "
          "| peak memory MB |")
    print("|---|---|---|---|---|---|---|")
    for name, _ in scanners:
        print("| %s | %.3f | %.3f | %.1f | %.2f | %.2f | %.1f |"
              % (name, med[name], min(times[name]), size / 1e6 / med[name],
                 med["re2c"] / med[name], med["flex -Cf"] / med[name], peaks[name] / 1024))
    return same


def hostile_table(scanners, work, timeout, rounds):
    """Texts made of unclosed comment openings only: a scanner that searches the rest of the
    text again for each opening takes time that grows with the square of the text."""
    sizes = [64 << 10, 128 << 10, 256 << 10, 1 << 20]
    for unit, what in ((b"{ ", "an unclosed { at every other byte"),
                       (b"(* x ", "an unclosed (* in every five bytes")):
        paths = []
        for s in sizes:
            p = os.path.join(work, "hostile_%d_%d.pas" % (len(unit), s))
            with open(p, "wb") as f:
                f.write(unit * (s // len(unit)))
            paths.append(p)
        print()
        print('Hostile input: "%s" repeated (%s); CPU seconds, median / minimum of %d '
              "interleaved rounds, each run capped at %g s wall time; load average %.1f at the "
              "start." % (unit.decode(), what, rounds, timeout, loadavg()))
        print()
        times = {name: [[] for _ in paths] for name, _ in scanners}
        over = {name: len(paths) for name, _ in scanners}  # first size over the cap
        for r in range(rounds):
            for name, spec in scanners[r % len(scanners):] + scanners[:r % len(scanners)]:
                for i, p in enumerate(paths[:over[name]]):
                    _, cpu, _, timed_out = run_once(command_for(spec, p, work), timeout=timeout)
                    if timed_out:
                        over[name] = i  # a larger input takes longer still
                        break
                    times[name][i].append(cpu)
        print("| scanner | " + " | ".join("%d KB" % (s >> 10) for s in sizes) + " |")
        print("|---|" + "---|" * len(sizes))
        for name, _ in scanners:
            cells = []
            for i in range(len(paths)):
                if i >= over[name]:
                    cells.append("> %g s" % timeout)
                else:
                    t = times[name][i]
                    cells.append("%.3f / %.3f" % (statistics.median(t), min(t)))
            print("| %s | %s |" % (name, " | ".join(cells)))
        print("(after the first run over the cap, that size and the larger ones are not run)")


def list_bytes(work, corpus):
    program = os.path.join(work, "list_bytes")
    _, cpu, peak, _ = run_once([program, corpus])
    out = run_checked([program, corpus])
    print()
    print("Token list of the unit (Convert to List) on the corpus: %s; peak memory of the "
          "whole program %.1f MB, %.3f s CPU" % (out.strip(), peak / 1024, cpu))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--hostile", action="store_true")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--keep", help="build into this directory and keep it")
    parser.add_argument("--template", default=os.path.join(ROOT, "data/LexMatrix.pas"),
                        help="the template of the generated unit (to compare two versions)")
    args = parser.parse_args()

    if not os.path.exists(TIME):
        sys.exit(TIME + " is missing (apt-get install time)")
    work = args.keep or tempfile.mkdtemp(prefix="lexgen_bench_")
    if args.keep:
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
    try:
        scanners = build_all(work, os.path.abspath(args.build), os.path.abspath(args.template))
        corpus, files, size = make_corpus(work)
        if args.hostile:
            hostile_table(scanners, work, args.timeout, args.rounds)
            list_bytes(work, corpus)
            return 0
        return 0 if speed_table(scanners, corpus, files, size, args.rounds, work) else 1
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
