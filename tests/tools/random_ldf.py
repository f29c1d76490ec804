#!/usr/bin/env python3
"""Random definition files and scanner inputs for differential tests of lexgen.

    random_ldf.py SEED [COUNT]     writes COUNT definitions to stdout, separated by form feeds

random_definition() builds a definition from a small alphabet, so that keywords share prefixes,
sets overlap and inputs built from the same alphabet reach every kind of cell. About one
definition in eight is deliberately wrong (names missing or repeated, a set after a keyword,
the end of the file inside a definition, overflowing codes, over-long patterns).
mutate() damages an existing definition (examples, fixtures) token by token.
random_input() makes a scanner input for a definition.
"""

import random
import sys

# Characters that sets and keywords are drawn from; inputs use the same ones.
ALPHABET = b"abcxyzABXZ019_ '\"\\-+.;=>()\t#$"
NAME_LETTERS = "abcdefghijklmnopqrstuvwxyz0123456789_"
MODIFIERS = ["single", "more", "empty"]


def char_token(rng, c):
    """One character as the definition language writes a bound or a pattern character."""
    if c < 32 or c >= 127 or rng.random() < 0.15:
        return "#%d" % c
    if c == 39:
        return "''''"
    return "'%s'" % chr(c)


def quoted_text(rng, text, quote):
    """text in the given quotes, with inner quotes doubled."""
    q = chr(quote)
    return q + "".join(ch + ch if ch == q else ch for ch in text) + q


class Definition:
    def __init__(self):
        self.lines = []
        self.set_names = []
        self.key_names = []
        self.chars = bytearray(ALPHABET)

    def text(self, rng):
        ends = rng.choice(["\n", "\r\n", "\r\n", "\r\n", "\r"])
        out = ends.join(self.lines)
        if rng.random() < 0.7:
            out += ends
        return out.encode("latin-1")


def fresh_name(rng, used, prefix):
    while True:
        length = rng.randint(1, 5) if rng.random() < 0.95 else rng.randint(6, 70)
        n = prefix + "".join(rng.choice(NAME_LETTERS) for _ in range(length))
        if n.lower() not in used and n.lower() not in ("set", "skip", "more", "single",
                                                       "empty", "keyword", "append"):
            used.add(n.lower())
            return n


def random_char(rng):
    if rng.random() < 0.85:
        return rng.choice(ALPHABET)
    return rng.randint(0, 255)


def random_set(rng, d, used, name, is_skip):
    parts = []
    for _ in range(rng.randint(1, 4)):
        r = rng.random()
        if r < 0.45:
            parts.append(char_token(rng, random_char(rng)))
        elif r < 0.8:
            a, b = sorted((random_char(rng), random_char(rng)))
            if rng.random() < 0.1:
                a, b = b, a
            parts.append(char_token(rng, a) + ".." + char_token(rng, b))
        elif r < 0.9:
            c = rng.randint(33, 126)
            parts.append("%s(%s)" % (rng.choice(["pred", "succ"]), chr(c) if c != 39 else "''"))
        else:
            parts.append(rng.choice(["'a'..'z'", "'0'..'9'", "'A'..'Z', 'a'..'z'", "#32..#126"]))
    sep = rng.choice([", ", ",", " , ", ", "])
    items = sep.join(parts)
    mods = []
    for _ in range(rng.choice([0, 0, 1, 1, 2, 3])):
        r = rng.random()
        if r < 0.55:
            mods.append(rng.choice(MODIFIERS))
        else:
            x = rng.choice(["''", '"', "\\", "#", "x", "/"])
            mods.append("%s(%s)" % (rng.choice(["double", "control"]), x))
    text = "set " + items
    if mods:
        text += " " + " ".join(mods)
    text += " => " + ("skip" if is_skip else name) + ";"
    if rng.random() < 0.2:
        text += "  -- " + rng.choice(["set", "the letters", "x => y;", "'"])
    d.lines.append(text)


def random_word(rng, alphabet="abcxy"):
    return "".join(rng.choice(alphabet) for _ in range(rng.randint(1, 4)))


