#!/usr/bin/env python3
"""Draws the pictures of the built-in emoticon sets (pure Python, no imaging
library): round faces whose eyes and mouths tell the emoticons apart.

    draw_emoticons.py <bundle folder>

writes the system set into <bundle>/MUISmileyBundle.bundle and the
preassigned group into the emoticon shop's skin bundle."""
import math
import os
import struct
import sys
import zlib

SAMPLES = 3  # supersampling per axis


def png(path, size, shade):
    """Writes an RGBA PNG; shade(x, y) gives (r, g, b, a) for a point in 0..1."""
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    r, g, b, a = shade(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                color = [int(round(acc[i] / acc[3])) for i in range(3)]
            else:
                color = [0, 0, 0]
            row += bytes(color + [int(round(alpha * 255))])
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def dist(x, y, cx, cy):
    return math.hypot(x - cx, y - cy)


def on_arc(x, y, cx, cy, radius, start, end, width):
    """A stroke along a circle arc between two angles (radians, y down)."""
    d = dist(x, y, cx, cy)
    if abs(d - radius) > width / 2:
        return False
    angle = math.atan2(y - cy, x - cx)
    return start <= angle <= end


def on_segment(x, y, x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return dist(x, y, x0 + t * dx, y0 + t * dy) <= width / 2


DARK = (70, 45, 20, 1.0)
NONE = (0, 0, 0, 0.0)


def face(fill, eyes, mouth, extra=None, ears=False):
    def shade(x, y):
        if extra:
            hit = extra(x, y)
            if hit:
                return hit
        if ears and (on_triangle(x, y, (0.14, 0.42), (0.2, 0.06), (0.44, 0.2)) or
                     on_triangle(x, y, (0.86, 0.42), (0.8, 0.06), (0.56, 0.2))):
            return fill
        d = dist(x, y, 0.5, 0.53)
        if d > 0.43:
            return NONE
        if d > 0.39:
            return DARK
        for part in (eyes, mouth):
            hit = part(x, y)
            if hit:
                return hit
        return fill
    return shade


def on_triangle(x, y, a, b, c):
    def side(p, q):
        return (x - q[0]) * (p[1] - q[1]) - (p[0] - q[0]) * (y - q[1])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


YELLOW = (255, 204, 64, 1.0)
ORANGE = (255, 170, 70, 1.0)
RED = (230, 70, 60, 1.0)
WHITE = (255, 255, 255, 1.0)
BLUE = (80, 150, 235, 1.0)
PINK = (240, 110, 150, 1.0)


def dots(x, y):
    return DARK if dist(x, y, 0.36, 0.44) < 0.05 or dist(x, y, 0.64, 0.44) < 0.05 else None


def wink(x, y):
    if dist(x, y, 0.36, 0.44) < 0.05:
        return DARK
    return DARK if on_segment(x, y, 0.57, 0.44, 0.71, 0.44, 0.04) else None


def closed(x, y):
    return DARK if (on_segment(x, y, 0.29, 0.45, 0.43, 0.45, 0.04) or
                    on_segment(x, y, 0.57, 0.45, 0.71, 0.45, 0.04)) else None


def hearts(x, y):
    for cx in (0.36, 0.64):
        if (dist(x, y, cx - 0.03, 0.41) < 0.04 or dist(x, y, cx + 0.03, 0.41) < 0.04 or
                on_triangle(x, y, (cx - 0.07, 0.42), (cx + 0.07, 0.42), (cx, 0.51))):
            return RED
    return None


def glasses(x, y):
    if dist(x, y, 0.35, 0.44) < 0.09 or dist(x, y, 0.65, 0.44) < 0.09:
        return DARK
    return DARK if on_segment(x, y, 0.35, 0.42, 0.65, 0.42, 0.03) else None


def angry_eyes(x, y):
    if on_segment(x, y, 0.27, 0.34, 0.43, 0.40, 0.035) or on_segment(x, y, 0.57, 0.40, 0.73, 0.34, 0.035):
        return DARK
    return dots(x, y)


def smile(x, y):
    return DARK if on_arc(x, y, 0.5, 0.52, 0.2, 0.5, math.pi - 0.5, 0.04) else None


def frown(x, y):
    return DARK if on_arc(x, y, 0.5, 0.86, 0.18, -math.pi + 0.7, -0.7, 0.04) else None


def laugh(x, y):
    if dist(x, y, 0.5, 0.6) < 0.17 and y > 0.6:
        return RED if dist(x, y, 0.5, 0.77) < 0.08 else DARK
    return None


def open_mouth(x, y):
    return DARK if dist(x, y, 0.5, 0.7) < 0.07 else None


def flat(x, y):
    return DARK if on_segment(x, y, 0.4, 0.7, 0.6, 0.7, 0.04) else None


def tongue(x, y):
    if on_arc(x, y, 0.5, 0.55, 0.17, 0.5, math.pi - 0.5, 0.04):
        return DARK
    return PINK if dist(x, y, 0.55, 0.75) < 0.06 and y > 0.7 else None


def tear(x, y):
    return BLUE if (dist(x, y, 0.33, 0.58) < 0.04 or on_triangle(x, y, (0.30, 0.57), (0.36, 0.57), (0.33, 0.5))) \
        else None


def question(x, y):
    if on_arc(x, y, 0.82, 0.16, 0.06, -math.pi, 0.6 * math.pi, 0.03):
        return BLUE
    if on_segment(x, y, 0.82, 0.22, 0.82, 0.27, 0.03) or dist(x, y, 0.82, 0.32) < 0.018:
        return BLUE
    return None


def zzz(x, y):
    for (ox, oy, s) in ((0.74, 0.08, 0.08), (0.86, 0.2, 0.06)):
        if (on_segment(x, y, ox, oy, ox + s, oy, 0.025) or on_segment(x, y, ox + s, oy, ox, oy + s, 0.025) or
                on_segment(x, y, ox, oy + s, ox + s, oy + s, 0.025)):
            return BLUE
    return None


def combine(*parts):
    def shade(x, y):
        for p in parts:
            hit = p(x, y)
            if hit:
                return hit
        return None
    return shade


SYSTEM = [
    ("1", "smile", YELLOW, dots, smile, None, {"cn": "微笑", "tw": "微笑", "en": "Smile", "ID": "Senyum"}),
    ("2", "laugh", YELLOW, closed, laugh, None, {"cn": "大笑", "tw": "大笑", "en": "Laugh", "ID": "Tertawa"}),
    ("3", "cry", YELLOW, closed, frown, tear, {"cn": "流泪", "tw": "流淚", "en": "Cry", "ID": "Menangis"}),
    ("4", "angry", ORANGE, angry_eyes, frown, None, {"cn": "生气", "tw": "生氣", "en": "Angry", "ID": "Marah"}),
    ("5", "surprise", YELLOW, dots, open_mouth, None, {"cn": "惊讶", "tw": "驚訝", "en": "Surprised", "ID": "Kaget"}),
    ("6", "wink", YELLOW, wink, smile, None, {"cn": "眨眼", "tw": "眨眼", "en": "Wink", "ID": "Kedip"}),
    ("7", "love", YELLOW, hearts, smile, None, {"cn": "喜欢", "tw": "喜歡", "en": "Love", "ID": "Suka"}),
    ("8", "sad", YELLOW, dots, frown, None, {"cn": "难过", "tw": "難過", "en": "Sad", "ID": "Sedih"}),
    ("9", "sleepy", YELLOW, closed, flat, zzz, {"cn": "困", "tw": "睏", "en": "Sleepy", "ID": "Mengantuk"}),
    ("10", "cool", YELLOW, glasses, smile, None, {"cn": "酷", "tw": "酷", "en": "Cool", "ID": "Keren"}),
    ("11", "tongue", YELLOW, dots, tongue, None, {"cn": "调皮", "tw": "調皮", "en": "Tongue", "ID": "Usil"}),
    ("12", "confused", YELLOW, dots, flat, question, {"cn": "疑问", "tw": "疑問", "en": "Confused", "ID": "Bingung"}),
]

GREY = (200, 200, 205, 1.0)
CAT = [
    ("1", "cat_smile", GREY, dots, smile, {"cn": "猫咪笑", "tw": "貓咪笑", "en": "Cat smile", "ID": "Kucing senyum"}),
    ("2", "cat_cry", GREY, closed, frown, {"cn": "猫咪哭", "tw": "貓咪哭", "en": "Cat cry", "ID": "Kucing menangis"}),
    ("3", "cat_love", GREY, hearts, smile, {"cn": "猫咪爱", "tw": "貓咪愛", "en": "Cat love", "ID": "Kucing suka"}),
    ("4", "cat_wow", GREY, dots, open_mouth, {"cn": "猫咪惊", "tw": "貓咪驚", "en": "Cat wow", "ID": "Kucing kaget"}),
]


def tips_xml(tips):
    return "".join("<%s>%s</%s>" % (k, v, k) for k, v in tips.items())


def main(root):
    smiley = os.path.join(root, "MUISmileyBundle.bundle")
    os.makedirs(smiley, exist_ok=True)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<smileys>",
             '  <group id="sys" name="默认" type="0" label="" intro="" version="1" normal_img="sys_tab.png" '
             'selected_img="sys_tab_selected.png" smiley_ext="png" thumb_ext="png" visable="YES" order="0" '
             'banner="" cover="">']
    for ident, name, fill, eyes, mouth, extra, tips in SYSTEM:
        shade = face(fill, eyes, mouth, extra)
        png(os.path.join(smiley, name + ".png"), 64, shade)
        png(os.path.join(smiley, name + "_thumb.png"), 32, shade)
        lines.append('    <smiley id="%s" filename="%s" thumbnail="%s_thumb" shortcuts=""><tip>%s</tip></smiley>'
                     % (ident, name, name, tips_xml(tips)))
    lines += ["  </group>", "</smileys>", ""]
    with open(os.path.join(smiley, "MUI_sys_smiley.xml"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    png(os.path.join(smiley, "sys_tab.png"), 26, face((190, 190, 190, 1.0), dots, smile))
    png(os.path.join(smiley, "sys_tab_selected.png"), 26, face(YELLOW, dots, smile))

    emotions = os.path.join(root, "vev.ud.iverod.emotionmall_skin.bundle", "emotions")
    group = os.path.join(emotions, "cat")
    os.makedirs(os.path.join(group, "res"), exist_ok=True)
    os.makedirs(os.path.join(group, "thumbnail_res"), exist_ok=True)
    with open(os.path.join(emotions, "emotions.xml"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<groups>\n  <group groupId="cat"/>\n</groups>\n')
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<smileys>",
             '  <group id="cat" name="猫咪" type="0" label="" intro="" version="1" normal_img="cat_tab.png" '
             'selected_img="cat_tab_selected.png" smiley_ext="png" thumb_ext="png" visable="YES" order="1" '
             'banner="" cover="">']
    for ident, name, fill, eyes, mouth, tips in CAT:
        shade = face(fill, eyes, mouth, ears=True)
        png(os.path.join(group, "res", name + ".png"), 64, shade)
        png(os.path.join(group, "thumbnail_res", name + ".png"), 32, shade)
        lines.append('    <smiley id="%s" filename="%s" thumbnail="%s" shortcuts=""><tip>%s</tip></smiley>'
                     % (ident, name, name, tips_xml(tips)))
    lines += ["  </group>", "</smileys>", ""]
    with open(os.path.join(group, "smiley.xml"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    png(os.path.join(group, "cat_tab.png"), 48, face((190, 190, 190, 1.0), dots, smile, ears=True))
    png(os.path.join(group, "cat_tab_selected.png"), 48, face(GREY, dots, smile, ears=True))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "bundle")
