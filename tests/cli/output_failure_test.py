#!/usr/bin/env python3
"""lexgen's standard streams: output that cannot be written ends a run as failed, and "-" reads
standard input.

    output_failure_test.py LEXGEN DEFINITION

Writing to a full disk (/dev/full) and to a pipe whose reader has gone must give exit status 1
and a message that names the system's reason; "-" as the definition file or scan input reads
standard input, and 'generate -o -' writes the unit to standard output.
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True


def run(args, stdout, stdin=None, input_bytes=None):
    p = subprocess.run(args, stdout=stdout, stderr=subprocess.PIPE, stdin=stdin,
                       input=input_bytes, timeout=60)
    return p.returncode, p.stdout, p.stderr.decode("latin-1")


def main(argv):
    lexgen, definition = argv[0], argv[1]
    failures = []

    def check(what, condition, detail):
        if not condition:
            failures.append("%s: %s" % (what, detail))

    # A full disk.
    with open("/dev/full", "wb") as full:
        for args in (["tables", definition], ["scan", definition, definition],
                     ["generate", definition, "-o", "-", "--unit-name", "Lex"]):
            status, _, err = run([lexgen] + args, full)
            check("/dev/full " + args[0], status == 1, "exit status %d" % status)
            check("/dev/full " + args[0],
                  "error: Cannot write to standard output: No space left on device" in err, err)

    # A pipe that nobody reads any more.
    read_end, write_end = os.pipe()
    os.close(read_end)
    status, _, err = run([lexgen, "tables", definition], write_end)
    os.close(write_end)
    check("closed pipe", status == 1, "exit status %d" % status)
    check("closed pipe", "error: Cannot write to standard output: Broken pipe" in err, err)

    # "-": standard input and standard output.
    text = open(definition, "rb").read()
    status, from_file, _ = run([lexgen, "tables", definition], subprocess.PIPE)
    status_in, from_stdin, err = run([lexgen, "tables", "-"], subprocess.PIPE, input_bytes=text)
    check("tables -", status == 0 and status_in == 0 and from_file == from_stdin, err)
    status, scanned, err = run([lexgen, "scan", definition, "-"], subprocess.PIPE,
                               input_bytes=b"x := 1")
    check("scan DEF -", status == 0 and scanned.startswith(b"1:1\t"), err)
    status, unit, err = run([lexgen, "generate", definition, "-o", "-", "--unit-name", "Lex"],
                            subprocess.PIPE)
    check("generate -o -", status == 0 and unit.startswith(b"{$IFDEF FPC}") and
          b"unit Lex;\r\n" in unit, err)
    status, _, err = run([lexgen, "generate", definition, "-o", "-"], subprocess.PIPE)
    check("generate -o - without --unit-name", status == 2 and "--unit-name" in err, err)

    for f in failures:
        print("FAILED " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