def block_part(rng):
    """A block: an opening text, "..", a closing text (sometimes a line end or one that
    differs only in letter case); now and then written wrongly."""
    opening = quoted_text(rng, random_word(rng, rng.choice(["(*", "{", "/*<", "ab"])), 39)
    if rng.random() < 0.3:
        opening = rng.choice(["'('", "#40", "'{'", "#123 '$'", '"<%"', "'/' '*'"])
    r = rng.random()
    if r < 0.15:
        closing = rng.choice(["#10", "#13", "#41", "''''", "#26"])
    elif r < 0.3:
        closing = char_token(rng, rng.choice(b"})*ab"))
    else:
        word = random_word(rng, rng.choice(["*)", "}", "*/>", "aAbB", "ab"]))
        closing = quoted_text(rng, word, rng.choice([39, 39, 34]))
    if rng.random() < 0.04:
        return rng.choice(["..", "'x'..", "'x'.. kx", "'a'..''", "kx..'y'", "'a'..'b'..'c'"])
    return opening + rng.choice(["..", " .. ", "..  "]) + closing


def pattern_part(rng, d, allow_refs=True):
    if rng.random() < 0.08:
        return block_part(rng)
    r = rng.random()
    if r < 0.25:
        word = random_word(rng, rng.choice(["abcxy", "ab", "xyz019", "abc'\""]))
        if len(word) == 1:
            return char_token(rng, ord(word)) if word != "'" else "''''"
        return quoted_text(rng, word, 39)
    if r < 0.45:
        word = random_word(rng, rng.choice(["abcxy", "AB'\"", "+-=>.;", "ab"]))
        return quoted_text(rng, word, 34)
    if r < 0.55:
        return char_token(rng, random_char(rng))
    if allow_refs and r < 0.85 and d.set_names:
        return rng.choice(d.set_names)
    if allow_refs and d.key_names:
        return rng.choice(d.key_names)
    return quoted_text(rng, random_word(rng), 39)


def random_definition(rng):
    """A random definition file, as bytes."""
    d = Definition()
    used = set()
    invalid = rng.random() < 0.12
    if rng.random() < 0.3:
        d.lines.append("-- " + rng.choice(["random definition", "tokens", "--- x"]))
    n_sets = rng.choice([0, 1, 2, 3, 3, 4, 5, 6, 8, 12, 20])
    skip_at = rng.randrange(n_sets) if n_sets and rng.random() < 0.7 else -1
    for i in range(n_sets):
        name = fresh_name(rng, used, rng.choice(["s", "set_", "S", "cls"]))
        random_set(rng, d, used, name, i == skip_at)
        if i != skip_at:
            d.set_names.append(name)
        elif rng.random() < 0.2:
            d.set_names.append("SkipSet")
    # identifier-like rules
    if len(d.set_names) >= 2 and rng.random() < 0.6:
        a, b = rng.sample(d.set_names, 2)
        name = fresh_name(rng, used, "kid")
        d.lines.append("keyword %s %s => %s;" % (a, b, name))
        d.key_names.append(name)
    for _ in range(rng.randint(0, 14)):
        r = rng.random()
        if r < 0.7:
            parts = [pattern_part(rng, d) for _ in range(rng.choice([1, 1, 1, 2, 2, 3, 4]))]
            if d.key_names and rng.random() < 0.15:
                name = rng.choice(d.key_names)  # the same key twice
            else:
                name = fresh_name(rng, used, "k")
                d.key_names.append(name)
            names = name
            if rng.random() < 0.05:
                other = fresh_name(rng, used, "k")
                d.key_names.append(other)
                names = name + " " + other
            sep = rng.choice([" ", ", ", "  ", " & ", " / "])
            d.lines.append("keyword %s => %s;" % (sep.join(parts), names))
        elif r < 0.85:
            decl = [fresh_name(rng, used, "ka") for _ in range(rng.randint(1, 3))]
            d.key_names.extend(decl)
            d.lines.append("append %s;" % ", ".join(decl))
        else:
            decl = fresh_name(rng, used, "ka")
            d.key_names.append(decl)
            parts = [pattern_part(rng, d, allow_refs=False) for _ in range(rng.randint(1, 2))]
            if rng.random() < 0.5:
                name = fresh_name(rng, used, "k")
                d.key_names.append(name)
                d.lines.append("append %s %s => %s;" % (decl, " ".join(parts), name))
            else:
                d.lines.append("append %s => %s;" % (" ".join(parts), decl))
        if rng.random() < 0.1:
            d.lines.append(rng.choice(["", "-- comment", ";", "  ", "\f", "stray words 12 ;"]))
    if rng.random() < 0.3:
        name = rng.choice(d.key_names) if d.key_names and rng.random() < 0.3 else "keof"
        d.lines.append("keyword #26 => %s;" % name)
    if rng.random() < 0.1:
        # empty patterns: the names are declared, nothing is stored
        name = fresh_name(rng, used, "ke")
        d.lines.append(rng.choice(["keyword => %s;", "append kdecl => %s;"]) % name)
        d.key_names.append(name)
    if rng.random() < 0.1:
        parts = ["'" + "ab" * rng.randint(17, 40) + "'", '"' + "xy" * rng.randint(17, 30) + '"']
        d.lines.append("keyword %s => klong;" % rng.choice(parts))
    if invalid:
        spoil(rng, d)
    return d.text(rng)


