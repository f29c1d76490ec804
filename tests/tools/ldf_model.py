#!/usr/bin/env python3
"""A second, independent implementation of lexgen's definition compiler and scanning engine.

It is written in plain Python, from the description of the system rather than from the C++
sources, so that the two can be run side by side on many definitions and any byte of
difference points at a fault in one of them (see compare_lexgen.py).

    ldf_model.py tables DEF.ldf [--key-images]
    ldf_model.py scan DEF.ldf INPUT [--cell-walk]

print what 'lexgen tables' and 'lexgen scan' print: the scan reads every token by the longest
match (see "The longest match" below), with --cell-walk by walking the cells. Errors print
'error: TEXT' on stderr and exit with status 1. Some errors end the run at once (an overflow, a
walk too deep); the others (an undefined name, a character code above 255, a missing ";"
before the next definition, a pattern without a key name) let the reading go on, and the run
fails when the definition has been read. Then the definition must store some token and declare at most 255 token keys.
Messages that change nothing (the end of the file inside a definition) go to stderr as
'warning: TEXT'.

All texts are byte strings; a character is an int 0..255.
"""

import bisect
import sys

OP_LETTERS = b"-?*dxsefqDXSEFQb"
OP_NAMES = ["Nop", "UseCase", "NoCase", "SDSet", "SXSet", "SSet", "SESet", "SDESet",
            "SXESet", "MDSet", "MXSet", "MSet", "MESet", "MDESet", "MXESet", "Block"]

NOP, USECASE, NOCASE = 0, 1, 2
SDSET, SXSET, SSET, SESET, SDESET, SXESET = 3, 4, 5, 6, 7, 8
MDSET, MXSET, MSET, MESET, MDESET, MXESET = 9, 10, 11, 12, 13, 14
BLOCK = 15  # any characters up to and including the first occurrence of a closing text
M_KIND = frozenset((MDSET, MXSET, MSET, MESET, MDESET, MXESET))
E_KIND = frozenset((SESET, SDESET, SXESET, MESET, MDESET, MXESET))
LITERAL_KIND = frozenset((NOP, USECASE, NOCASE))

END_MARKER = 26
MAX_DEPTH = 64
MAX_PATH_LEVEL = 127
MAX_ACCEPTS = 127
MAX_SETS = 191
MAX_CLOSINGS = 256
INT32_MAX = 2**31 - 1
MAX_TOKEN_KEYS = 255  # a key is one byte, and 0 is kundef


class RunError(Exception):
    """An error that ends the run; the text is the system's own message."""

    def __init__(self, text, line=None):
        super().__init__(text)
        self.text = text
        self.line = line


def range_error():
    return RunError("Range check error")


def lower(c):
    """Single-byte lower case: only 'A'..'Z' change."""
    return c + 32 if 65 <= c <= 90 else c


def lower_name(name):
    return bytes(lower(c) for c in name)


def member(bits, c):
    return (bits >> c) & 1 == 1


def bits_of(chars):
    value = 0
    for c in chars:
        value |= 1 << c
    return value


# ---------------------------------------------------------------------------------------------
# Literal helpers


def pad_right(text, width):
    return text + b" " * (width - len(text)) if len(text) < width else text


def char_literal(c):
    if c < 32 or c >= 127:
        return b"#" + str(c).encode()
    if c == 39:
        return b"''''"
    return b"'" + bytes([c]) + b"'"


def set_literal(bits):
    items = []
    c = 0
    while c < 256:
        if not member(bits, c):
            c += 1
            continue
        end = c
        while end + 1 < 256 and member(bits, end + 1):
            end += 1
        if end > c:
            items.append(char_literal(c) + b".." + char_literal(end))
        else:
            items.append(char_literal(c))
        c = end + 1
    return b"[" + b", ".join(items) + b"]"


def pascal_string(text):
    """A Pascal string literal: printable characters in apostrophes (an apostrophe doubled),
    the others as #code."""
    out = b""
    quoted = False
    for c in text:
        if 32 <= c < 127:
            if not quoted:
                out += b"'"
                quoted = True
            out += b"''" if c == 39 else bytes([c])
        else:
            if quoted:
                out += b"'"
                quoted = False
            out += b"#" + str(c).encode()
    if quoted:
        out += b"'"
    return out or b"''"


def char_code_value(text):
    """Value of '#' and digits; None when it lies above 255."""
    value = int(text[1:] or b"0")
    return value if value <= 255 else None


# ---------------------------------------------------------------------------------------------
# Source reader


def split_source(data):
    """The reader's entries, each with the file offset of its first column.

    A line ends at CR (an LF right after it belongs to the line end); a lone LF is an ordinary
    character, but for an LF at the very end of the text, which is the last line's line end;
    Ctrl-Z or the physical end ends the text. Every other line gets an LF appended, and an
    entry holding only the end-marker character follows the last line.
    """
    cut = data.find(b"\x1a")
    text = data if cut < 0 else data[:cut]
    entries, starts = [], []
    pos = 0
    while pos < len(text):
        cr = text.find(b"\r", pos)
        if cr < 0:
            tail = text[pos:]
            entries.append(tail if tail.endswith(b"\n") else tail + b"\n")
            starts.append(pos)
            pos = len(text)
        else:
            entries.append(text[pos:cr] + b"\n")
            starts.append(pos)
            pos = cr + 1
            if pos < len(text) and text[pos] == 10:
                pos += 1
    entries.append(b"\x1a")
    starts.append(len(text))
    return entries, starts, text


