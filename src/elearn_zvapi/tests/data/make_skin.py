#!/usr/bin/env python3
"""Writes a skin bundle with two themes for the theme tests.

usage: make_skin.py <skin bundle path>
"""
import os
import plistlib
import struct
import sys
import zlib


def png(path, width, height, rgba):
    raw = b"".join(b"\x00" + bytes(rgba) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw)))
        f.write(chunk(b"IEND", b""))


def main():
    skin = sys.argv[1]
    os.makedirs(skin, exist_ok=True)
    with open(os.path.join(skin, "ZVELThemeConfig.plist"), "wb") as f:
        plistlib.dump({"themelist": ["A", "B"], "currentTheme": "A",
                       "themeDisplayNames": {"A": "Red", "B": "Blue"}}, f)
    themes = {
        "A": ({"COLOR1": "FF0000,1", "BG": "FFFF00,1", "TINT": "00AA00,1"}, (255, 0, 0, 255)),
        "B": ({"COLOR1": "0000FF,1", "BG": "00FFFF,1", "TINT": "AA00AA,1"}, (0, 0, 255, 255)),
    }
    for name, (scheme, colour) in themes.items():
        folder = os.path.join(skin, name + ".bundle")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "ColorScheme.plist"), "wb") as f:
            plistlib.dump(scheme, f)
        png(os.path.join(folder, "bg.png"), 40, 20, colour)
        png(os.path.join(folder, "icon@2x.png"), 8, 8, colour)
        png(os.path.join(folder, "mark.png.png"), 4, 4, colour)


if __name__ == "__main__":
    main()
