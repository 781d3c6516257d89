#!/usr/bin/env python3
"""Cuts the 256 glyphs of the PC character set out of a Linux console font (PSF 1 or 2 with
its Unicode table) into a plain 8 x 16 bitmap: 16 bytes per glyph, top row first, most
significant bit leftmost, glyphs in byte order 0 to 255.

Usage: make_font.py OUT.bin FONT.psf[.gz]...
A glyph comes from the first font that has it, so one design family can be pieced together
from its regional variants.
"""
import gzip
import struct
import sys

# What a PC screen shows for the bytes below 32 and for 127; the rest is Python's cp437.
LOW_GLYPHS = (
    " \u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C"
    "\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC"
)


def pc_character(byte):
    if byte < 32:
        return LOW_GLYPHS[byte]
    if byte == 127:
        return "\u2302"
    if byte == 255:
        return "\u00A0"
    return bytes([byte]).decode("cp437")


def read_psf(data):
    """Returns (glyph height, list of glyph bitmaps, dict from character to glyph index)."""
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        size = height
        offset = 4
        glyphs = [data[offset + i * size: offset + (i + 1) * size] for i in range(count)]
        table = {}
        pos = offset + count * size
        if mode & 2:
            for index in range(count):
                while True:
                    (value,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if value == 0xFFFF:
                        break
                    if value != 0xFFFE:
                        table.setdefault(chr(value), index)
        return height, 8, glyphs, table
    magic, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
    if magic != 0x864AB572:
        sys.exit("not a PSF font")
    glyphs = [data[header + i * size: header + (i + 1) * size] for i in range(count)]
    table = {}
    pos = header + count * size
    if flags & 1:
        for index in range(count):
            end = data.index(b"\xFF", pos)
            entry = data[pos:end]
            pos = end + 1
            # Sequences after 0xFE are combining forms; the single characters come first.
            for character in entry.split(b"\xFE")[0].decode("utf-8"):
                table.setdefault(character, index)
    return height, width, glyphs, table


# Characters some fonts draw under a near twin's code point.
TWINS = {"\u25BA": "\u25B6", "\u25C4": "\u25C0", "\u00A0": " "}


def load(source):
    with open(source, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    height, width, glyphs, table = read_psf(data)
    if height != 16 or width != 8:
        sys.exit(f"{source}: need an 8 x 16 font, this one is {width} x {height}")
    return glyphs, table


def find_glyph(fonts, character):
    for wanted in (character, TWINS.get(character)):
        for glyphs, table in fonts:
            if wanted in table:
                return glyphs[table[wanted]]
    return None


def main():
    target = sys.argv[1]
    fonts = [load(source) for source in sys.argv[2:]]
    out = bytearray()
    missing = []
    for byte in range(256):
        character = pc_character(byte)
        glyph = find_glyph(fonts, character)
        if glyph is None:
            missing.append(f"{byte}:U+{ord(character):04X}")
        else:
            out += glyph
    if missing:
        sys.exit("the font lacks " + " ".join(missing))
    with open(target, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