class Reader:
    def __init__(self, data):
        self.lines, self.starts, self.text = split_source(data)
        self.line = 0
        self.col = 0
        self.len = len(self.lines[0])
        self.next_char = True
        # All entries one after the other: a character's offset in it orders positions.
        self.flat = b"".join(self.lines)
        self.flat_lower = lower_name(self.flat)
        self.flat_starts = []
        offset = 0
        for entry in self.lines:
            self.flat_starts.append(offset)
            offset += len(entry)

    def pos(self):
        return (self.line, self.col, self.len)

    def set_pos(self, pos):
        self.line, self.col, self.len = pos

    def offset(self, line=None, col=None):
        """Offset in flat of column col of entry line (the current character by default)."""
        if line is None:
            line, col = self.line, self.col
        return self.flat_starts[line] + col - 1

    def set_offset(self, offset):
        self.line = bisect.bisect_right(self.flat_starts, offset) - 1
        self.col = offset - self.flat_starts[self.line] + 1
        self.len = len(self.lines[self.line])

    def text_between(self, first, last):
        """The file's bytes that the characters at flat offsets first..last stand for: an
        entry's appended LF stands for its CR or CR LF (for nothing after a last line without
        a line end), the end marker for itself."""
        if last < first:
            return b""
        out = []
        e1 = bisect.bisect_right(self.flat_starts, first) - 1
        e2 = bisect.bisect_right(self.flat_starts, last) - 1
        for e in range(e1, e2 + 1):
            entry, base = self.lines[e], self.flat_starts[e]
            a = max(first, base) - base
            b = min(last, base + len(entry) - 1) - base
            if e == len(self.lines) - 1:
                out.append(entry[a:b + 1])
            elif b < len(entry) - 1:
                out.append(self.text[self.starts[e] + a:self.starts[e] + b + 1])
            else:
                out.append(self.text[self.starts[e] + a:self.starts[e + 1]])
        return b"".join(out)

    def read_char(self):
        if self.next_char:
            self.col += 1
            if self.col > self.len:
                if self.line + 1 >= len(self.lines):
                    raise RunError("List index out of bounds (%d)" % (self.line + 1))
                self.line += 1
                self.col = 1
                self.len = len(self.lines[self.line])
        else:
            self.next_char = True
        return self.lines[self.line][self.col - 1]

    def take_doubled(self, x):
        if self.col >= self.len:
            return False
        entry = self.lines[self.line]
        if entry[self.col - 1] != x or entry[self.col] != x:
            return False
        self.col += 1
        return True

    def take_escaped(self, x):
        if self.col >= self.len:
            return False
        if self.lines[self.line][self.col - 1] != x:
            return False
        self.col += 1
        return True

    def consumed_end_marker(self):
        return self.line == len(self.lines) - 1 and self.col >= 1 and self.next_char


# ---------------------------------------------------------------------------------------------
# Scanning engine


class Tables:
    """Set table (bit masks from letter 'A'), escape characters, skip letter, cells."""

    def __init__(self, sets, escapes, skip_letter, cells, end_key=None, closings=()):
        self.sets = sets
        self.escapes = escapes
        self.skip_letter = skip_letter
        self.cells = cells  # (next, alternative, ch, op, key)
        self.end_key = end_key
        self.closings = list(closings)  # (text, exact); any-case texts in lower case

    def set_bits(self, letter):
        index = letter - 65
        if index < 0 or index >= len(self.sets):
            raise range_error()
        return self.sets[index]

    def escape(self, letter):
        index = letter - 65
        if index < 0 or index >= len(self.escapes):
            raise range_error()
        return self.escapes[index]

    def cell(self, index):
        if index < 0 or index >= len(self.cells):
            raise range_error()
        return self.cells[index]


class Engine:
    def __init__(self, tables, reader):
        self.tables = tables
        self.reader = reader
        self.key_text = b""
        self.last_key = 0
        self.token_line = 0
        self.token_col = 1

    def _apply(self, cell, c):
        op, ch = cell[3], cell[2]
        r = self.reader
        if op == NOP or op > BLOCK:
            return False
        if op == USECASE:
            return c == ch
        if op == NOCASE:
            return lower(c) == ch
        if op == BLOCK:
            # The first occurrence of the closing text from c on, c included; the reader
            # ends on its last character. None: no match, nothing consumed.
            if ch >= len(self.tables.closings):
                raise range_error()
            text, exact = self.tables.closings[ch]
            found = (r.flat if exact else r.flat_lower).find(text, r.offset()) if text else -1
            if found < 0:
                r.next_char = False
                return False
            r.set_offset(found + len(text) - 1)
            return True
        bits = self.tables.set_bits(ch)
        x = self.tables.escape(ch)
        if op == SSET:
            return member(bits, c)
        if op == SDSET:
            return r.take_doubled(x) or member(bits, c)
        if op == SXSET:
            return r.take_escaped(x) or member(bits, c)
        if op in (SESET, SDESET, SXESET):
            if op == SDESET and r.take_doubled(x):
                return True
            if op == SXESET and r.take_escaped(x):
                return True
            if not member(bits, c):
                r.next_char = False
            return True
        if op == MSET:
            if not member(bits, c):
                r.next_char = False
                return False
            while member(bits, c):
                c = r.read_char()
            r.next_char = False
            return True
        if op == MESET:
            while member(bits, c):
                c = r.read_char()
            r.next_char = False
            return True
        # MDSet, MXSet, MDESet, MXESet
        doubled = op in (MDSET, MDESET)
        taken = False
        while True:
            if r.take_doubled(x) if doubled else r.take_escaped(x):
                taken = True
                c = r.read_char()
                continue
            if member(bits, c):
                taken = True
                c = r.read_char()
                while member(bits, c):
                    c = r.read_char()
                continue
            break
        r.next_char = False
        return taken or op in (MDESET, MXESET)

    def next_key(self):
        tables, r = self.tables, self.reader
        if tables.end_key is not None and self.last_key == tables.end_key:
            return tables.end_key
        level = 0
        path = [None] * (MAX_PATH_LEVEL + 1)
        saved = [None] * (MAX_PATH_LEVEL + 1)
        path[0] = tables.cell(0)
        result = 0
        self.key_text = b""
        accepts = []
        if tables.skip_letter is not None:
            skip = tables.set_bits(tables.skip_letter)
            while member(skip, r.read_char()):
                pass
            r.next_char = False
        token_start, token_line = r.col, r.line
        if r.next_char:
            token_start = r.col + 1
            if token_start > r.len:
                token_start = 1
                token_line += 1
        while True:
            c = r.read_char()
            cell = path[level]
            if self._apply(cell, c):
                if cell[4] != 0:
                    if len(accepts) >= MAX_ACCEPTS:
                        raise range_error()
                    accepts.append((cell[4], r.pos(), r.next_char))
                if cell[0] == 0:
                    result = cell[4]
                    break
                if level == MAX_PATH_LEVEL:
                    raise range_error()
                path[level + 1] = tables.cell(cell[0])
                level += 1
                saved[level] = r.pos()
            elif cell[1] != 0:
                path[level] = tables.cell(cell[1])
                r.next_char = False
            else:
                while level > 0:
                    r.set_pos(saved[level])
                    level -= 1
                    if path[level][1] != 0:
                        break
                if path[level][1] != 0:
                    path[level] = tables.cell(path[level][1])
                    r.next_char = False
                else:
                    result = 0
                    r.next_char = True
                    break
        if accepts:
            # Entries compete by the character they end on, line and column.
            def end_of(entry):
                return r.offset(entry[1][0], entry[1][1]) - (0 if entry[2] else 1)

            last = end_of(accepts[-1])
            i = len(accepts) - 1
            while i > 0 and end_of(accepts[i - 1]) == last:
                i -= 1
            result, pos, next_char = accepts[i]
            r.set_pos(pos)
            r.next_char = next_char
        elif result == 0 and token_line < len(r.lines):
            # A kundef token (stored under the skip set's entry) that matched nothing is no
            # token: the character at its start is taken, as where no token matches.
            start = r.offset(token_line, token_start)
            if r.offset() - (0 if r.next_char else 1) < start:
                r.set_offset(start)
                r.next_char = True
        end = r.offset() - (0 if r.next_char else 1)
        if token_line < len(r.lines):
            self.key_text = r.text_between(r.offset(token_line, token_start), end)
        else:
            self.key_text = b""
        self.token_line, self.token_col = token_line, token_start
        self.last_key = result
        return result


