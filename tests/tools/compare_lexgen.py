#!/usr/bin/env python3
"""Runs 'lexgen tables' and 'lexgen scan' against the Python model on random definitions.

    compare_lexgen.py LEXGEN [--rule cell-walk|longest] [--seed N] [--count N] [--inputs N]
                      [--definition FILE]... [--source-dir DIR] [--keep DIR] [--quiet]

For every definition (random, or a mutated example or fixture) both sides must agree on the
exit status and print the same bytes; where the run ends with "Range check error" or
"Integer overflow", lexgen's message must carry that text. For every definition that compiles,
random inputs are scanned by both, small ones and now and then one of 16 KB or more: with
--rule cell-walk (the default) 'lexgen scan --cell-walk' against the model's cell walk, with
--rule longest 'lexgen scan' against the model's longest match. Differences are written
to --keep (default: a temporary directory) with the definition and input, and counted; exit
status 1 when there is any. With --rule longest, a lexgen that does not choose the longest
match yet (a probe on '<' and '<=') is not compared: the exit status is 77. Every --definition
is compared as it is, before the random ones.
"""

import argparse
import glob
import os
import random
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean when run from a test
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ldf_model  # noqa: E402
import random_ldf  # noqa: E402

FIXED_TEXTS = ("Range check error", "Integer overflow")
SKIPPED = 77  # the exit status of a comparison that did not run
# The C++ engine reads texts from this size on with a state table of the walk's choice under
# --cell-walk, and has read them with one before the longest match: inputs on both sides of it.
LARGE_INPUT = 16384


def run(cmd):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    return p.returncode, p.stdout, p.stderr


def model_tables(data, images):
    try:
        text, _ = ldf_model.tables_text(data, images)
        return 0, text, b""
    except ldf_model.RunError as error:
        return 1, b"", error.text.encode()


def model_scan(definition, source, cell_walk):
    try:
        text, error = ldf_model.scan_text(definition, source, cell_walk)
    except ldf_model.RunError as error:
        return 1, b"", error.text.encode()
    if error is not None:
        return 1, text, error.text.encode()
    return 0, text, b""


def agree(model, product):
    m_status, m_out, m_err = model
    p_status, p_out, p_err = product
    if m_status != p_status or m_out != p_out:
        return False
    for text in FIXED_TEXTS:
        if m_err == text.encode() and text.encode() not in p_err:
            return False
    return True


