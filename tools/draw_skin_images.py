#!/usr/bin/env python3
"""Draws the framework's navigation-bar button images into default_skin.bundle.

The images are simple strokes (back chevron, close cross, three dots) in the
bar's text colour, with a lighter pressed variant, at scales 1, 2 and 3.
Pure python (zlib and struct), so it runs wherever python3 does:

    python3 tools/draw_skin_images.py bundle/default_skin.bundle
"""
import math
import struct
import sys
import zlib
from pathlib import Path

NORMAL = (0x2A, 0x2A, 0x2A)
PRESSED = (0x9A, 0x9A, 0x9A)
SAMPLES = 4  # supersampling per axis


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def covered(shape, x, y):
    """Whether the point (in points, 0..size) lies on the shape."""
    kind, items, width = shape
    if kind == "lines":
        return any(segment_distance(x, y, *seg) <= width / 2 for seg in items)
    return any(math.hypot(x - cx, y - cy) <= r for cx, cy, r in items)


def render(size_pt, scale, shape, colour):
    px = size_pt * scale
    rows = []
    for j in range(px):
        row = bytearray([0])  # filter byte
        for i in range(px):
            hits = 0
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    x = (i + (si + 0.5) / SAMPLES) / scale
                    y = (j + (sj + 0.5) / SAMPLES) / scale
                    hits += covered(shape, x, y)
            alpha = round(255 * hits / (SAMPLES * SAMPLES))
            row += bytes(colour) + bytes([alpha])
        rows.append(bytes(row))
    return png(px, px, b"".join(rows))


def png(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


SHAPES = {
    # name: (size in points, shape)
    "general_top_icon_back": (22, ("lines", [(14, 3, 6, 11), (6, 11, 14, 19)], 2.2)),
    "general_top_icon_close": (22, ("lines", [(5, 5, 17, 17), (17, 5, 5, 17)], 2.2)),
    "general_top_icon_more": (30, ("dots", [(8, 15, 2.2), (15, 15, 2.2), (22, 15, 2.2)], 0)),
}
SUFFIXES = {
    "general_top_icon_back": ("_normal_ios", "_pressed_ios"),
    "general_top_icon_close": ("_normal_ios", "_pressed_ios"),
    "general_top_icon_more": ("_normal", "_pressed"),
}


def main(folder):
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    for base, (size, shape) in SHAPES.items():
        normal, pressed = SUFFIXES[base]
        for suffix, colour in ((normal, NORMAL), (pressed, PRESSED)):
            for scale in (1, 2, 3):
                name = f"{base}{suffix}" + ("" if scale == 1 else f"@{scale}x") + ".png"
                (out / name).write_bytes(render(size, scale, shape, colour))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "bundle/default_skin.bundle")