# ---------------------------------------------------------------------------------------------
# The definition language's own tables

_CELLS = [
    (0, 1, 0, 0, 0), (0, 2, 10, 1, 26), (0, 3, 26, 1, 27), (0, 4, 38, 1, 19),
    (0, 5, 44, 1, 13), (6, 8, 45, 1, 0), (7, 0, 45, 1, 0), (0, 0, 72, 11, 20),
    (9, 10, 46, 1, 0), (0, 0, 46, 1, 16), (0, 11, 47, 1, 15), (0, 12, 59, 1, 14),
    (13, 14, 61, 1, 0), (0, 0, 62, 1, 12), (15, 17, 34, 2, 0), (16, 0, 71, 9, 0),
    (0, 0, 34, 2, 21), (18, 19, 35, 2, 0), (0, 0, 68, 11, 22), (20, 24, 39, 2, 0),
    (21, 22, 69, 3, 0), (0, 0, 39, 2, 17), (23, 0, 70, 9, 0), (0, 0, 39, 2, 18),
    (0, 25, 41, 2, 24), (26, 31, 97, 2, 0), (27, 91, 112, 2, 25), (28, 91, 112, 2, 25),
    (29, 91, 101, 2, 25), (30, 91, 110, 2, 25), (91, 91, 100, 2, 3), (32, 41, 99, 2, 0),
    (33, 91, 111, 2, 25), (34, 91, 110, 2, 25), (35, 91, 116, 2, 25), (36, 91, 114, 2, 25),
    (37, 91, 111, 2, 25), (38, 91, 108, 2, 25), (39, 0, 40, 2, 0), (40, 0, 69, 3, 0),
    (0, 0, 41, 2, 11), (42, 50, 100, 2, 0), (43, 91, 111, 2, 25), (44, 91, 117, 2, 25),
    (45, 91, 98, 2, 25), (46, 91, 108, 2, 25), (47, 91, 101, 2, 25), (48, 0, 40, 2, 0),
    (49, 0, 69, 3, 0), (0, 0, 41, 2, 7), (51, 55, 101, 2, 0), (52, 91, 109, 2, 25),
    (53, 91, 112, 2, 25), (54, 91, 116, 2, 25), (91, 91, 121, 2, 6), (56, 62, 107, 2, 0),
    (57, 91, 101, 2, 25), (58, 91, 121, 2, 25), (59, 91, 119, 2, 25), (60, 91, 111, 2, 25),
    (61, 91, 114, 2, 25), (91, 91, 100, 2, 2), (63, 66, 109, 2, 0), (64, 91, 111, 2, 25),
    (65, 91, 114, 2, 25), (91, 91, 101, 2, 5), (67, 73, 112, 2, 0), (68, 91, 114, 2, 25),
    (69, 91, 101, 2, 25), (70, 91, 100, 2, 25), (71, 0, 40, 2, 0), (72, 0, 69, 3, 0),
    (0, 0, 41, 2, 8), (74, 90, 115, 2, 0), (75, 76, 101, 2, 25), (91, 91, 116, 2, 1),
    (77, 81, 105, 2, 25), (78, 91, 110, 2, 25), (79, 91, 103, 2, 25), (80, 91, 108, 2, 25),
    (91, 91, 101, 2, 4), (82, 84, 107, 2, 25), (83, 91, 105, 2, 25), (91, 91, 112, 2, 10),
    (85, 91, 117, 2, 25), (86, 91, 99, 2, 25), (87, 91, 99, 2, 25), (88, 0, 40, 2, 0),
    (89, 0, 69, 3, 0), (0, 0, 41, 2, 9), (91, 92, 66, 5, 0), (0, 0, 67, 11, 25),
    (0, 0, 68, 11, 23),
]

_LETTERS = list(range(65, 91)) + [95] + list(range(97, 123))
_NAME_START = frozenset(_LETTERS)
_DIGITS = list(range(48, 58))
DEFINITION_TABLES = Tables(
    sets=[
        bits_of([10, 12, 32]),                                  # A: skipped
        bits_of(_LETTERS),                                      # B: first of a name
        bits_of(_DIGITS + _LETTERS),                            # C: rest of a name
        bits_of(_DIGITS),                                       # D: digits
        bits_of(list(range(32, 39)) + list(range(40, 256))),    # E: one character
        bits_of(list(range(32, 39)) + list(range(40, 256))),    # F: text in apostrophes
        bits_of([32, 33] + list(range(35, 256))),               # G: text in double quotes
        bits_of(range(32, 256)),                                # H: rest of a comment
    ],
    escapes=[0, 0, 0, 0, 39, 39, 34, 0],
    skip_letter=ord("A"),
    cells=_CELLS,
    end_key=27,
)

K_SET, K_KEYWORD, K_APPEND = 1, 2, 3
K_SINGLE, K_MORE, K_EMPTY, K_DOUBLE, K_PRED, K_SUCC, K_SKIP, K_CONTROL = 4, 5, 6, 7, 8, 9, 10, 11
K_ARROW, K_COMMA, K_SEMICOLON, K_DOTDOT = 12, 13, 14, 16
K_CHAR, K_TEXT, K_QUOTED, K_CODE, K_IDENT, K_END = 17, 18, 21, 22, 25, 27
DEFINITION_WORDS = (K_SET, K_KEYWORD, K_APPEND)


# ---------------------------------------------------------------------------------------------
# Symbol table, pattern tree


class SymbolEntry:
    def __init__(self, kind):
        self.kind = kind
        self.letter = 0
        self.op_letter = 0
        self.members = 0
        self.image = b""
        self.detail = b""


class Node:
    __slots__ = ("next", "alt", "next_link", "alt_link", "key", "number", "ch", "op")

    def __init__(self, ch, op, key=-1):
        self.next = None
        self.alt = None
        self.next_link = None
        self.alt_link = None
        self.key = key
        self.number = 0
        self.ch = ch
        self.op = op


