#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into corpus/<input>/, and into
large/<input>/ the few inputs too big for the fuzzers to reach (they keep
to 4 KB), which ctest runs with the rest.

Small hand-made files, sound and faulty, that reach every path of the
loaders and of the drawing rule; the fuzzers mutate them from there.
Run it again after changing a seed: python3 tests/fuzz/makeseeds.py
"""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data, folder="corpus"):
    os.makedirs(os.path.join(here, folder, target), exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(here, folder, target, name), "wb") as f:
        f.write(data)


# ------------------------------------------------------------ NAMES.PKW

names = {
    "three-teams": "90\n3\nAtlanta\nHawks\nNew York\nKnicks\nst. louis\nblues\n",
    "crlf-ctrlz": "599\r\n2\r\nO'Neil's\r\nA-Team: 1!\r\n\r\nLower\r\n\x1a\r\nJunk\r\n",
    "thirteen": "1\n1\nABCDEFGHIJKLM\n\n",
    "no-final-newline": "30\n1\nOne\nTwo",
    "timer-600": "600\n1\nA\nB\n",
    "timer-zero": "0\n1\nA\nB\n",
    "timer-negative": "-5\n1\nA\nB\n",
    "blank-number": "  12\n1\nA\nB\n",
    "teams-zero": "60\n0\n",
    "teams-negative": "60\n-1\nA\nB\n",
    "too-long": "60\n1\nABCDEFGHIJKLMN\nB\n",
    "bad-char": "60\n1\nA,B\nB\n",
    "high-byte": "60\n1\n\xe9t\xe9\nB\n",
    "half-pair": "60\n2\nA\nB\nC\n",
    "extra-pair": "60\n1\nA\nB\nC\nD\n",
    "empty": "",
    "one-line": "60\n",
}
for name, text in names.items():
    write("names", name, text)

# ------------------------------------------------------------ ROUNDS.PKW
# The first byte is the team count less one.

rounds = {
    "three-by-two": (3, "2\n1\n2\n3\n* round two\n3\n2\n1\n"),
    "comments-crlf": (2, "1\r\n*\r\n* x\r\n 2 Knicks\r\n+1\r\n\x1a9\r\n"),
    "one-team": (1, "3\n1\n1\n1\nafter the last pick\n"),
    "too-large": (2, "1\n1\n3\n"),
    "zero-team": (2, "1\n1\n0\n"),
    "negative-team": (2, "1\n-1\n2\n"),
    "short": (10, "2\n" + "1\n" * 15),
    "rounds-zero": (4, "0\n"),
    "rounds-comment": (4, "*2\n1\n"),
    "rounds-negative": (4, "-3\n1\n"),
    "rounds-wrap": (1, "65537\n1\n"),
    "too-many-picks": (200, "200\n" + "1\n" * 40),
    "long-comment": (1, "1\n*" + "x" * 60 + "\n1\n"),
    "empty": (1, ""),
}
for name, (teams, text) in rounds.items():
    write("rounds", name, bytes([teams - 1]) + text.encode("latin-1"))

# ------------------------------------------------------------ pictures


def block(width, height, pattern, spare=2):
    planebytes = (width + 7) // 8
    body = bytes((pattern * 37 + i * 11) & 0xFF for i in range(height * 4 * planebytes))
    return struct.pack("<HH", width - 1, height - 1) + body + bytes(spare)


def palette(size=16, colours=(0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63)):
    return bytes([size]) + bytes(c & 0xFF for c in colours)


def lights(glyphs, width, height, pal=None, tail=b""):
    size = len(block(width, height, 0))
    data = (pal or palette()) + struct.pack("<HH", len(glyphs), size)
    for g in glyphs:
        data += g
    return data + tail


def lednums(width, height, colon=None, pal=None):
    size = len(block(width, height, 0))
    colon = colon or block(width, height, 110)
    data = (pal or palette()) + struct.pack("<HH", size, len(colon))
    for d in range(10):
        data += block(width, height, 100 + d)
    return data + colon


sound = [block(12, 2, g) for g in range(43)]
write("lights", "sound", lights(sound, 12, 2))
write("lights", "extra-bytes", lights(sound, 12, 2, tail=b"\xff" * 9))
write("lights", "palette-odd", lights(sound, 12, 2, pal=palette(255, [-1] * 8 + list(range(8)))))
write("lights", "short", lights(sound, 12, 2)[:-1])
write("lights", "few-glyphs", lights(sound[:42], 12, 2))
bad16 = list(sound)
bad16[16] = struct.pack("<HH", 600, 400) + bytes(len(sound[0]) - 4)
write("lights", "glyph16-oversized", lights(bad16, 12, 2))
bad = list(sound)
bad[20] = struct.pack("<HH", 11, 3) + bytes(len(sound[0]) - 4)
write("lights", "glyph-too-tall", lights(bad, 12, 2))
write("lights", "zero-size", palette() + struct.pack("<HH", 43, 0))
write("lights", "truncated-header", palette()[:9])

write("lednums", "sound", lednums(20, 3))
write("lednums", "wide", lednums(60, 2))
write("lednums", "colon-short", lednums(20, 3)[:-3])
write("lednums", "colon-zero", palette() + struct.pack("<HH", len(block(20, 3, 0)), 0)
      + b"".join(block(20, 3, 100 + d) for d in range(10)))
write("lednums", "digit-too-tall", lednums(20, 3, colon=struct.pack("<HH", 19, 90) + bytes(10)))
write("lednums", "digit-zero", palette() + struct.pack("<HH", 0, 4))
write("lednums", "oversized", palette() + struct.pack("<HH", 11331, 4) + bytes(64))

# ------------------------------------------------------------ putimage
# A flag byte (1: graphics off), x and y, a palette record, then a block.


def put(flags, x, y, blk, pal=None):
    return bytes([flags]) + struct.pack("<hh", x, y) + (pal or palette()) + blk


example = bytes.fromhex("090000008000000000008000")  # 10x1, leftmost pixel 9
write("putimage", "example", put(0, 0, 0, example))
write("putimage", "right-edge", put(0, 633, 0, block(48, 50, 3)))
write("putimage", "last-column", put(0, 592, 10, block(48, 50, 4)))
write("putimage", "below-bottom", put(0, 100, 340, block(17, 30, 5)))
write("putimage", "negative", put(0, -1, 5, block(9, 2, 6)))
write("putimage", "odd-edges", put(0, 3, 7, block(13, 5, 7), palette(6, [-1, 63, -128, 127, 8, 9] + [0] * 10)))
write("putimage", "palette-empty", put(0, 0, 0, block(1, 1, 8), palette(0)))
write("putimage", "no-graphics", put(1, 0, 0, example))

# ------------------------------------------------------------ large inputs

# 2 teams and 16384 rounds: 32768 picks, one more than the pick index counts,
# all of them in the file, so that every line is read before the refusal.
write("rounds", "picks-32768", bytes([1]) + b"16384\n" + b"1\n" * 32768, "large")
write("rounds", "picks-32767", bytes([0]) + b"32767\n" + b"1\n" * 32767, "large")
# Digits one byte larger than their slots, every byte of them in the file.
write("lednums", "digits-over-slot", palette() + struct.pack("<HH", 11331, 4)
      + b"".join(block(40, 70, d, spare=11331 - 4 - 70 * 4 * 5) for d in range(10)) + bytes(4), "large")
write("lednums", "digits-fill-slot", palette() + struct.pack("<HH", 11330, 11330)
      + b"".join(block(40, 70, d, spare=11330 - 4 - 70 * 4 * 5) for d in range(11)), "large")
# A glyph table over 64 KB: 43 glyphs of 1700 bytes.
big = [block(48, 8, g, spare=1700 - 4 - 8 * 4 * 6) for g in range(43)]
write("lights", "table-over-64k", palette() + struct.pack("<HH", 43, 1700) + b"".join(big), "large")
