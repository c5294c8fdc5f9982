#!/usr/bin/env python3
"""Draws the emoticon panel's chrome pictures (tab icons, the delete key, the
add-to-collection key, the separator and the settings icon) as plain shapes.

    draw_panel_icons.py <bundle folder>

writes them at 2x into <bundle>/MUISmileyBundle.bundle."""
import math
import os
import struct
import sys
import zlib


def png(path, width, height, shade):
    rows = []
    for py in range(height):
        row = bytearray([0])
        for px in range(width):
            row += bytes(shade((px + 0.5) / width, (py + 0.5) / height))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


CLEAR = (0, 0, 0, 0)


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) < w


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) < r


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def icon(shapes, color):
    return lambda x, y: color if any(s(x, y) for s in shapes) else CLEAR


GREY = (120, 120, 120, 255)
DARK = (70, 70, 70, 255)
ORANGE = (240, 150, 40, 255)


def main(root):
    folder = os.path.join(root, "MUISmileyBundle.bundle")
    os.makedirs(folder, exist_ok=True)
    clock = [ring(0.5, 0.5, 0.32, 0.04), box(0.48, 0.28, 0.52, 0.52), box(0.48, 0.48, 0.68, 0.52)]
    face = [ring(0.5, 0.5, 0.32, 0.04), disc(0.39, 0.42, 0.05), disc(0.61, 0.42, 0.05),
            lambda x, y: abs(math.hypot(x - 0.5, y - 0.5) - 0.18) < 0.03 and y > 0.55]
    star = [lambda x, y: (lambda a, r: r < 0.18 + 0.14 * abs(math.cos(2.5 * a)))(
        math.atan2(y - 0.5, x - 0.5), math.hypot(x - 0.5, y - 0.5))]
    plus = [box(0.46, 0.25, 0.54, 0.75), box(0.25, 0.46, 0.75, 0.54)]
    gear = [ring(0.5, 0.5, 0.2, 0.06), disc(0.5, 0.5, 0.07)] + [
        (lambda a: lambda x, y: math.hypot(x - 0.5 - 0.28 * math.cos(a), y - 0.5 - 0.28 * math.sin(a)) < 0.06)(
            k * math.pi / 4) for k in range(8)]
    key = [lambda x, y: (0.3 <= x <= 0.85 and 0.2 <= y <= 0.8) or (0.1 <= x < 0.3 and abs(y - 0.5) < (x - 0.1) * 1.5)]
    cross = [lambda x, y: 0.45 <= x <= 0.75 and 0.3 <= y <= 0.7 and (abs((x - 0.6) - (y - 0.5)) < 0.05 or
                                                                   abs((x - 0.6) + (y - 0.5)) < 0.05)]
    png(os.path.join(folder, "chat_chatinterface_icon_history@2x.png"), 52, 52, icon(clock, GREY))
    png(os.path.join(folder, "chat_chatinterface_icon_othersystemface@2x.png"), 52, 52, icon(face, ORANGE))
    png(os.path.join(folder, "chat_chatinterface_icon_collection@2x.png"), 52, 52, icon(star, ORANGE))
    png(os.path.join(folder, "chat_chatinterface_icon_addface@2x.png"), 52, 52, icon(plus, GREY))
    png(os.path.join(folder, "chat_chatinterface_icon_setting@2x.png"), 52, 52, icon(gear, GREY))
    png(os.path.join(folder, "chat_bottom_icon_administration_normal@2x.png"), 84, 84,
        icon([ring(0.5, 0.5, 0.4, 0.02)] + plus, GREY))
    png(os.path.join(folder, "chat_bottom_icon_administration_pressed@2x.png"), 84, 84,
        icon([ring(0.5, 0.5, 0.4, 0.02)] + plus, DARK))
    png(os.path.join(folder, "chat_chatinterface_bottom_delete_normal@2x.png"), 56, 42,
        lambda x, y: (255, 255, 255, 255) if any(s(x, y) for s in cross) else
        (GREY if key[0](x, y) else CLEAR))
    png(os.path.join(folder, "chat_chatinterface_face_line@2x.png"), 22, 88,
        lambda x, y: (0, 0, 0, int(60 * (1 - x))))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "bundle")
