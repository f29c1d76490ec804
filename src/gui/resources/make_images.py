#!/usr/bin/env python3
"""Draws the main window's pictures with the standard library only.

    background.png  the client-area picture (403 x 246, stretched to the client area)
    lexgen.png      the application icon (32 x 32, 16 colours, transparent background)
    page.png        the browse buttons' page glyph (16 x 16, 16 colours, transparent)

and each of them again at twice the density, for screens at scale 2 ("@2x": 806 x 492,
64 x 64, 32 x 32), drawn at the finer scale rather than blown up. lexgen-128.png and
lexgen-256.png are the icon for desktop menus.

    python3 make_images.py OUTPUT_DIRECTORY
"""
import os
import struct
import sys
import zlib

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, TEAL, SILVER, GREY, RED, BLUE, WHITE = 0, 1, 2, 3, 4, 6, 7, 8, 9, 12, 15
CLEAR = OLIVE  # the transparent index


def chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_indexed(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes((r[i] << 4) | (r[i + 1] if i + 1 < width else 0)
                                   for i in range(0, width, 2)) for r in rows)
    trns = bytes(0 if i == CLEAR else 255 for i in range(16))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE)) + chunk(b"tRNS", trns)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def png_rgb(pixels, width, height):
    raw = b"".join(b"\x00" + b"".join(bytes(pixels[y * width + x]) for x in range(width))
                   for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def background(scale=1, width=403, height=246):
    """A quiet vertical gradient, light steel blue to near white, with a lighter band at the
    bottom behind the command buttons."""
    top, bottom = (190, 207, 232), (240, 243, 248)
    width, height = width * scale, height * scale
    pixels = []
    for y in range(height):
        t = (y // scale) / (height // scale - 1) if scale == 1 else y / (height - 1)
        base = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        for x in range(width):
            # faint diagonal stripes
            shade = 6 if (x + y) % (64 * scale) < 32 * scale and y < 214 * scale else 0
            pixels.append(tuple(min(255, c + shade) for c in base))
    return png_rgb(pixels, width, height)


def page(size, fold, lines):
    """A white page with a folded top-right corner and text lines; `lines` are
    (y, x0, x1, colour)."""
    img = [[CLEAR] * size for _ in range(size)]
    left, right, bottom = size // 8, size - 1 - size // 8, size - 1
    corner = right - fold  # left edge of the folded corner
    for y in range(bottom + 1):
        for x in range(left, right + 1):
            if x - corner <= y:  # the part above the fold's diagonal is cut away
                img[y][x] = WHITE
    for y in range(bottom + 1):
        img[y][left] = BLACK
    for x in range(left, right + 1):
        img[bottom][x] = BLACK
    for x in range(left, corner + 1):
        img[0][x] = BLACK
    for y in range(fold, bottom + 1):
        img[y][right] = BLACK
    for y in range(1, fold):  # the folded-over flap
        for x in range(corner + 1, corner + y):
            img[y][x] = SILVER
    for i in range(fold + 1):
        img[i][corner + i] = BLACK  # the diagonal
        img[i][corner] = BLACK      # the flap's edges
        img[fold][corner + i] = BLACK
    for y, x0, x1, colour in lines:
        for x in range(x0, x1 + 1):
            img[y][x] = colour
    return img


def scaled_lines(lines, scale):
    """Text lines of a design drawn `scale` times as large: as thick, but at the finer scale
    the page's own frame stays one pixel wide."""
    return [(y * scale + dy, x0 * scale, x1 * scale + scale - 1, colour)
            for y, x0, x1, colour in lines for dy in range(scale)]


def icon(scale=1):
    # Token boxes in three colours on a page: source text turned into tokens.
    lines = []
    for y, runs in ((9, ((7, 11, NAVY), (13, 20, RED))), (13, ((7, 14, GREEN), (16, 22, NAVY))),
                    (17, ((7, 9, RED), (11, 18, NAVY), (20, 23, GREEN))),
                    (21, ((7, 12, NAVY), (14, 16, RED))), (25, ((7, 15, GREEN), (17, 21, NAVY)))):
        for x0, x1, colour in runs:
            lines.append((y, x0, x1, colour))
            lines.append((y + 1, x0, x1, colour))
    return page(32 * scale, 7 * scale, scaled_lines(lines, scale))


def glyph(scale=1):
    lines = [(7, 4, 10, NAVY), (9, 4, 11, NAVY), (11, 4, 9, NAVY), (13, 4, 11, NAVY)]
    return page(16 * scale, 4 * scale, scaled_lines(lines, scale))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, data in (("background.png", background()), ("lexgen.png", png_indexed(icon())),
                       ("page.png", png_indexed(glyph())),
                       ("background@2x.png", background(2)),
                       ("lexgen@2x.png", png_indexed(icon(2))),
                       ("page@2x.png", png_indexed(glyph(2))),
                       ("lexgen-128.png", png_indexed(icon(4))),
                       ("lexgen-256.png", png_indexed(icon(8)))):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
