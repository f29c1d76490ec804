#!/usr/bin/env python3
"""Draws the check-box glyph strip: eight 16 x 16 images in the 16 standard colours.

Images 0-3: an empty white box (normal, disabled with a grey frame, pressed, latched);
images 4-7: the same boxes with a red tick (the disabled one with a grey tick).
The background is olive; the bottom-left pixel carries it, so it is the strip's
transparent colour. Writes a 4-bit palette PNG using only the standard library.

    python3 make_check_glyph.py check_glyph.png
"""
import struct
import sys
import zlib

# The 16 standard colours, in the usual order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, OLIVE, SILVER, GREY, RED, WHITE = 0, 3, 7, 8, 9, 15

SIZE = 16
TICK = [  # 7 x 7, placed at (4, 4)
    "......#",
    ".....##",
    "#...###",
    "##.###.",
    "#####..",
    ".###...",
    "..#....",
]


def box(kind, ticked):
    """One 16 x 16 image as rows of palette indices."""
    img = [[OLIVE] * SIZE for _ in range(SIZE)]
    lo, hi = 1, 13  # the 13 x 13 box spans x, y = 1 .. 13
    face = {"normal": WHITE, "disabled": WHITE, "pressed": SILVER, "latched": SILVER}[kind]
    for y in range(lo, hi + 1):
        for x in range(lo, hi + 1):
            img[y][x] = face
    if kind == "latched":  # a light checker over the face, as latched buttons show
        for y in range(lo + 2, hi - 1):
            for x in range(lo + 2, hi - 1):
                if (x + y) % 2 == 0:
                    img[y][x] = WHITE
    if kind == "disabled":
        for i in range(lo, hi + 1):
            img[lo][i] = img[hi][i] = img[i][lo] = img[i][hi] = GREY
    else:  # sunken frame: grey and black above and left, silver and white below and right
        for i in range(lo, hi + 1):
            img[lo][i] = img[i][lo] = GREY
            img[hi][i] = img[i][hi] = WHITE
        for i in range(lo + 1, hi):
            img[lo + 1][i] = img[i][lo + 1] = BLACK
            img[hi - 1][i] = img[i][hi - 1] = SILVER
        img[hi][lo] = img[lo][hi] = GREY
    if ticked:
        colour = GREY if kind == "disabled" else RED
        for dy, row in enumerate(TICK):
            for dx, c in enumerate(row):
                if c == "#":
                    img[4 + dy][4 + dx] = colour
    return img


def strip():
    images = [box(k, t) for t in (False, True) for k in ("normal", "disabled", "pressed", "latched")]
    return [[px for img in images for px in img[y]] for y in range(SIZE)]


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b""
    for row in rows:
        packed = bytes((row[i] << 4) | (row[i + 1] if i + 1 < width else 0) for i in range(0, width, 2))
        raw += b"\x00" + packed

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)
    plte = b"".join(bytes(c) for c in PALETTE)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "check_glyph.png", "wb") as out:
        out.write(png(strip()))
