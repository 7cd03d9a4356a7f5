#!/usr/bin/env python3
"""Draws the program's icon, a gold nugget under a pick on a dark slate tile, in
24-bit colour at 16, 32, 48 and 256 pixels: the 16 and 32 are the images of
the TOPICON icon group in the Qt resource, and all four go into the hicolor
theme when the program is installed, so the window and the desktop show the
same picture. Standard library only, so it runs anywhere without a display;
the PNGs are committed beside it."""
import math
import struct
import zlib

SLATE = (38, 52, 70)
EDGE = (20, 28, 40)
GOLD = (236, 182, 38)
GOLD_LIGHT = (255, 232, 140)
GOLD_DARK = (160, 108, 20)
HANDLE = (150, 96, 52)
STEEL = (196, 204, 214)


def colour_at(x, y):
    """The colour at a point of the unit square (0..1, y down)."""
    if x < 0.04 or y < 0.04 or x > 0.96 or y > 0.96:
        return EDGE
    # Nugget: a lumpy ellipse in the lower half.
    nx, ny = (x - 0.5) / 0.34, (y - 0.70) / 0.22
    lump = 1.0 + 0.12 * math.sin(7 * math.atan2(ny, nx))
    if nx * nx + ny * ny < lump:
        shade = 0.5 * (nx + ny)
        if shade < -0.35:
            return GOLD_LIGHT
        return GOLD if shade < 0.35 else GOLD_DARK
    # Handle: a band from lower left to upper right.
    if abs((x - 0.22) - (0.62 - y) * 0.9) < 0.06 and 0.12 < y < 0.62 and x < 0.62:
        return HANDLE
    # Head: an arc across the top of the handle.
    r = math.hypot(x - 0.50, y - 0.52)
    if 0.36 < r < 0.44 and y < 0.30 and 0.18 < x < 0.86:
        return STEEL
    return SLATE


def image(size, samples=4):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    acc = [a + b for a, b in zip(acc, c)]
            row += bytes(round(a / samples**2) for a in acc)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8 bits, RGB: 24-bit colour
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(image(size), 9)) + chunk(b"IEND", b"")


for size in (16, 32, 48, 256):
    with open(f"topicon-{size}.png", "wb") as f:
        f.write(png(size))