def structured_definition(rng):
    """A larger definition of the usual shape: sets, many keywords, names, numbers, strings."""
    d = Definition()
    used = set()
    lines = d.lines
    n_extra = rng.choice([0, 0, 0, 2, 5, 30, 120, 184, 185, 186])
    if rng.random() < 0.5:
        lines.append("set ' ', #9, #10, #12, #13 => skip;")
    lines.append("set 'a'..'z', 'A'..'Z', '_' => letter;")
    lines.append("set 'a'..'z', 'A'..'Z', '_', '0'..'9' %s => letdig;"
                 % rng.choice(["more empty", "more", "empty", "", "more empty control(\\)"]))
    lines.append("set '0'..'9' %s => digits;" % rng.choice(["more", "more empty", "", "empty"]))
    lines.append("set ' '..'&', '('..'~', #128..#255 more %s %s => strchars;"
                 % (rng.choice(["empty", ""]), rng.choice(["double('')", "control(\\)", ""])))
    lines.append("set '+', '-' %s => sign;" % rng.choice(["empty", "", "more empty"]))
    lines.append("set #0..#9, #11..#25, #27..#255 more empty => linetail;")
    for i in range(n_extra):
        lo = rng.randint(0, 250)
        lines.append("set #%d..#%d%s => extra%d;" % (lo, lo + rng.randint(0, 5),
                                                     rng.choice(["", " more", " empty"]), i))
    sets = ["letter", "letdig", "digits", "strchars", "sign", "linetail"]
    if rng.random() < 0.8:
        lines.append("keyword letter letdig => kident;")
    if rng.random() < 0.5:
        lines.append("keyword '&' letter letdig => kident;")
    lines.append("keyword digits => knumber;")
    if rng.random() < 0.5:
        lines.append("keyword digits '.' digits => kreal;")
        lines.append("keyword digits '.' digits 'e' sign digits => kreal;")
    lines.append("keyword #39 strchars #39 => kstring;")
    if rng.random() < 0.4:
        lines.append('keyword "//" linetail => kcomment;')
    alphabet = rng.choice(["abc", "abcdefgh", "aAbB", "ab_9", "xyz\xe9\xc9"])
    alphabet = alphabet.encode().decode("unicode_escape")
    words = set()
    for _ in range(rng.choice([5, 20, 60, 200, 400])):
        words.add("".join(rng.choice(alphabet) for _ in range(rng.randint(1, 7))))
    for w in sorted(words):
        quote = 34 if rng.random() < 0.3 else 39
        if len(w) == 1 and quote == 39:
            pattern = char_token(rng, ord(w))
        else:
            pattern = quoted_text(rng, w, quote)
        r = rng.random()
        if r < 0.1:
            pattern += " " + rng.choice(sets)
        elif r < 0.15:
            pattern = rng.choice(sets) + " " + pattern
        name = "k" + "".join(c if c.isalnum() and c.isascii() else "_" for c in w.lower())
        if rng.random() < 0.1:
            name = "kword"
        lines.append("keyword %s => %s;" % (pattern, name))
    for op in rng.sample([":=", ":", "=", "<>", "<", "<=", "(", "(*", "*)", ".", "..", "^"],
                         rng.randint(0, 8)):
        lines.append('keyword "%s" => k%d;' % (op, len(used)))
        used.add(op)
    if rng.random() < 0.2:
        n = rng.choice([63, 64, 65])
        lines.append("keyword '%s' => kdeep;" % ("ab" * 40)[:n])
    if rng.random() < 0.2:
        lines.append("keyword " + " ".join(["letter"] * rng.choice([64, 65])) + " => kdeep;")
    if rng.random() < 0.3:
        lines.append("keyword #26 => keof;")
    if rng.random() < 0.2:
        lines.append("append kerror, keof;")
    rng.shuffle(lines[len(lines) - len(words):])
    return d.text(rng)