def op_from_letter(letter):
    i = OP_LETTERS.find(bytes([letter]))
    return i if i >= 0 else NOP


def compare_elements(a_ch, a_op, node):
    if a_op != node.op:
        return -1 if a_op < node.op else 1
    if a_ch != node.ch:
        return -1 if a_ch < node.ch else 1
    return 0


# The modifiers add properties (more, an escape kind "D" or "X", empty); the operation
# follows from them: (more, escape kind, empty) -> operation code.
_OP_OF = {
    (False, "", False): SSET, (False, "D", False): SDSET, (False, "X", False): SXSET,
    (False, "", True): SESET, (False, "D", True): SDESET, (False, "X", True): SXESET,
    (True, "", False): MSET, (True, "D", False): MDSET, (True, "X", False): MXSET,
    (True, "", True): MESET, (True, "D", True): MDESET, (True, "X", True): MXESET,
}


class Compiler:
    """One compiler per run: symbol table, names, pattern tree."""

    def __init__(self, file_name="definition"):
        self.file_name = file_name
        self.def_list = []
        self.key_names = []
        self.set_count = 0
        self.escape_chars = [0] * 256
        self.root = Node(0, NOP, key=0)
        self.messages = []
        self.errors = []  # reported errors; the run fails once the definition is read
        self.token_definitions_seen = False
        self.end_key = -1  # key index of the last pattern made only of character code 26
        self.closings = []  # (text, exact) of the blocks, in order of first use
        self.patterns = []  # (elements, key index) of every stored pattern, in definition order

    # -- diagnostics
    def warn(self, text):
        self.messages.append(text)

    def error(self, text):
        """An error that lets the reading go on; the run fails at its end."""
        self.errors.append(text)

    def fail(self, text):
        raise RunError(text, self.engine.token_line + 1 if hasattr(self, "engine") else None)

    # -- names
    def index_of(self, name):
        name = lower_name(name)
        for i, n in enumerate(self.key_names):
            if n == name:
                return i
        return -1

    def add_name(self, name):
        self.key_names.append(name)
        return len(self.key_names) - 1

    # -- driver
    def parse(self, data):
        self.engine = Engine(DEFINITION_TABLES, Reader(data))
        key = self.engine.next_key()
        while True:
            # A definition ends at its ";", or (an error) at the word that opens the next one;
            # then that word is read again here.
            ended_by = None
            if key == K_SET:
                ended_by = self.read_set_definition()
            elif key == K_KEYWORD:
                self.token_definitions_seen = True
                ended_by = self.read_token_definition(append=False)
                self.walk_paths(self.propagate_optional_keys)
            elif key == K_APPEND:
                self.token_definitions_seen = True
                ended_by = self.read_token_definition(append=True)
            if key == K_END or ended_by == K_END:
                break
            key = ended_by if ended_by in DEFINITION_WORDS else self.engine.next_key()
        if self.errors:
            raise RunError(self.errors[0])
        if self.root.alt is None:
            raise RunError("The definition defines no tokens")
        if len(self.token_positions()) > MAX_TOKEN_KEYS:
            raise RunError("Too many token keys (at most %d)" % MAX_TOKEN_KEYS)

    def read_set_definition(self):
        if self.token_definitions_seen:
            self.fail("set definition after a token definition")
        record = SymbolEntry(1)
        self.set_count += 1
        if self.set_count > MAX_SETS:
            self.fail("too many sets")
        more = empty = False
        esc_kind = ""
        escape = 0
        low = high = 0
        pending = ranged = arrow = False
        names = 0
        bits = 0

        def store(c):
            nonlocal low, high, pending
            if ranged:
                high = c
            else:
                low = c
            pending = True

        def add_pending():
            nonlocal bits, pending, ranged
            if pending:
                if ranged:
                    for c in range(low, high + 1):
                        bits |= 1 << c
                else:
                    bits |= 1 << low
            pending = ranged = False

        while True:
            key = self.engine.next_key()
            text = self.engine.key_text
            if key == K_MORE:
                more = True
            elif key == K_EMPTY:
                empty = True
            elif key in (K_DOUBLE, K_CONTROL):
                kind = "D" if key == K_DOUBLE else "X"
                if not esc_kind:
                    esc_kind = kind
                    escape = text[-2]
                elif esc_kind != kind or escape != text[-2]:
                    # One escape character per set: a second modifier that differs is refused.
                    self.error("two escape modifiers")
            elif key == K_PRED:
                if text[-2] == 0:
                    raise RunError("Integer overflow")
                store(text[-2] - 1)
            elif key == K_SUCC:
                if text[-2] == 255:
                    raise RunError("Integer overflow")
                store(text[-2] + 1)
            elif key == K_CHAR:
                store(text[1])
            elif key == K_CODE:
                code = char_code_value(text)
                if code is None:
                    self.error("character code out of range")
                store(code or 0)
            elif key == K_DOTDOT:
                ranged = True
            elif key == K_COMMA:
                add_pending()
            elif key == K_SKIP:
                record.detail = b"SkipSet"
                if self.index_of(b"skipset") != -1:
                    self.fail("name already defined")
                self.add_name(b"skipset")
                names += 1
            elif key == K_ARROW:
                arrow = True
            elif key == 0 and arrow and len(text) == 1 and text[0] in _NAME_START:
                self.fail("a set name needs at least two characters")
            elif key == K_IDENT:
                record.detail = text
                if arrow:
                    if self.index_of(text) != -1:
                        self.fail("name already defined")
                    self.add_name(lower_name(text))
                    names += 1
            elif key in (K_SEMICOLON, K_END) or key in DEFINITION_WORDS:
                if key == K_END:
                    self.warn("end of file inside a set definition")
                elif key != K_SEMICOLON:
                    self.error("missing ';' before the next definition")
                break
        if names != 1:
            self.fail("a set definition needs exactly one name")
        add_pending()
        record.members = bits
        record.image = set_literal(bits)
        op = _OP_OF[(more, esc_kind, empty)]
        record.op_letter = ord("#") if record.detail == b"SkipSet" else OP_LETTERS[op]
        record.letter = (65 + len(self.def_list)) % 256
        self.escape_chars[record.letter] = escape if esc_kind else 0
        self.def_list.append(record)
        return key

    def read_token_definition(self, append):
        record = SymbolEntry(2)
        arrow = False
        key_index = 0
        new_names = 0
        image = bytearray()
        detail = bytearray()
        after_text = False  # the last pattern part was a text: ".." may follow
        dotdot = False      # ".." was read: a closing text must follow
        while True:
            key = self.engine.next_key()
            text = self.engine.key_text
            if dotdot:
                r = self.engine.reader
                if (key == 0 and text in (b"'", b'"') and r.col < len(r.lines[r.line]) and
                        r.lines[r.line][r.col] == text[0]):
                    # '' and "" are no tokens: they read as two undefined quote characters
                    self.fail("The closing text of a block cannot be empty")
                if key not in (K_CHAR, K_TEXT, K_QUOTED, K_CODE):
                    self.fail('A block needs a closing text after ".."')
                closing, exact = self.text_part(key, text)
                if not closing:
                    self.fail("The closing text of a block cannot be empty")
                image.append(self.closing_index(closing, exact))
                detail += b"b"
                dotdot = after_text = False
                continue
            if key in (K_CHAR, K_TEXT, K_QUOTED, K_CODE):
                part, exact = self.text_part(key, text)
                image += part
                detail += (b"?" if exact else b"*") * len(part)
                after_text = True
            elif key == K_DOTDOT:
                if not after_text:
                    self.fail('A block needs an opening text before ".."')
                dotdot = True
            elif key == K_ARROW:
                arrow = True
            elif key == K_IDENT:
                after_text = False
                if arrow:
                    key_index = self.index_of(text)
                    if key_index == -1:
                        key_index = self.add_name(lower_name(text))
                        new_names += 1
                elif append:
                    i = self.index_of(text)
                    if i == -1:
                        key_index = self.add_name(lower_name(text))
                        self.def_list.append(record)
                    else:
                        key_index = i
                else:
                    i = self.index_of(text)
                    if i == -1:
                        self.error("Undefined Keyword or identifier: " + text.decode("latin-1"))
                    else:
                        r = self.def_list[i]
                        if r.kind == 1:
                            image.append(r.letter)
                            detail.append(r.op_letter)
                        else:
                            image += r.image
                            detail += r.detail
            elif key in (K_SEMICOLON, K_END) or key in DEFINITION_WORDS:
                if key == K_END:
                    self.warn("end of file inside a token definition")
                elif key != K_SEMICOLON:
                    self.error("missing ';' before the next definition")
                break
            record.image, record.detail = bytes(image), bytes(detail)
        record.image, record.detail = bytes(image), bytes(detail)
        if not arrow:
            return key
        record.op_letter = ord(".")
        record.letter = ord("@")
        for _ in range(new_names):
            self.def_list.append(record)
        if (0 <= key_index < len(self.def_list) and self.def_list[key_index].kind == 1
                and self.key_names[key_index] != b"skipset"):
            self.fail("a token may not be named like a set")
        if image and key_index >= len(self.key_names):
            self.error("a pattern without a key name")
        elif image:
            self.insert_pattern(record.image, record.detail, key_index)
        return key

    def text_part(self, key, text):
        """The characters of a text token and whether they match exactly."""
        if key == K_CHAR:
            return text[1:2], False
        if key == K_CODE:
            code = char_code_value(text)
            if code is None:
                self.error("character code out of range")
            return bytes([code or 0]), True
        quote = text[0]
        return text[1:-1].replace(bytes([quote, quote]), bytes([quote])), key == K_QUOTED

    def closing_index(self, text, exact):
        entry = (text if exact else lower_name(text), exact)
        if entry not in self.closings:
            if len(self.closings) == MAX_CLOSINGS:
                self.fail("Too many different closing texts (at most 256)")
            self.closings.append(entry)
        return self.closings.index(entry)

    def insert_pattern(self, chars, letters, key):
        elements = []
        for i, c in enumerate(chars):
            if i >= len(letters):
                raise range_error()
            op = op_from_letter(letters[i])
            elements.append((lower(c) if op == NOCASE else c, op))
        if len(elements) == 1 and elements[0][0] == END_MARKER and elements[0][1] in (USECASE,
                                                                                      NOCASE):
            self.end_key = key
        self.patterns.append((tuple(elements), key))
        n = len(elements)
        current = prev = self.root
        descended = False
        i = 0

        def append_chain(x, j):
            node = x
            for ch, op in elements[j:]:
                node.next = Node(ch, op)
                node = node.next
            node.key = key

        while True:
            ch, op = elements[i]
            cmp = compare_elements(ch, op, current)
            if cmp == 0:
                if i == n - 1:
                    current.key = key
                    return
                if current.next is None:
                    append_chain(current, i + 1)
                    return
                prev, current, descended = current, current.next, True
                i += 1
            elif cmp < 0:
                m = Node(ch, op)
                m.alt = current
                if descended:
                    prev.next = m
                else:
                    prev.alt = m
                append_chain(m, i + 1)
                return
            else:
                if current.alt is None:
                    m = Node(ch, op)
                    current.alt = m
                    append_chain(m, i + 1)
                    return
                prev, current, descended = current, current.alt, False

    # -- linking
    def walk_paths(self, visitor):
        path = [None] * (MAX_DEPTH + 1)
        d = 1
        path[1] = self.root
        while True:
            if path[d].next is not None:
                if d + 1 > MAX_DEPTH:
                    raise range_error()
                d += 1
                path[d] = path[d - 1].next
                visitor(d, path)
                continue
            while d >= 1 and path[d].alt is None:
                d -= 1
            if d == 0:
                return
            path[d] = path[d].alt
            visitor(d, path)

    @staticmethod
    def propagate_optional_keys(d, path):
        x = path[d]
        if x.key == -1:
            return
        a = d
        while a >= 2 and path[a].op in E_KIND:
            if path[a - 1].key == -1:
                path[a - 1].key = x.key
            a -= 1

    def element_matches(self, c, node):
        if node.op == USECASE:
            return c == node.ch
        if node.op == NOCASE:
            return lower(c) == node.ch
        if 3 <= node.op <= 14:
            for r in self.def_list:
                if r.letter == node.ch:
                    return member(r.members, c)
            return False
        return False

    def find_alternative_route(self, path, n):
        q = [None] * (MAX_DEPTH + 1)
        for k in range(1, n + 1):
            q[k] = path[k]
        s = [None] + [path[k].ch for k in range(1, n + 1)]
        j = n
        while j >= 1 and q[j].alt is None:
            j -= 1
        if j == 0:
            return None
        q[j] = q[j].alt
        i = j
        fresh = True
        while True:
            x = q[j]
            if fresh and self.element_matches(s[i], x):
                if i == n:
                    return x
                if x.op in M_KIND:
                    i += 1
                elif x.next is None:
                    return None
                else:
                    i += 1
                    j += 1
                    q[j] = x.next
            else:
                if x.alt is not None:
                    q[j] = x.alt
                    fresh = True
                elif j <= 1:
                    return None
                else:
                    j -= 1
                    i -= 1
                    fresh = False

    @staticmethod
    def literal_path(d, path):
        return all(path[k].op in LITERAL_KIND for k in range(1, d + 1))

    def link(self):
        stack = [self.root]
        while stack:
            node = stack.pop()
            node.next_link = node.alt_link = None
            if node.next is not None:
                stack.append(node.next)
            if node.alt is not None:
                stack.append(node.alt)

        def link_visitor(d, path):
            if not self.literal_path(d, path):
                return
            x = path[d]
            if x.alt is None:
                r = self.find_alternative_route(path, d)
                if r is not None:
                    x.alt_link = r
                    if x.key == -1 and r.key != -1:
                        x.key = r.key
                    if x.next is None and r.op in M_KIND:
                        x.next_link = r
            elif x.next is None:
                r = self.find_alternative_route(path, d)
                if r is not None and r.op in M_KIND:
                    x.next_link = r

        def key_visitor(d, path):
            if self.literal_path(d, path) and path[d].key == -1:
                r = self.find_alternative_route(path, d)
                if r is not None and r.key != -1:
                    path[d].key = r.key

        self.walk_paths(link_visitor)
        self.walk_paths(key_visitor)

    # -- emission
    def nodes_in_order(self):
        """Numbers the nodes (root 0, then preorder: node, its Next subtree, its Alt)."""
        order = []
        stack = [self.root]
        while stack:
            node = stack.pop()
            node.number = len(order)
            order.append(node)
            if node.alt is not None:
                stack.append(node.alt)
            if node.next is not None:
                stack.append(node.next)
        return order

    def token_positions(self):
        return [i for i in range(len(self.key_names))
                if i < len(self.def_list) and self.def_list[i].kind == 2]

    def emit_key_tables(self, with_images):
        lines = []
        tokens = self.token_positions()
        if not tokens:
            lines.append(b"  TKey = (kundef);")
            if with_images:
                lines.append(b"const")
                lines.append(b"  KwImage: array [kundef..kundef] of string[32] = ('undef');")
            return lines
        last = tokens[-1]

        def add_items(start, make_item):
            line = start
            for i in tokens:
                item = make_item(self.key_names[i])
                if len(line) + len(item) > 64:
                    lines.append(line)
                    line = b" " * 10 + item
                else:
                    line += item
                line += b");" if i == last else b", "
            lines.append(line)

        add_items(b"  TKey = (kundef, ", lambda name: name)
        if with_images:
            lines.append(b"const")
            add_items(b"  KwImage: array [kundef.." + self.key_names[last] +
                      b"] of string[32] = ('undef', ", lambda name: b"'" + name[1:] + b"'")
        return lines

    def emit_cell_table(self):
        order = self.nodes_in_order()
        n = len(order) - 1
        lines = [b"  CLex: array [0.." + str(n).encode() + b"] of TICell = ("]
        for x in order:
            next_cell = x.next_link or x.next
            alternative_cell = x.alt_link or x.alt
            line = (b"{" + pad_right(str(x.number).encode(), 4) + b"}  (Nha: " +
                    pad_right(str(next_cell.number if next_cell else 0).encode() + b";", 5) + b" Nva: " +
                    pad_right(str(alternative_cell.number if alternative_cell else 0).encode() + b";", 5) + b" Ch: ")
            if x.ch < 32 or x.ch >= 127 or x.ch == 39:
                line += b"#" + pad_right(str(x.ch).encode() + b";", 3) + b"  Op: "
            else:
                line += b"'" + bytes([x.ch]) + b"';  Op: "
            line += pad_right(OP_NAMES[x.op].encode() + b";", 8) + b"  K: "
            if x.key >= len(self.key_names):
                raise RunError("Error on rec: " + line.decode("latin-1") + str(x.key))
            if x is self.root or x.key == -1 or self.key_names[x.key] == b"skipset":
                line += b"kundef)"
            else:
                line += self.key_names[x.key] + b")"
            line += b");" if x.number == n else b","
            lines.append(line)
        return lines

    def emit_closing_table(self):
        """The closing texts of the blocks; empty when the definition has none."""
        if not self.closings:
            return []
        lines = [b"  CClose: array [0.." + str(len(self.closings) - 1).encode() +
                 b"] of TLxClosing = ("]
        for i, (text, exact) in enumerate(self.closings):
            lines.append(b"    (Text: " + pascal_string(text) + b"; Exact: " +
                         (b"True" if exact else b"False") + b")" +
                         (b");" if i == len(self.closings) - 1 else b","))
        return lines

    def sets(self):
        return self.def_list[:self.set_count]

    def skip_letter(self):
        letter = None
        for r in self.sets():
            if r.op_letter == ord("#"):
                letter = r.letter
        return letter

    def emit_set_table(self):
        sets = self.sets()
        if not sets:
            return [b"  CSet: array ['A'..'A'] of set of char = ([]);"]
        lines = [b"  CSet: array ['A'.." + char_literal(sets[-1].letter) +
                 b"] of set of char = ("]
        for r in sets[:-1]:
            lines.append(b"    " + r.image + b", ")
        lines.append(b"    " + sets[-1].image + b");")
        return lines

    def emit_skip_step(self):
        letter = self.skip_letter()
        if letter is None:
            return b""
        return b"while Chx in CSet[" + char_literal(letter) + b"] do ;  NextChar := False;"

    def emit_escape_table(self):
        sets = self.sets()
        if not sets:
            return [b"  CDXChar: array ['A'..'A'] of char = (#0);"]
        last = sets[-1].letter
        lines = [b"  CDXChar: array ['A'.." + char_literal(last) + b"] of char = ("]
        buffer = b" " * 7

        def append_wrapped(text):
            nonlocal buffer
            if len(buffer) + len(text) > 64:
                lines.append(buffer)
                buffer = b" " * 7 + text
            else:
                buffer += text

        for c in range(65, last):
            append_wrapped(char_literal(self.escape_chars[c]) + b", ")
        append_wrapped(char_literal(self.escape_chars[last]) + b");")
        lines.append(buffer)
        return lines

    # -- the generated scanner's tables
    def scanner_tables(self):
        enum_of = {}
        for n, i in enumerate(self.token_positions(), start=1):
            enum_of[i] = n
        order = self.nodes_in_order()
        cells = []
        for x in order:
            next_cell = x.next_link or x.next
            alternative_cell = x.alt_link or x.alt
            k = 0
            if x is not self.root and 0 <= x.key < len(self.key_names):
                if self.key_names[x.key] != b"skipset":
                    k = enum_of.get(x.key, 0)
            if k > 255:
                raise range_error()  # a cell's key is 8 bits wide
            cells.append((next_cell.number if next_cell else 0, alternative_cell.number if alternative_cell else 0, x.ch, x.op, k))
        sets = self.sets()
        if sets:
            set_bits = [r.members for r in sets]
            escapes = [self.escape_chars[c] for c in range(65, sets[-1].letter + 1)]
        else:
            set_bits, escapes = [0], [0]
        # The end-marker token's key (the last definition of the pattern #26 gave it); the
        # scan stops when it is returned.
        end_keys = set()
        i = self.end_key
        if 0 <= i < len(self.key_names) and self.key_names[i] != b"skipset":
            end_keys.add(enum_of.get(i, 0))
        end_keys.discard(0)
        return Tables(set_bits, escapes, self.skip_letter(), cells,
                      closings=self.closings), end_keys

    def key_name_of(self, k):
        if k == 0:
            return b"kundef"
        return self.key_names[self.token_positions()[k - 1]]