class Comparison:
    def __init__(self, lexgen, cell_walk, keep, quiet):
        self.lexgen = lexgen
        self.cell_walk = cell_walk
        self.keep = keep
        self.quiet = quiet
        self.definitions = 0
        self.inputs = 0
        self.large_inputs = 0
        self.errors = 0
        self.differences = 0
        self.ldf = None

    def record(self, kind, files, model, product):
        self.differences += 1
        case = os.path.join(self.keep, "diff%04d" % self.differences)
        os.makedirs(case, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(case, name), "wb") as f:
                f.write(data)
        for side, (status, out, err) in (("model", model), ("lexgen", product)):
            with open(os.path.join(case, side + ".out"), "wb") as f:
                f.write(out)
            with open(os.path.join(case, side + ".err"), "wb") as f:
                f.write(b"status %d\n" % status + err)
        if not self.quiet or self.differences <= 3:
            print("difference (%s): %s" % (kind, case))
            print("  exit status: model %d, lexgen %d" % (model[0], product[0]))
            m_lines, p_lines = model[1].split(b"\n"), product[1].split(b"\n")
            for i, (a, b) in enumerate(zip(m_lines + [b"<end>"], p_lines + [b"<end>"])):
                if a != b:
                    print("  first different line %d:\n    model:  %r\n    lexgen: %r" % (
                        i + 1, a[:200], b[:200]))
                    break
            print("  definition: %r" % files.get("def.ldf", b"examples/ldf.ldf")[:600])

    def scan(self, definition, def_path, source, work, kind):
        """Scans source with both; records a difference. False when there is one."""
        self.inputs += 1
        if len(source) >= LARGE_INPUT:
            self.large_inputs += 1
        in_path = os.path.join(work, "input.txt")
        with open(in_path, "wb") as f:
            f.write(source)
        model = model_scan(definition, source, self.cell_walk)
        product = run([self.lexgen, "scan", def_path, in_path] +
                      (["--cell-walk"] if self.cell_walk else []))
        if agree(model, product):
            return True
        self.record(kind, {"def.ldf": definition, "input.txt": source}, model, product)
        return False

    def check(self, data, rng, n_inputs, work):
        self.definitions += 1
        def_path = os.path.join(work, "def.ldf")
        with open(def_path, "wb") as f:
            f.write(data)
        images = rng.random() < 0.5
        tables = model_tables(data, images)
        cmd = [self.lexgen, "tables", def_path] + (["--key-images"] if images else [])
        product = run(cmd)
        if tables[0] != 0:
            self.errors += 1
        if not agree(tables, product):
            self.record("tables" + (" --key-images" if images else ""),
                        {"def.ldf": data}, tables, product)
            return
        if self.ldf is not None and rng.random() < 0.3:
            # the definition itself, read by the definition language's own description
            self.inputs += 1
            model = model_scan(self.ldf[1], data, self.cell_walk)
            product = run([self.lexgen, "scan", self.ldf[0], def_path] +
                          (["--cell-walk"] if self.cell_walk else []))
            if not agree(model, product):
                self.record("scan ldf.ldf", {"input.txt": data}, model, product)
        if tables[0] != 0:
            return
        for _ in range(n_inputs):
            if not self.scan(data, def_path, random_ldf.random_input(rng, data), work, "scan"):
                return
        # One long input: a random input over and over, so that runs read far ahead and
        # later tokens start inside them (the scanner keeps such runs; the model does not).
        # Drawn from a generator of its own, so the other inputs stay as they were.
        long_rng = random.Random(self.definitions * 7919 + len(data))
        piece = random_ldf.random_input(long_rng, data).split(b"\x1a")[0]
        if piece:
            if not self.scan(data, def_path, piece * max(2, 400 // len(piece)), work,
                             "scan (long)"):
                return
        if long_rng.random() < 0.25:
            # An input of 16 KB or more, or one just below it.
            size = long_rng.choice([LARGE_INPUT - 1, LARGE_INPUT, LARGE_INPUT + 1,
                                    long_rng.randint(LARGE_INPUT, 3 * LARGE_INPUT)])
            source = random_ldf.random_input(long_rng, data, size)
            self.scan(data, def_path, source, work, "scan (%d bytes)" % len(source))


def implements_longest_match(lexgen, work):
    """Whether 'lexgen scan' chooses the longest match: '<=' beside an earlier '<'."""
    def_path, in_path = os.path.join(work, "probe.ldf"), os.path.join(work, "probe.txt")
    with open(def_path, "wb") as f:
        f.write(b"keyword \"<\" => kless; keyword '<=' => klesseq;")
    with open(in_path, "wb") as f:
        f.write(b"<=")
    return run([lexgen, "scan", def_path, in_path])[1].startswith(b"1:1\tklesseq\t<=")


def seeds_of(source_dir):
    paths = sorted(glob.glob(os.path.join(source_dir, "examples", "*.ldf")) +
                   glob.glob(os.path.join(source_dir, "tests", "*", "fixtures", "*.ldf")))
    return [open(p, "rb").read() for p in paths]


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("lexgen")
    parser.add_argument("--rule", choices=["cell-walk", "longest"], default="cell-walk")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=200)
    parser.add_argument("--inputs", type=int, default=3)
    parser.add_argument("--source-dir",
                        default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--definition", action="append", default=[])
    parser.add_argument("--keep")
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args(argv)

    rng = random.Random(args.seed)
    seeds = seeds_of(args.source_dir)
    with tempfile.TemporaryDirectory(prefix="lexgen_compare_") as work:
        if args.rule == "longest" and not implements_longest_match(args.lexgen, work):
            print("lexgen scan does not choose the longest match: no comparison")
            return SKIPPED
        keep = args.keep or os.path.join(work, "differences")
        cmp = Comparison(args.lexgen, args.rule == "cell-walk", keep, args.quiet)
        ldf = os.path.join(args.source_dir, "examples", "ldf.ldf")
        if os.path.exists(ldf):
            cmp.ldf = (ldf, open(ldf, "rb").read())
        for path in args.definition:
            with open(path, "rb") as f:
                cmp.check(f.read(), rng, args.inputs, work)
        for i in range(args.count):
            if seeds and i % 5 == 4:
                data = random_ldf.mutate(rng, rng.choice(seeds))
            elif i % 5 == 2:
                data = random_ldf.structured_definition(rng)
            elif i % 5 == 1:
                data = random_ldf.soup_definition(rng)
            elif i % 10 == 3:
                data = random_ldf.optional_definition(rng)
            elif i % 10 == 0:
                data = random_ldf.longest_match_definition(rng)
            else:
                data = random_ldf.random_definition(rng)
            cmp.check(data, rng, args.inputs, work)
        print("compared %d definitions (%d end in an error) and %d scanner inputs (%d of them "
              "of 16 KB or more): %d differences" % (cmp.definitions, cmp.errors, cmp.inputs,
                                                     cmp.large_inputs, cmp.differences))
        if cmp.differences and not args.keep:
            print("(rerun with --keep DIR to keep the cases)")
    return 1 if cmp.differences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
