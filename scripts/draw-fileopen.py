#!/usr/bin/env python3
"""Draws the 16 x 13 open-folder icon "fileopen.png" of the embedded image
collection and prints it as the C array of src/image_collection.cpp: a 4-byte
big-endian length, then the zlib stream of the raw pixels (blue, green, red,
alpha per pixel, rows top first)."""

import zlib

ROWS = [
    "..####..........",
    ".#yyyy#.........",
    "#yyyyyy######...",
    "#yyyyyyyyyyyy#..",
    "#yyy##########..",
    "#yy#ffffffffff#.",
    "#yy#ffffffffff#.",
    "#y#ffffffffff#..",
    "#y#ffffffffff#..",
    "##ffffffffff#...",
    "##ffffffffff#...",
    "#############...",
    "................",
]

COLOURS = {  # red, green, blue, alpha
    ".": (0, 0, 0, 0),
    "#": (0x80, 0x60, 0x10, 0xFF),
    "y": (0xE8, 0xC0, 0x40, 0xFF),
    "f": (0xF8, 0xE0, 0x80, 0xFF),
}


def pixels():
    assert len(ROWS) == 13 and all(len(row) == 16 for row in ROWS)
    raw = bytearray()
    for row in ROWS:
        for cell in row:
            red, green, blue, alpha = COLOURS[cell]
            raw += bytes((blue, green, red, alpha))
    return bytes(raw)


def main():
    raw = pixels()
    data = len(raw).to_bytes(4, "big") + zlib.compress(raw, 9)
    print(f"// {len(data)} bytes: {len(raw)} bytes of pixels, compressed")
    print("const unsigned char image_0_data[] = {")
    for start in range(0, len(data), 12):
        chunk = data[start:start + 12]
        print("    " + ", ".join(f"0x{byte:02x}" for byte in chunk) + ",")
    print("};")


if __name__ == "__main__":
    main()