# ---------------------------------------------------------------------------------------------
# The longest match
#
# Every pattern reads the text on its own from the token's start, element by element: a literal
# character must match; a set element takes one unit (an escape unit of two characters, or a
# member), an optional one takes its unit when there is one; a run takes every unit it can and
# gives none back; a block reads up to and including the first closing text, and does not match
# when there is none. So a pattern at one place matches one definite length or not at all. The
# token is the longest of these matches; of two of the same length, the pattern that comes
# first in the order of the pattern tree: element by element, (operation code, character or set
# letter or closing number), a pattern before a longer one that it begins; of two identical
# patterns the later one. Where nothing matches, the token is kundef with one character. A
# kundef match (a pattern stored under the skip set's name) of empty text is no match; any other
# key that matches empty text ends the scan as in the cell walk. A pattern that needs a character
# after the end marker ends the scan with "List index out of bounds", as the walk's read does.

UNIT_DOUBLED = frozenset((SDSET, SDESET, MDSET, MDESET))
UNIT_ESCAPED = frozenset((SXSET, SXESET, MXSET, MXESET))
SINGLE_KIND = frozenset((SDSET, SXSET, SSET))
OPTIONAL_KIND = frozenset((SESET, SDESET, SXESET))
RUN_KIND = frozenset((MDSET, MXSET, MSET))
OPTIONAL_RUN_KIND = frozenset((MESET, MDESET, MXESET))


