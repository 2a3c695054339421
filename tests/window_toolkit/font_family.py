#!/usr/bin/env python3
"""Writes a C++ header defining NAME as the family (name ID 1, Windows platform)
that the font file declares: what the tests expect GDI+ to report for it."""
import sys

from fontTools.ttLib import TTFont

font_path, header_path, macro = sys.argv[1:4]
names = TTFont(font_path)["name"]
family = names.getName(1, 3, 1, 0x409) or names.getName(1, 3, 1) or names.getName(1, 1, 0)
text = family.toUnicode()
escaped = "".join(c if c.isascii() and c.isprintable() and c not in '\\"' else "\\x{:04x}\"L\"".format(ord(c)) for c in text)
with open(header_path, "w", encoding="utf-8") as out:
    out.write('#pragma once\n#define {} L"{}"\n'.format(macro, escaped))
