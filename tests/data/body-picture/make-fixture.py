#!/usr/bin/env python3
"""Writes foreign-4bit.bmp.z: a 4-bit Windows bitmap made without the program, compressed with zlib,
as a picture row would hold it. 61 x 40 pixels (odd width: rows end in a half byte and padding), the
16 standard colours in reverse order, resolution fields set and a colour count of 0 (meaning all 16).
White ground, a black frame, a blue diagonal from the top-left corner and an aqua square at (40, 10).
Run it in this folder: python3 make-fixture.py"""
import struct
import zlib

WIDTH, HEIGHT = 61, 40
STANDARD = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
            (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
            (255, 0, 255), (0, 255, 255), (255, 255, 255)]
TABLE = list(reversed(STANDARD))


def colour_at(x, y):
    if x in (0, WIDTH - 1) or y in (0, HEIGHT - 1):
        return (0, 0, 0)
    if x == y:
        return (0, 0, 255)
    if 40 <= x < 50 and 10 <= y < 20:
        return (0, 255, 255)
    return (255, 255, 255)


def bitmap():
    stride = ((WIDTH * 4 + 31) // 32) * 4
    rows = bytearray()
    for y in reversed(range(HEIGHT)):  # bottom-up
        row = bytearray(stride)
        for x in range(WIDTH):
            index = TABLE.index(colour_at(x, y))
            row[x // 2] |= index << (4 if x % 2 == 0 else 0)
        rows += row
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in TABLE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(rows), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return header + info + palette + bytes(rows)


with open("foreign-4bit.bmp.z", "wb") as out:
    out.write(zlib.compress(bitmap(), 9))