class PatternNode:
    """Patterns that begin with the same elements read the same characters up to here."""

    __slots__ = ("literals", "others", "rank", "key")

    def __init__(self):
        self.literals = {}  # (op, ch) of a literal character -> PatternNode
        self.others = []    # ((op, ch), PatternNode) of sets, blocks and other elements
        self.rank = None    # the pattern ending here: its place in the tree's order, its key
        self.key = 0


class LongestMatchEngine:
    """Reads tokens from a Reader's text by the longest match (see above)."""

    def __init__(self, compiler, reader):
        self.reader = reader
        self.text = reader.flat
        self.text_lower = reader.flat_lower
        # last[i]: character i ends its entry, so no escape unit starts there
        self.last = bytearray(len(self.text))
        for start, entry in zip(reader.flat_starts, reader.lines):
            self.last[start + len(entry) - 1] = 1
        tables, _ = compiler.scanner_tables()
        self.tables = tables
        self.skip = tables.set_bits(tables.skip_letter) if tables.skip_letter is not None else 0
        self.has_skip = tables.skip_letter is not None
        enum_of = {i: n for n, i in enumerate(compiler.token_positions(), start=1)}
        stored = {}
        for elements, key in compiler.patterns:  # a later identical pattern replaces the earlier
            k = 0
            if 0 <= key < len(compiler.key_names) and compiler.key_names[key] != b"skipset":
                k = enum_of.get(key, 0)
            stored[tuple((op, ch) for ch, op in elements)] = k
        self.root = PatternNode()
        for rank, elements in enumerate(sorted(stored)):
            node = self.root
            for element in elements:
                op = element[0]
                if op in (USECASE, NOCASE):
                    node = node.literals.setdefault(element, PatternNode())
                else:
                    for e, child in node.others:
                        if e == element:
                            node = child
                            break
                    else:
                        child = PatternNode()
                        node.others.append((element, child))
                        node = child
            node.rank, node.key = rank, stored[elements]
        self.runs = {}      # (op, letter) -> {start: end of the run, or None past the text}
        self.closings = {}  # closing number -> sorted offsets where its text begins
        self.pos = 0        # offset in the text of the next character to read
        self.key_text = b""
        self.token_line = 0
        self.token_col = 1

    def past_end(self):
        return RunError("List index out of bounds (%d)" % len(self.reader.lines))

    def unit(self, op, letter, i):
        """Length of the unit of a set element at offset i: 2 for an escape unit, 1 for a
        member, 0 for none."""
        text = self.text
        c = text[i]
        if op in UNIT_DOUBLED or op in UNIT_ESCAPED:
            x = self.tables.escape(letter)
            if c == x and not self.last[i] and (op in UNIT_ESCAPED or text[i + 1] == x):
                return 2
        return 1 if member(self.tables.set_bits(letter), c) else 0

    def run_end(self, op, letter, i):
        """Where a run of units starting at i ends (it may take none)."""
        memo = self.runs.setdefault((op, letter), {})
        visited = []
        while i not in memo:
            if i >= len(self.text):
                memo[i] = None
                break
            u = self.unit(op, letter, i)
            if u == 0:
                memo[i] = i
                break
            visited.append(i)
            i += u
        end = memo[i]
        for j in visited:
            memo[j] = end
        if end is None:
            raise self.past_end()
        return end

    def block_end(self, index, i):
        if index not in self.closings:
            if index >= len(self.tables.closings):
                raise range_error()
            text, exact = self.tables.closings[index]
            haystack = self.text if exact else self.text_lower
            found, at = [], haystack.find(text)
            while at >= 0:
                found.append(at)
                at = haystack.find(text, at + 1)
            self.closings[index] = (found, len(text))
        found, length = self.closings[index]
        j = bisect.bisect_left(found, i)
        return found[j] + length if j < len(found) else None

    def element_end(self, element, i):
        """Where one element that starts reading at offset i ends, or None: no match."""
        op, ch = element
        if i >= len(self.text):
            raise self.past_end()
        if op == NOP:
            return None  # it reads a character, as in the walk, and never matches
        if op == BLOCK:
            return self.block_end(ch, i)
        if op in SINGLE_KIND:
            u = self.unit(op, ch, i)
            return i + u if u else None
        if op in OPTIONAL_KIND:
            return i + self.unit(op, ch, i)
        if op in RUN_KIND:
            return self.run_end(op, ch, i) if self.unit(op, ch, i) else None
        if op in OPTIONAL_RUN_KIND:
            return self.run_end(op, ch, i)
        raise range_error()

    def matches(self, node, i, found):
        """Adds (end, rank, key) of every pattern below node that matches from offset i."""
        if node.rank is not None:
            found.append((i, node.rank, node.key))
        if not node.literals and not node.others:
            return
        if i >= len(self.text):
            raise self.past_end()
        c = self.text[i]
        for element in ((USECASE, c), (NOCASE, lower(c))):
            child = node.literals.get(element)
            if child is not None:
                self.matches(child, i + 1, found)
        for element, child in node.others:
            end = self.element_end(element, i)
            if end is not None:
                self.matches(child, end, found)

    def next_key(self):
        text = self.text
        i = self.pos
        if self.has_skip:
            while True:
                if i >= len(text):
                    raise self.past_end()
                if not member(self.skip, text[i]):
                    break
                i += 1
        start = i
        found = []
        self.matches(self.root, start, found)
        # A kundef token that matches empty text is no match.
        found = [f for f in found if f[0] > start or f[2] != 0]
        if found:
            end, _, key = min(found, key=lambda f: (-f[0], f[1]))
        else:
            end, key = start + 1, 0
        r = self.reader
        self.key_text = r.text_between(start, end - 1)
        self.token_line = bisect.bisect_right(r.flat_starts, start) - 1
        self.token_col = start - r.flat_starts[self.token_line] + 1
        self.pos = end
        return key

    def progress(self):
        return self.pos

    def consumed_end_marker(self):
        return self.pos >= len(self.text)


