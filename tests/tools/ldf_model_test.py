#!/usr/bin/env python3
"""The Python model's longest-match scanner on small definitions whose tokens are known by hand.

The cases are the ones a user meets: a shorter pattern that the cell walk picked over a longer
one, a run followed by a literal, an escape unit inside a run, a block beside a shorter literal,
the order between matches of the same length, and the texts that must still end in an error.
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean when run from a test
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ldf_model  # noqa: E402

SKIP = b"set ' ', #9, #10, #13 => skip;\n"


def scan(definition, source, cell_walk=False):
    """The scan's tokens as 'key text' strings, and the message it ended with (or None)."""
    out, error = ldf_model.scan_text(definition, source, cell_walk)
    tokens = []
    for line in out.decode("latin-1").splitlines():
        _, key, text = line.split("\t")
        tokens.append(key + " " + text)
    return tokens, (error.text if error else None)


class LongestMatchTest(unittest.TestCase):
    def check(self, definition, source, expected, cell_walk=False):
        tokens, error = scan(definition, source, cell_walk)
        self.assertIsNone(error)
        self.assertEqual(expected, tokens, "input %r" % source)

    def test_tokens_the_cell_walk_got_wrong(self):
        # (definition, input, tokens by the longest match, tokens of the cell walk)
        rows = [
            (b"set '0'..'9' more empty => digits0;\n"
             b"keyword 'ab' => kab; keyword 'abc' => kabc; keyword 'a' digits0 => ka;",
             b"ab", ["kab ab"], ["ka a", "kundef b"]),
            (b"set '0'..'9' more => digits; set '+', '-', '^' more => opchars;\n"
             b"keyword digits '.' digits => kreal; keyword digits => kint;\n"
             b"keyword opchars => kop;",
             b"2+3", ["kint 2", "kop +", "kint 3"], ["kop 2+", "kint 3"]),
            # where no pattern matches, one character is kundef and the scan goes on after it
            (b"set '0'..'9' more => digits;\n"
             b"keyword digits '.' => kdotnum; keyword 'x' => kx;",
             b"12x", ["kundef 1", "kundef 2", "kx x"], ["kundef 12x"]),
            (b"keyword \"<\" => kless; keyword '<=' => klesseq;",
             b"<=", ["klesseq <="], ["kless <", "kundef ="]),
            (b"keyword \"(\" => klparen; keyword '(*'..'*)' => kcomment;",
             b"(* note *)", ["kcomment (* note *)"], None),
            # the escape unit \" inside the run, where the escape character is a member
            (b"set ' '..'!', '#'..'~' more empty control(\\) => dqchars;\n"
             b"keyword '\"' dqchars '\"' => kstring;",
             b'"x\\"y"', ['kstring "x\\\\"y"'], ['kstring "x\\\\"', "kundef y", 'kundef "']),
        ]
        for definition, source, expected, walked in rows:
            with self.subTest(source=source):
                self.check(SKIP + definition, source, expected + ["kundef \\x1A"])
                if walked is not None:
                    self.check(SKIP + definition, source, walked + ["kundef \\x1A"],
                               cell_walk=True)

    def test_run_that_takes_what_a_later_literal_needs(self):
        # 'as' takes every a and gives none back, so "as 'b'" needs a b right after the a's;
        # the model may read the a's again for every token, the scanners may not
        definition = b"set 'a' more => as; keyword 'a' => ka; keyword as 'b' => kab;"
        self.check(definition, b"aaab", ["kab aaab", "kundef ", "kundef \\x1A"])
        self.check(definition, b"a" * 3000, ["ka a"] * 3000 + ["kundef ", "kundef \\x1A"])

    def test_order_of_matches_of_the_same_length(self):
        sets = (b"set 'a'..'z' more => word; set 'a'..'m' => early;\n"
                b"set 'a'..'z' => one; set ')' => close;\n")
        rows = [
            # an exact character before an any-case one, wherever it is defined
            (b"keyword \"ab\" => kexact; keyword 'ab' => kany;", b"ab AB",
             ["kexact ab", "kany AB"]),
            (b"keyword 'ab' => kany; keyword \"ab\" => kexact;", b"ab", ["kexact ab"]),
            # a literal before a set: keywords beat identifiers
            (b"keyword word => kid; keyword 'if' => kif;", b"if iff", ["kif if", "kid iff"]),
            # two sets: the single set (operation s) before the run (S), although the run's
            # set and key are defined first
            (b"keyword word => kword; keyword one => kone;", b"a ab", ["kone a", "kword ab"]),
            # two single sets: the set defined first, whatever the order of the keywords
            (b"keyword one => kone; keyword early => kearly;", b"b x", ["kearly b", "kone x"]),
            (b"keyword early => kearly; keyword one => kone;", b"b x", ["kearly b", "kone x"]),
            # a set before a block at the same place
            (b"keyword '('..')' => kblock; keyword '(' close => kpair;", b"() (a)",
             ["kpair ()", "kblock (a)"]),
            # a pattern before a longer one that it begins, when the rest reads nothing
            (b"set 'b' more empty => bs; keyword 'a' bs => klong; keyword 'a' => kshort;",
             b"a ab", ["kshort a", "klong ab"]),
            # two identical patterns: the later definition
            (b"keyword 'a' => kfirst; keyword 'A' => ksecond;", b"a", ["ksecond a"]),
        ]
        for definition, source, expected in rows:
            with self.subTest(definition=definition):
                self.check(SKIP + sets + definition, source, expected + ["kundef \\x1A"])

    def test_blocks_after_the_same_opening_rank_by_their_closing_texts(self):
        # the closing text "x" is written first, by another block: its block comes first
        definition = (b"keyword '['..\"x\" => kother; keyword '('..'x' => kany;\n"
                      b"keyword '('..\"x\" => kexact;")
        self.check(SKIP + definition, b"(ax (aX", ["kexact (ax", "kany (aX", "kundef \\x1A"])

    def test_blocks(self):
        rows = [
            # the first closing text ends the block; one that never comes makes no block
            (b"keyword '(*'..'*)' => kc; keyword '(' => kl; keyword '*' => ks;",
             b"(* (* *) *) (* open", ["kc (* (* *)", "ks *", "kundef )", "kl (", "ks *",
                                      "kundef o", "kundef p", "kundef e", "kundef n"]),
            # a block is longer than '(*)' as soon as a closing text follows
            (b"keyword '(*'..'*)' => kc; keyword '(*)' => kstar;", b"(*) *) (*)",
             ["kc (*) *)", "kstar (*)"]),
            # the block keeps the line end as the file has it
            (b"keyword '{'..'}' => kc;", b"{a\r\nb} {", ["kc {a\\r\\nb}", "kundef {"]),
        ]
        for definition, source, expected in rows:
            with self.subTest(source=source):
                self.check(SKIP + definition, source, expected + ["kundef \\x1A"])

    def test_places_of_tokens(self):
        out, error = ldf_model.scan_text(
            SKIP + b"set 'a'..'z' more => word; keyword word => kid; keyword #26 => keof;",
            b"ab\r\n  cd\n\x1aignored")
        self.assertIsNone(error)
        self.assertEqual(b"1:1\tkid\tab\n2:3\tkid\tcd\n3:1\tkeof\t\\x1A\n", out)

    def test_scans_that_end_in_an_error(self):
        rows = [
            # a key that matches empty text: returned once after the skipped space, then the
            # scan stops where it cannot go on
            (b"set ' ' => skip; set 'a' more empty => as; keyword as => kas;", b" b",
             ["kas "], "The token matches empty text here; the scan cannot go on"),
            # a run that reads the end of the text and goes on reading
            (b"set 'a', #10, #26 more => letters; keyword letters => kl;", b"ab",
             ["kl a", "kundef b"], "List index out of bounds (2)"),
            # a literal after the end of the text, tried because #26 matched
            (b"keyword #26 'x' => kx; keyword 'a' => ka;", b"a", ["ka a", "kundef "],
             "List index out of bounds (2)"),
            # the skip set's name in a pattern never matches, but it reads its character
            (b"set ' ' => skip; keyword #26 SkipSet => kx; keyword 'a' => ka;", b"a",
             ["ka a", "kundef "], "List index out of bounds (2)"),
        ]
        for definition, source, expected, message in rows:
            with self.subTest(definition=definition):
                tokens, error = scan(definition, source)
                self.assertEqual((expected, message), (tokens, error))

    def test_kundef_matching_empty_text_is_no_match(self):
        # tokens stored under the skip set's name are kundef: empty is no match, longer is
        definition = (b"set ' ' => skip; set 'b' more empty => bs;\n"
                      b"keyword bs => SkipSet; keyword 'a' => ka;")
        self.check(definition, b"x bb a", ["kundef x", "kundef bb", "ka a", "kundef ",
                                           "kundef \\x1A"])


if __name__ == "__main__":
    unittest.main()