SET_SOUP = ["'a'", "'z'", "'0'", "''''", "'\"'", "#9", "#0", "#255", "#65", "..", "..",
            ",", ",", ",", "more", "empty", "single", "double('')", "control(\\)", "double(x)",
            "control('')", "pred(b)", "succ(y)", "succ(~)", "pred( )", "/", "&", ")", "12",
            "'ab'", '"q"', "-- note\n", "(", "'"]
TOKEN_SOUP = ["'a'", "'B'", "''''", "'ab'", "'it''s'", "'A''B'", '"x"', '"Q"', '"say ""hi"""',
              "#97", "#0", "#26", "#10", ",", "..", "/", "&", ")", "12", "more",
              "skip", "-- note\n", "(", "x", "'", '"', "\t", "'\xe9'", '"\xc9\xe9"',
              "control(x)", "pred(a)"]
# Tokens that make a definition fail: a code above 255, and a definition word, which ends the
# definition before it as if its ";" were missing. Rare, so that most soups compile.
SET_SOUP_FAILING = ["#321", "set", "keyword"]
TOKEN_SOUP_FAILING = ["#256", "#1000", "set", "keyword", "append"]


def soup_token(rng, soup, failing):
    return rng.choice(failing) if rng.random() < 0.002 else rng.choice(soup)


def soup_definition(rng):
    """Definitions with every kind of token in odd places."""
    d = Definition()
    used = set()
    for i in range(rng.randint(0, 6)):
        toks = [soup_token(rng, SET_SOUP, SET_SOUP_FAILING) for _ in range(rng.randint(0, 8))]
        r = rng.random()
        if r < 0.3 and "SkipSet" in d.set_names:
            r = 0.5
        name = fresh_name(rng, used, "s")
        if r < 0.1:
            tail = "=> SkipSet"
        elif r < 0.3:
            tail = "skip"
        elif r < 0.4:
            # an identifier before "=>" only sets the record's Detail; the name follows "=>"
            tail = fresh_name(rng, used, "s") + " => " + name
        else:
            tail = "=> " + name
        d.set_names.append(name if r >= 0.3 else "SkipSet")
        toks.insert(rng.randint(0, len(toks)), tail)
        d.lines.append("set " + " ".join(toks) + rng.choice([";", " ;", ";;", "; -- end"]))
    for _ in range(rng.randint(1, 10)):
        append = rng.random() < 0.2
        toks = [soup_token(rng, TOKEN_SOUP, TOKEN_SOUP_FAILING) for _ in range(rng.randint(0, 5))]
        if d.set_names and rng.random() < 0.5:
            toks.insert(rng.randint(0, len(toks)), rng.choice(d.set_names))
        if d.key_names and rng.random() < 0.3:
            toks.insert(rng.randint(0, len(toks)), rng.choice(d.key_names))
        if append:
            decl = fresh_name(rng, used, "ka")
            d.key_names.append(decl)
            toks.insert(0, decl)
        if d.key_names and rng.random() < 0.2:
            name = rng.choice(d.key_names)
        else:
            name = fresh_name(rng, used, "k")
            d.key_names.append(name)
        if rng.random() < 0.9:
            toks += ["=>", name] + [soup_token(rng, TOKEN_SOUP, TOKEN_SOUP_FAILING)
                                    for _ in range(rng.choice([0, 0, 1]))]
        d.lines.append(("append " if append else "keyword ") + " ".join(toks) + ";")
    return d.text(rng)