# ---------------------------------------------------------------------------------------------
# Commands


def compile_definition(data, file_name="definition"):
    compiler = Compiler(file_name)
    compiler.parse(data)
    compiler.link()
    return compiler


def tables_text(data, with_images=False):
    """The text that 'lexgen tables' prints, as bytes; raises RunError."""
    c = compile_definition(data)
    keys = c.emit_key_tables(with_images)
    sets = c.emit_set_table()
    skip = c.emit_skip_step()
    escapes = c.emit_escape_table()
    cells = c.emit_cell_table()
    closings = c.emit_closing_table()
    out = []
    for block in (keys, sets, [skip], escapes, cells) + ((closings,) if closings else ()):
        if out:
            out.append(b"----")
        out.extend(block)
    return b"".join(line + b"\n" for line in out), c.messages


def escape_text(text):
    out = []
    for c in text:
        if c == 92:
            out.append("\\\\")
        elif c == 9:
            out.append("\\t")
        elif c == 10:
            out.append("\\n")
        elif c == 13:
            out.append("\\r")
        elif c < 32 or c >= 127:
            out.append("\\x%02X" % c)
        else:
            out.append(chr(c))
    return "".join(out).encode()


def person_line_starts(text):
    starts = [0]
    i = 0
    while i < len(text):
        c = text[i]
        if c == 13:
            i += 2 if i + 1 < len(text) and text[i + 1] == 10 else 1
            starts.append(i)
        elif c == 10:
            i += 1
            starts.append(i)
        else:
            i += 1
    return starts


