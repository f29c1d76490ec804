#!/usr/bin/env python3
"""lexgen's standard streams: output that cannot be written ends a run as failed, and "-" reads
standard input.

    output_failure_test.py LEXGEN DEFINITION

Writing to a full disk (/dev/full) must give exit status 1 and a message that names the system's
reason; a pipe whose reader has gone ends the run by SIGPIPE without a word, as it ends other
tools (with the reason when the signal is ignored); "-" as the definition file or scan input reads
standard input, and 'generate -o -' writes the unit to standard output.
"""

import os
import signal
import subprocess
import sys
import tempfile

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

    writers = (["tables", definition], ["scan", definition, definition],
               ["generate", definition, "-o", "-", "--unit-name", "Lex"])

    # A full disk: the message names no place in the input, the fault is not there.
    with open("/dev/full", "wb") as full:
        for args in writers:
            status, _, err = run([lexgen] + args, full)
            check("/dev/full " + args[0], status == 1, "exit status %d" % status)
            check("/dev/full " + args[0],
                  err == "error: Cannot write to standard output: No space left on device\n", err)

    # A pipe that nobody reads any more ends the run without a word, as it ends other tools
    # (SIGPIPE); where the signal is ignored, the failed write is reported.
    for ignored in (False, True):
        for args in writers:
            what = "closed pipe%s %s" % (" (SIGPIPE ignored)" if ignored else "", args[0])
            read_end, write_end = os.pipe()
            os.close(read_end)
            p = subprocess.run([lexgen] + args, stdout=write_end, stderr=subprocess.PIPE,
                               timeout=60, preexec_fn=(
                                   (lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
                                   if ignored else None))
            os.close(write_end)
            err = p.stderr.decode("latin-1")
            if ignored:
                check(what, p.returncode == 1, "exit status %d" % p.returncode)
                check(what, err == "error: Cannot write to standard output: Broken pipe\n", err)
            else:
                check(what, p.returncode == -signal.SIGPIPE, "exit status %d" % p.returncode)
                check(what, err == "", err)

    # `lexgen scan ... | head -2`: the reader goes after two lines of a long output.
    with tempfile.NamedTemporaryFile(suffix=".txt") as numbers:
        numbers.write(b"".join(b"%d\n" % i for i in range(200000)))
        numbers.flush()
        scan = subprocess.Popen([lexgen, "scan", definition, numbers.name],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        first = [scan.stdout.readline() for _ in range(2)]
        scan.stdout.close()
        err = scan.stderr.read().decode("latin-1")
        scan.wait(timeout=60)
        check("scan | head -2", first == [b"1:1\tkinteger\t0\n", b"2:1\tkinteger\t1\n"],
              repr(first))
        check("scan | head -2", scan.returncode == -signal.SIGPIPE and err == "",
              "exit status %d: %s" % (scan.returncode, err))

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
