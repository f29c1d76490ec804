#!/usr/bin/env python3
"""The calculator of examples/calc, built with the real lexgen, pyacc and fpc: it evaluates
expressions, passes over comments, reports an unknown character as a syntax error and goes on,
and the token numbers of pyacc's parser are the ones lexgen's yylex returns.

Usage: yacc_calc_test.py LEXGEN SOURCE_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def main() -> int:
    lexgen, source = sys.argv[1], sys.argv[2]
    if not shutil.which("fpc") or not shutil.which("pyacc"):
        print("fpc or pyacc not found: skipped")
        return 77
    example = os.path.join(source, "examples", "calc")
    with tempfile.TemporaryDirectory(prefix="lexgen_calc_") as out:
        subprocess.run([os.path.join(example, "build.sh"), lexgen, out], check=True,
                       stdout=subprocess.DEVNULL)
        run = subprocess.run([os.path.join(out, "calc")], capture_output=True, text=True,
                             input="1 + 2 * 3;\n(1 + 2) * 3; { a comment } 10 / 3;\n"
                                   "-4 - -6;\n1 ? 2;\n7;\n")
        failures = []
        values = [line for line in run.stdout.splitlines() if line != "syntax error"]
        if values != ["7", "9", "3", "2", "7"]:
            failures.append(f"values: {values} (stderr: {run.stderr!r})")
        if "syntax error" not in run.stdout.splitlines():
            failures.append(f"no syntax error for '?': {run.stdout!r} {run.stderr!r}")

        # The parser's numbers, as pyacc gave them, against the table of yylex.
        with open(os.path.join(out, "calc_parser.pas"), encoding="latin-1") as f:
            parser = dict(re.findall(r"const (\w+) = (\d+);", f.read()))
        with open(os.path.join(out, "calc_yylex.inc"), encoding="latin-1") as f:
            table = re.search(r"YyTokenNumber: array \[0\.\.\d+\] of Integer = \(([^)]*)\)",
                              f.read()).group(1)
        numbers = [int(n) for n in table.replace("\n", " ").split(",")]
        keys = [line.split("\t")[1] for line in subprocess.run(
            [lexgen, "tokens", os.path.join(example, "calc.ldf")], check=True,
            capture_output=True, text=True).stdout.splitlines()]
        for key, number in zip(keys, numbers):
            if number > 0 and parser.get(key) != str(number):
                failures.append(f"{key}: yylex returns {number}, pyacc numbered it "
                                f"{parser.get(key)}")
        if not parser:
            failures.append("no token constants in pyacc's parser")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