def scan_text(definition, source, cell_walk=False):
    """The lines that 'lexgen scan' prints, and the RunError that ended it (or None); with
    cell_walk, those of 'lexgen scan --cell-walk', which walks the cells.

    A call that leaves the reader where the previous one left it would return the same empty
    token for ever: the scan stops there with an error, without printing that token again.
    """
    c = compile_definition(definition)
    reader = Reader(source)
    if cell_walk:
        tables, end_keys = c.scanner_tables()
        engine = Engine(tables, reader)

        def progress():
            return (reader.pos(), reader.next_char)

        consumed_end_marker = reader.consumed_end_marker
    else:
        _, end_keys = c.scanner_tables()
        engine = LongestMatchEngine(c, reader)
        progress, consumed_end_marker = engine.progress, engine.consumed_end_marker
    line_starts = person_line_starts(reader.text)
    out = []
    try:
        while True:
            before = progress()
            k = engine.next_key()
            if progress() == before and not consumed_end_marker():
                raise RunError("The token matches empty text here; the scan cannot go on")
            if engine.token_line < len(reader.starts):
                offset = reader.starts[engine.token_line] + engine.token_col - 1
            else:
                offset = len(reader.text)
            line = bisect.bisect_right(line_starts, offset)
            col = offset - line_starts[line - 1] + 1
            out.append(b"%d:%d\t" % (line, col) + c.key_name_of(k) + b"\t" +
                       escape_text(engine.key_text) + b"\n")
            if consumed_end_marker() or k in end_keys:
                break
    except RunError as error:
        return b"".join(out), error
    return b"".join(out), None


def main(argv):
    if len(argv) >= 2 and argv[0] == "tables":
        with_images = "--key-images" in argv[1:]
        files = [a for a in argv[1:] if a != "--key-images"]
        if len(files) != 1:
            print("usage: ldf_model.py tables DEF.ldf [--key-images]", file=sys.stderr)
            return 2
        try:
            data = open(files[0], "rb").read()
        except OSError:
            print("error: File not found", file=sys.stderr)
            return 1
        try:
            text, messages = tables_text(data, with_images)
        except RunError as error:
            print("error: " + error.text, file=sys.stderr)
            return 1
        for m in messages:
            sys.stderr.buffer.write(b"warning: " + (m if isinstance(m, bytes) else m.encode()) +
                                    b"\n")
        sys.stdout.buffer.write(text)
        return 0
    cell_walk = "--cell-walk" in argv[1:]
    if cell_walk:
        argv = [a for a in argv if a != "--cell-walk"]
    if len(argv) == 3 and argv[0] == "scan":
        try:
            definition = open(argv[1], "rb").read()
            source = open(argv[2], "rb").read()
        except OSError:
            print("error: File not found", file=sys.stderr)
            return 1
        try:
            text, error = scan_text(definition, source, cell_walk)
        except RunError as error:
            print("error: " + error.text, file=sys.stderr)
            return 1
        sys.stdout.buffer.write(text)
        if error is not None:
            print("error: " + error.text, file=sys.stderr)
            return 1
        return 0
    print("usage: ldf_model.py tables DEF.ldf [--key-images] | scan DEF.ldf INPUT [--cell-walk]",
          file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
