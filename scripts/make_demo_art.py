#!/usr/bin/env python3
"""Draws the demo's card art as PNG files (standard library only).

    python3 scripts/make_demo_art.py examples/demo/res

card_back.png: a blue back with a lattice; card_<suit>.png: a white face
with the suit drawn large (the rank is a label the game puts on it);
button.png: a gold button. Everything is drawn from simple shapes here.
"""
import math
import os
import struct
import sys
import zlib

W, H = 96, 136
RADIUS = 10


def png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


def inside_rounded(x, y, width, height, radius):
    cx = min(max(x, radius), width - 1 - radius)
    cy = min(max(y, radius), height - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def canvas(width, height, fill):
    pixels = [0] * (width * height * 4)
    for y in range(height):
        for x in range(width):
            if inside_rounded(x, y, width, height, RADIUS):
                colour = fill(x, y)
                pixels[(y * width + x) * 4:(y * width + x) * 4 + 4] = colour
    return pixels


def border(x, y, width, height, colour, inner):
    edge = not inside_rounded(x - 2, y - 2, width - 4, height - 4, RADIUS - 2) if 2 <= x < width - 2 and 2 <= y < height - 2 else True
    return colour if edge else inner


def back(x, y):
    lattice = ((x + y) // 8) % 2 == 0 and ((x - y) // 8) % 2 == 0
    inner = (40, 70, 170, 255) if lattice else (30, 50, 130, 255)
    return border(x, y, W, H, (240, 240, 240, 255), inner)


def suit_shape(suit, u, v):
    """u, v in -1..1 around the suit's centre (v downwards)."""
    if suit == "diamonds":
        return abs(u) / 0.7 + abs(v) <= 1.0
    if suit == "hearts":
        lobes = min((u + 0.38) ** 2 + (v + 0.3) ** 2, (u - 0.38) ** 2 + (v + 0.3) ** 2) <= 0.17
        point = v >= -0.3 and abs(u) <= 0.78 * (1.0 - (v + 0.3) / 1.25)
        return lobes or point
    if suit == "spades":
        lobes = min((u + 0.36) ** 2 + (v - 0.15) ** 2, (u - 0.36) ** 2 + (v - 0.15) ** 2) <= 0.16
        point = v <= 0.15 and abs(u) <= 0.76 * (v + 0.95) / 1.1
        stem = 0.1 <= v <= 0.95 and abs(u) <= 0.08 + 0.25 * max(0.0, v - 0.6)
        return lobes or point or stem
    # clubs
    leaves = min(u ** 2 + (v + 0.45) ** 2, (u + 0.42) ** 2 + (v - 0.05) ** 2, (u - 0.42) ** 2 + (v - 0.05) ** 2) <= 0.12
    stem = -0.1 <= v <= 0.95 and abs(u) <= 0.08 + 0.25 * max(0.0, v - 0.6)
    return leaves or stem


def face(suit):
    red = suit in ("hearts", "diamonds")
    ink = (200, 30, 40, 255) if red else (25, 25, 30, 255)

    def fill(x, y):
        u = (x - W / 2) / 30.0
        v = (y - H / 2 - 8) / 30.0
        inner = ink if suit_shape(suit, u, v) else (250, 248, 240, 255)
        return border(x, y, W, H, (120, 120, 120, 255), inner)

    return fill


def button(width, height):
    def fill(x, y):
        shade = int(40 * (y / height))
        inner = (235 - shade, 180 - shade, 40, 255)
        return border(x, y, width, height, (120, 80, 10, 255), inner)
    return fill


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "examples/demo/res"
    os.makedirs(folder, exist_ok=True)
    png(os.path.join(folder, "card_back.png"), W, H, canvas(W, H, back))
    for suit in ("spades", "hearts", "diamonds", "clubs"):
        png(os.path.join(folder, "card_%s.png" % suit), W, H, canvas(W, H, face(suit)))
    png(os.path.join(folder, "button.png"), 200, 64, canvas(200, 64, button(200, 64)))


if __name__ == "__main__":
    main()