def optional_definition(rng):
    """Many short patterns over a few sets, most of them optional, with keys reused: the
    optional-key walk after each keyword definition decides most of the keys."""
    d = Definition()
    used = set()
    kinds = ["empty", "more empty", "", "more", "empty double('')", "more empty control(\\)"]
    for i in range(rng.randint(1, 5)):
        name = fresh_name(rng, used, "s")
        lo = rng.choice(b"abcx")
        d.lines.append("set '%s'..'%s' %s => %s;" % (chr(lo), chr(lo + rng.randint(0, 2)),
                                                     rng.choice(kinds), name))
        d.set_names.append(name)
    keys = [fresh_name(rng, used, "k") for _ in range(rng.randint(1, 8))]
    for _ in range(rng.randint(5, 80)):
        parts = []
        for _ in range(rng.randint(1, 5)):
            r = rng.random()
            if r < 0.5:
                parts.append(rng.choice(d.set_names))
            elif r < 0.8:
                parts.append("'%s'" % rng.choice("abcx"))
            elif r < 0.9:
                parts.append('"%s"' % rng.choice("aAbx"))
            elif d.key_names:
                parts.append(rng.choice(d.key_names))
        name = rng.choice(keys)
        if name not in d.key_names:
            d.key_names.append(name)
        kind = "append" if rng.random() < 0.1 else "keyword"
        if kind == "append":
            parts = [p for p in parts if p.startswith(("'", '"'))] or ["'a'"]
        d.lines.append("%s %s => %s;" % (kind, " ".join(parts), name))
    return d.text(rng)


LONGEST_ALPHABET = "ab.+<=(*)"
ESCAPES = ["\\", "''", "a", ".", "+", "*", '"']


def longest_match_definition(rng):
    """Definitions where the longest match and the order between matches of the same length
    decide: keywords that begin one another, runs followed by literals that the run may take,
    escape units inside runs whose escape character is a member, blocks beside shorter
    literals, exact and any-case characters, sets of every kind over the same characters."""
    d = Definition()
    used = set()
    if rng.random() < 0.7:
        d.lines.append(rng.choice(["set ' ', #13, #10 => skip;", "set ' ' => skip;",
                                   "set ' ', #9..#13, 'b' => skip;"]))
    for _ in range(rng.randint(1, 5)):
        name = fresh_name(rng, used, "s")
        members = rng.sample(LONGEST_ALPHABET + "\\'\"", rng.randint(1, 4))
        mods = [rng.choice(["", "", "more", "more", "empty", "more empty"])]
        if rng.random() < 0.45:
            x = rng.choice(ESCAPES)
            if rng.random() < 0.6:
                members.append("'" if x == "''" else x)  # the escape character is a member
            mods.append("%s(%s)" % (rng.choice(["control", "control", "double"]), x))
        items = ", ".join(char_token(rng, ord(c)) for c in members)
        d.lines.append("set %s %s => %s;" % (items, " ".join(m for m in mods if m), name))
        d.set_names.append(name)
    words = [random_word(rng, LONGEST_ALPHABET) for _ in range(rng.randint(2, 6))]
    words += [w[:rng.randint(1, len(w))] for w in words]  # prefixes of different lengths

    def literal():
        w = rng.choice(words)
        if rng.random() < 0.4:
            w = w.upper() if rng.random() < 0.5 else w.replace("a", "A")
        quote = rng.choice([39, 34])
        if len(w) == 1 and quote == 39 and rng.random() < 0.5:
            return char_token(rng, ord(w))
        return quoted_text(rng, w, quote)

    def part():
        r = rng.random()
        if r < 0.45:
            return literal()
        if r < 0.85:
            return rng.choice(d.set_names)
        closing = rng.choice(["*)", ")", "b", "B", "=", "+a", "**"])
        return "%s..%s" % (literal(), quoted_text(rng, closing, rng.choice([39, 34])))

    for _ in range(rng.randint(2, 14)):
        r = rng.random()
        if r < 0.3:
            # a run followed by a literal (maybe one of its members)
            parts = [rng.choice(d.set_names), literal()] + [part() for _ in
                                                            range(rng.choice([0, 0, 1]))]
        elif r < 0.5:
            parts = [literal()]
        else:
            parts = [part() for _ in range(rng.choice([1, 2, 2, 3]))]
        if d.key_names and rng.random() < 0.15:
            name = rng.choice(d.key_names)
        else:
            name = fresh_name(rng, used, "k")
            d.key_names.append(name)
        d.lines.append("keyword %s => %s;" % (" ".join(parts), name))
    if rng.random() < 0.3:
        d.lines.append("keyword #26 => keof;")
    return d.text(rng)


