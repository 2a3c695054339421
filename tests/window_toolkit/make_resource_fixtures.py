#!/usr/bin/env python3
"""Writes the small files the resource tests embed: an image, a sound, a font
whose family name differs from its resource name, files that are not what a
loader expects, and two resources whose names differ only in letter case."""
import struct
import sys
import wave
from pathlib import Path

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from PIL import Image

FAMILY = "Skarn Fixture Serif"


def square(width):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((width - 50, 700))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def write_font(path):
    names = [".notdef", "space", "A"]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({0x20: "space", 0x41: "A"})
    empty = TTGlyphPen(None).glyph()
    builder.setupGlyf({".notdef": square(500), "space": empty, "A": square(600)})
    builder.setupHorizontalMetrics({".notdef": (500, 50), "space": (250, 0), "A": (600, 50)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    # Wine's memory-font loader insists on the full name as well.
    builder.setupNameTable({
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": FAMILY + " Regular 1.0",
        "fullName": FAMILY + " Regular",
        "psName": FAMILY.replace(" ", "") + "-Regular",
        "version": "Version 1.0",
    })
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.save(str(path))


def write_sound(path):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(3)
        out.setframerate(48000)
        frames = bytearray()
        for i in range(4800):
            sample = int(((i % 96) - 48) * 40000)
            frames += struct.pack("<i", sample)[:3]
        out.writeframes(bytes(frames))


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    image = Image.new("RGBA", (292, 64))
    image.putdata([(x % 256, y * 4, 128, 255 - x % 200) for y in range(64) for x in range(292)])
    image.save(out / "BTN1ST.png")
    write_sound(out / "CLICKSND.wav")
    write_font(out / "fixture.ttf")
    (out / "not-an-image.bin").write_bytes(b"\x89PNG\r\n\x1a\n" + bytes(range(64)))
    (out / "not-a-font.bin").write_bytes(bytes(range(256)) * 4)
    (out / "mixed-lower.txt").write_bytes(b"lower")
    (out / "mixed-upper.txt").write_bytes(b"upper")
    (out / "launcher.bin").write_bytes(bytes((i * 7) & 0xFF for i in range(100000)))
    (out / "family.txt").write_text(FAMILY)


if __name__ == "__main__":
    main()
