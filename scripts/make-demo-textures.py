#!/usr/bin/env python3
"""Draws the demo's built-in loading-screen textures (checked in under
content/demo/builtin/FristLoad/Textures/; run again only to change them):

  fristload_atlas.png  the loading atlas: bar, star, dialog and button sprites at the rectangles
                       the LoadingPanel template's UIAtlas names
  loading_bg.png       the loading background: a dusk sky over hills
  white.png            a plain white texture
  chat_faces.png       the chat's faces "#{1}#" .. "#{3}#", 32 x 32 each, left to right, at the
                       rectangles the ChatFace template's UIAtlas names

and the home area's atlas page (checked in as content/demo/assets/home/home_page.png):

  home_page.png        ground tiles, two buildings and a walking unit at the rectangles
                       home.atlas.json names

usage: scripts/make-demo-textures.py [OUT_FOLDER]  (OUT_FOLDER takes every file)
Exit status: 0 the files were written; 2 bad usage.
"""
import math
import os
import struct
import sys
import zlib


def png(path, width, height, pixel):
    """Writes an RGBA PNG; pixel(x, y) answers (r, g, b, a) floats in 0..1, y from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(max(0, min(255, int(round(c * 255)))) for c in pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def rounded(x, y, w, h, r):
    """Coverage of a rounded rectangle (0..1) at pixel centre (x, y) relative to its corner."""
    px, py = x + 0.5, y + 0.5
    dx = max(r - px, 0, px - (w - r))
    dy = max(r - py, 0, py - (h - r))
    d = math.hypot(dx, dy) - r
    return max(0.0, min(1.0, 0.5 - d))


def atlas(x, y):
    # (x, y, w, h, painter) for each sprite, as the template places them.
    def bar(colour_top, colour_bottom, edge):
        def paint(lx, ly, w, h):
            a = rounded(lx, ly, w, h, 8)
            c = mix(colour_top, colour_bottom, ly / (h - 1))
            if rounded(lx - 2, ly - 2, w - 4, h - 4, 6) < 0.5:
                c = edge
            return c + (a,)
        return paint

    def star(lx, ly, w, h):
        cx, cy = (w - 1) / 2, (h - 1) / 2
        ang = math.atan2(ly - cy, lx - cx)
        rad = math.hypot(lx - cx, ly - cy)
        edge = (0.45 + 0.55 * abs(math.cos(2.5 * ang))) * (w / 2 - 1)
        glow = max(0.0, 1 - rad / (w / 2))
        a = max(min(1.0, edge - rad + 0.5), 0.0)
        core = mix((1.0, 0.78, 0.25), (1.0, 1.0, 0.9), glow)
        return core + (max(a, glow * glow * 0.6),)

    def panel(lx, ly, w, h):
        a = rounded(lx, ly, w, h, 20)
        inner = rounded(lx - 5, ly - 5, w - 10, h - 10, 16)
        c = (0.86, 0.72, 0.42) if inner < 0.5 else mix((0.16, 0.13, 0.22), (0.09, 0.07, 0.14), ly / (h - 1))
        return c + (a * 0.96,)

    def button(top, bottom):
        def paint(lx, ly, w, h):
            a = rounded(lx, ly, w, h, 12)
            c = mix(top, bottom, ly / (h - 1))
            if rounded(lx - 2, ly - 2, w - 4, h - 4, 10) < 0.5:
                c = (1.0, 0.93, 0.7)
            return c + (a,)
        return paint

    sprites = [
        (0, 0, 64, 18, bar((0.20, 0.18, 0.26), (0.10, 0.09, 0.14), (0.55, 0.48, 0.35))),
        (0, 20, 64, 18, bar((1.0, 0.86, 0.38), (0.93, 0.52, 0.12), (1.0, 0.95, 0.75))),
        (70, 0, 48, 48, star),
        (120, 0, 32, 32, star),
        (0, 64, 128, 96, panel),
        (130, 64, 90, 32, button((0.98, 0.72, 0.25), (0.85, 0.45, 0.10))),
        (130, 100, 90, 32, button((0.55, 0.62, 0.72), (0.32, 0.38, 0.48))),
    ]
    for sx, sy, w, h, paint in sprites:
        if sx <= x < sx + w and sy <= y < sy + h:
            return paint(x - sx, y - sy, w, h)
    return (0, 0, 0, 0)


def ellipse(px, py, cx, cy, rx, ry):
    return ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1


def triangle(px, py, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def home(x, y):
    px, py = x + 0.5, y + 0.5

    def tile(top, edge):
        def paint(lx, ly, w, h):
            d = abs(lx + 0.5 - w / 2) / (w / 2) + abs(ly + 0.5 - h / 2) / (h / 2)
            if d > 1:
                return (0, 0, 0, 0)
            c = mix(top, edge, max(0.0, (d - 0.85) / 0.15))
            return c + (min(1.0, (1 - d) * 40),)
        return paint

    def shadow(lx, ly, cx, cy, rx, ry):
        return ellipse(lx, ly, cx, cy, rx, ry)

    def cottage(lx, ly, w, h):
        lx, ly = lx + 0.5, ly + 0.5
        if triangle(lx, ly, (75, 8), (6, 78), (144, 78)):
            return ((0.55, 0.14, 0.10) if ly > 70 or lx < 14 or lx > 136 else mix((0.86, 0.26, 0.18), (0.70, 0.18, 0.12), lx / w)) + (1.0,)
        if 22 <= lx < 128 and 76 <= ly < 152:
            if 62 <= lx < 88 and 110 <= ly < 152:
                return (0.42, 0.26, 0.14, 1.0)
            if (34 <= lx < 54 or 96 <= lx < 116) and 92 <= ly < 112:
                return (0.55, 0.78, 0.95, 1.0) if not (abs(lx - 44) < 1 or abs(lx - 106) < 1 or abs(ly - 102) < 1) else (0.3, 0.2, 0.15, 1.0)
            return ((0.95, 0.88, 0.72) if lx < 75 else (0.82, 0.74, 0.60)) + (1.0,)
        if shadow(lx, ly, 75, 150, 72, 16):
            return (0.05, 0.08, 0.04, 0.45)
        return (0, 0, 0, 0)

    def tower(lx, ly, w, h):
        lx, ly = lx + 0.5, ly + 0.5
        if triangle(lx, ly, (70, 4), (22, 66), (118, 66)):
            return mix((0.35, 0.55, 0.95), (0.18, 0.30, 0.65), lx / w) + (1.0,)
        if 34 <= lx < 106 and 62 <= ly < 172:
            if 58 <= lx < 82 and 132 <= ly < 172:
                return (0.30, 0.20, 0.12, 1.0)
            if 60 <= lx < 80 and 84 <= ly < 110:
                return (1.0, 0.85, 0.45, 1.0)
            band = 0.04 if int(ly / 12) % 2 else 0.0
            return ((0.72 - band, 0.72 - band, 0.76 - band) if lx < 70 else (0.58 - band, 0.58 - band, 0.63 - band)) + (1.0,)
        if shadow(lx, ly, 70, 170, 62, 15):
            return (0.05, 0.08, 0.04, 0.45)
        return (0, 0, 0, 0)

    def unit(lx, ly, w, h):
        lx, ly = lx + 0.5, ly + 0.5
        if ellipse(lx, ly, 24, 18, 11, 11):
            return ((0.35, 0.20, 0.10) if ly < 13 else (1.0, 0.82, 0.66)) + (1.0,)
        if 13 <= lx < 35 and 29 <= ly < 54:
            return ((0.20, 0.62, 0.30) if lx < 24 else (0.15, 0.50, 0.25)) + (1.0,)
        if (15 <= lx < 22 or 26 <= lx < 33) and 54 <= ly < 66:
            return (0.25, 0.20, 0.35, 1.0)
        if ellipse(lx, ly, 24, 66, 16, 5):
            return (0.05, 0.08, 0.04, 0.5)
        return (0, 0, 0, 0)

    sprites = [
        (0, 0, 172, 100, tile((0.45, 0.72, 0.32), (0.30, 0.52, 0.22))),
        (0, 104, 172, 100, tile((0.40, 0.66, 0.29), (0.30, 0.52, 0.22))),
        (180, 0, 172, 100, tile((0.90, 0.80, 0.55), (0.70, 0.60, 0.38))),
        (180, 104, 150, 170, cottage),
        (360, 0, 140, 190, tower),
        (0, 210, 48, 72, unit),
    ]
    for sx, sy, w, h, paint in sprites:
        if sx <= x < sx + w and sy <= y < sy + h:
            return paint(x - sx, y - sy, w, h)
    return (0, 0, 0, 0)


def faces(x, y):
    """Three round faces: a smile, a grin and a wink."""
    kind, lx, ly = x // 32, x % 32 + 0.5, y + 0.5
    if not ellipse(lx, ly, 16, 16, 15, 15):
        return (0, 0, 0, 0)
    skin = mix((1.0, 0.9, 0.35), (0.95, 0.65, 0.15), ly / 32)
    ink = (0.35, 0.18, 0.08, 1.0)
    if ellipse(lx, ly, 16, 16, 15, 15) and not ellipse(lx, ly, 16, 16, 13.8, 13.8):
        return (0.7, 0.42, 0.1, 1.0)
    wink = kind == 2 and lx > 16
    if not wink and (ellipse(lx, ly, 11, 12, 2, 3) or ellipse(lx, ly, 21, 12, 2, 3)):
        return ink
    if wink and 18 <= lx < 25 and 11.5 <= ly < 13.5:
        return ink
    if kind == 1:
        if ellipse(lx, ly, 16, 19, 8, 7) and ly > 19:
            return (0.75, 0.15, 0.15, 1.0) if ly > 22 else (1.0, 1.0, 1.0, 1.0)
    else:
        d = math.hypot(lx - 16, ly - 15)
        if 8 <= d < 10 and ly > 19:
            return ink
    if kind != 1 and (ellipse(lx, ly, 8, 19, 2.5, 1.5) or ellipse(lx, ly, 24, 19, 2.5, 1.5)):
        return (1.0, 0.55, 0.45, 1.0)
    return skin + (1.0,)


def background(width, height):
    def paint(x, y):
        u, v = x / (width - 1), y / (height - 1)
        sky = mix((0.10, 0.12, 0.32), (0.93, 0.55, 0.42), v ** 1.6)
        # A low sun with a soft glow.
        d = math.hypot((u - 0.68) * width / height, v - 0.62)
        sky = mix(sky, (1.0, 0.86, 0.6), max(0.0, 1 - d / 0.35) ** 2)
        if d < 0.06:
            sky = (1.0, 0.93, 0.75)
        # Two ranges of hills.
        far = 0.70 + 0.05 * math.sin(u * 9.0 + 1.3) + 0.03 * math.sin(u * 23.0)
        near = 0.80 + 0.06 * math.sin(u * 5.0 + 0.4) + 0.02 * math.sin(u * 31.0 + 2.0)
        if v > near:
            sky = mix((0.13, 0.10, 0.18), (0.05, 0.04, 0.08), (v - near) / (1 - near + 1e-6))
        elif v > far:
            sky = mix((0.33, 0.22, 0.35), (0.22, 0.15, 0.26), (v - far) / (near - far + 1e-6))
        # A few stars in the upper sky.
        h = (x * 73856093 ^ y * 19349663) & 0xFFFF
        if v < 0.35 and h < 6:
            sky = mix(sky, (1, 1, 1), 0.8 * (1 - v / 0.35))
        return sky + (1.0,)
    return paint


def main(argv):
    if len(argv) > 1 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(argv) > 2:
        print("usage: scripts/make-demo-textures.py [OUT_FOLDER]", file=sys.stderr)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) > 1 else os.path.join(here, "..", "content", "demo", "builtin", "FristLoad", "Textures")
    home_out = argv[1] if len(argv) > 1 else os.path.join(here, "..", "content", "demo", "assets", "home")
    os.makedirs(out, exist_ok=True)
    os.makedirs(home_out, exist_ok=True)
    png(os.path.join(home_out, "home_page.png"), 512, 288, home)
    png(os.path.join(out, "fristload_atlas.png"), 256, 256, atlas)
    png(os.path.join(out, "loading_bg.png"), 640, 360, background(640, 360))
    png(os.path.join(out, "white.png"), 4, 4, lambda x, y: (1, 1, 1, 1))
    png(os.path.join(out, "chat_faces.png"), 96, 32, faces)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