def spoil(rng, d):
    r = rng.randrange(13)
    if r == 12:
        # no name at all: the pattern goes to position 0, which may not exist
        d.lines.insert(0 if not d.set_names else len(d.set_names),
                       rng.choice(["keyword 'a' => x;", "keyword 'a' => ;", "append 'a' => ;"]))
    elif r == 0:
        d.lines.append("set 'q' => late;")
    elif r == 1:
        d.lines.insert(0, "set 'a' => ;")
    elif r == 2:
        d.lines.insert(0, "set 'a' => twin; set 'b' => twin;")
    elif r == 3:
        d.lines.insert(0, "set 'a' => one two;")
    elif r == 4:
        d.lines.insert(0, "set 'a' skip => named;")
    elif r == 5:
        d.lines.append("keyword 'unfinished")
        d.lines.append("keyword 'x' => kunfinished")
    elif r == 6:
        d.lines.append("keyword '%s' => ktoolong;" % ("ab" * 33))
    elif r == 7:
        d.lines.insert(0, rng.choice(["set #99999999999 => huge;", "set #321 => big;",
                                      "keyword 'a' #256 => kbig;"]))
    elif r == 8:
        d.lines.insert(0, "set succ(\xff) => over;")
    elif r == 9:
        d.lines.append("keyword kundefined 'x' => kx; keyword 'y' => ;")
    elif r == 10 and d.set_names:
        d.lines.append("keyword 'x' => %s;" % d.set_names[0])
    else:
        d.lines.insert(0, "set 'a' => x;")


def mutate(rng, data):
    """data with a few random edits at token-like places."""
    data = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        if not data:
            break
        pos = rng.randrange(len(data))
        r = rng.random()
        if r < 0.3:
            del data[pos:pos + rng.randint(1, 8)]
        elif r < 0.6:
            data[pos:pos] = rng.choice([b";", b"=>", b" more", b" empty", b"'", b'"', b"''",
                                        b"#26", b" skip", b"\r\n", b"--", b" kx", b",", b"..",
                                        b" double('')", b" control(\\)", b"\x1a", b"\t"])
        elif r < 0.8:
            # copy a line somewhere else
            lines = bytes(data).split(b"\n")
            if len(lines) > 2:
                line = rng.choice(lines)
                lines.insert(rng.randrange(len(lines)), line)
                data = bytearray(b"\n".join(lines))
        else:
            data[pos] = rng.choice(ALPHABET)
    return bytes(data)


def random_input(rng, definition, size=None):
    """A scanner input made from the definition's quoted texts and the common alphabet; of
    about size bytes when size is given."""
    pieces = []
    for quote in (39, 34):
        parts = definition.split(bytes([quote]))
        pieces += [p for p in parts[1::2] if 0 < len(p) < 20]
    pieces += [b"abc", b"x1", b"019", b"'it''s'", b"\\x", b"  ", b"\r\n", b"\n", b"\r", b"\t",
               b"ab_9", b"''", b'""']
    if b".." in definition:
        pieces += [b"(*", b"*)", b"{", b"}", b"/*", b"*/", b"*\r\n)", b"(* x", b"{ \r\n }"]
    pieces += [b"<", b"*", b"(*)", b"<=", b"a.b", b"\\\\", b"\\'"]
    out = bytearray()
    n = rng.randint(0, 12)
    while n > 0 or (size is not None and len(out) < size):
        n -= 1
        r = rng.random()
        if r < 0.5:
            out += rng.choice(pieces)
        elif r < 0.9:
            out.append(rng.choice(ALPHABET))
        else:
            out.append(rng.randint(0, 255))
    if rng.random() < 0.05:
        out += b"\x1a" + b"after the end"
    if size is not None:
        del out[size:]
    return bytes(out)


def main(argv):
    seed = int(argv[0]) if argv else 1
    count = int(argv[1]) if len(argv) > 1 else 1
    rng = random.Random(seed)
    for i in range(count):
        if i:
            sys.stdout.buffer.write(b"\f\n")
        sys.stdout.buffer.write(random_definition(rng))


if __name__ == "__main__":
    main(sys.argv[1:])
