#!/usr/bin/env python3
"""Writes the tile-map fixtures beside this script: a tileset image, TMX
maps of each orientation and tile-data encoding, an external tileset, maps
that must be refused, and TGA maps for TileMapAtlas. Run it again after
changing it; its output is committed."""

import base64
import gzip
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(os.path.join(HERE, name), mode) as f:
        f.write(data)


def png(width, height, pixel):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


# A 16 x 8 tileset of 4 x 4 tiles, numbered left to right, top to bottom:
# tile n (GID n + 1) is filled with red = 30 * (n + 1), green = 255, blue = 0.
TILE_COLOURS = [(30 * (n + 1), 255, 0, 255) for n in range(8)]
write("tiles.png", png(16, 8, lambda x, y: TILE_COLOURS[(y // 4) * 4 + x // 4]))

H, V, D = 0x80000000, 0x40000000, 0x20000000
# 3 x 2 tiles, top row first. 99 lies outside the tileset's 8 tiles.
GIDS = [1, 2, 3 | H,
        0, 5 | V, 99]

TILESET = ('<tileset firstgid="1" name="tiles" tilewidth="4" tileheight="4">\n'
           '  <image source="tiles.png" width="16" height="8"/>\n'
           '  <tile id="1"><properties><property name="solid" value="yes"/></properties></tile>\n'
           '  <tile id="4"><properties><property name="kind" value="water"/></properties></tile>\n'
           '</tileset>\n')

OBJECTS = ('<objectgroup name="things" offsetx="1" offsety="0">\n'
           '  <properties><property name="layer" value="objects"/></properties>\n'
           '  <object name="door" type="exit" x="4" y="2" width="4" height="2">\n'
           '    <properties><property name="target" value="cellar"/></properties>\n'
           '  </object>\n'
           '  <object name="fence" x="0" y="8"><polyline points="0,0 4,0 4,-4"/></object>\n'
           '</objectgroup>\n')


def layer_data(encoding):
    raw = b"".join(struct.pack("<I", g) for g in GIDS)
    if encoding == "xml":
        return "<data>\n" + "".join('  <tile gid="%d"/>\n' % g for g in GIDS) + "</data>"
    if encoding == "csv":
        return '<data encoding="csv">\n%d,%d,%d,\n%d,%d,%d\n</data>' % tuple(GIDS)
    if encoding == "base64":
        return '<data encoding="base64">\n  %s\n</data>' % base64.b64encode(raw).decode()
    if encoding == "zlib":
        return '<data encoding="base64" compression="zlib">%s</data>' % base64.b64encode(zlib.compress(raw)).decode()
    if encoding == "gzip":
        return '<data encoding="base64" compression="gzip">%s</data>' % base64.b64encode(gzip.compress(raw, mtime=0)).decode()
    raise ValueError(encoding)


def tmx(orientation="orthogonal", tilewidth=4, tileheight=4, tileset=TILESET, data=None, extra_layer=""):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.0" orientation="%s" width="3" height="2" tilewidth="%d" tileheight="%d">\n'
            '<properties><property name="title" value="test map"/><property name="level" value="3"/></properties>\n'
            '%s'
            '<layer name="ground" width="3" height="2" opacity="0.5">\n'
            '<properties><property name="depth" value="1"/></properties>\n'
            '%s\n'
            '</layer>\n'
            '%s%s'
            '</map>\n') % (orientation, tilewidth, tileheight, tileset, data or layer_data("xml"), extra_layer, OBJECTS)


for encoding in ["xml", "csv", "base64", "zlib", "gzip"]:
    write("ortho-%s.tmx" % encoding, tmx(data=layer_data(encoding)))
write("iso.tmx", tmx(orientation="isometric", tilewidth=8, tileheight=4))
write("hex.tmx", tmx(orientation="hexagonal", tilewidth=8, tileheight=6))

# The tileset in its own file, in a folder of its own with its image.
write("sets/outside.tsx", '<?xml version="1.0"?>\n' + TILESET.replace('firstgid="1" ', ''))
write("sets/tiles.png", png(16, 8, lambda x, y: TILE_COLOURS[(y // 4) * 4 + x // 4]))
write("external.tmx", tmx(tileset='<tileset firstgid="1" source="sets/outside.tsx"/>\n'))

# Maps to refuse.
short = base64.b64encode(b"".join(struct.pack("<I", g) for g in GIDS[:5])).decode()
write("bad-short-base64.tmx", tmx(data='<data encoding="base64">%s</data>' % short))
broken_zlib = base64.b64encode(zlib.compress(b"\x01\x00\x00\x00" * 6)[:-6]).decode()
write("bad-truncated-zlib.tmx", tmx(data='<data encoding="base64" compression="zlib">%s</data>' % broken_zlib))
big_zlib = base64.b64encode(zlib.compress(b"\x01\x00\x00\x00" * 10000)).decode()
write("bad-large-zlib.tmx", tmx(data='<data encoding="base64" compression="zlib">%s</data>' % big_zlib))
write("bad-csv-count.tmx", tmx(data='<data encoding="csv">1,2,3,4,5,6,7</data>'))
write("bad-orientation.tmx", tmx(orientation="spherical"))
write("bad-xml.tmx", tmx()[:200])
write("bad-tileset.tmx", tmx(tileset='<tileset firstgid="1" source="sets/missing.tsx"/>\n'))


def tga(width, height, pixels, bits=24, rle=False, top_origin=False):
    """pixels: rows bottom first, each (r, g, b[, a])."""
    rows = list(reversed(pixels)) if top_origin else pixels
    flat = [p for row in rows for p in row]
    def packed(p):
        return bytes([p[2], p[1], p[0]] + ([p[3] if len(p) > 3 else 255] if bits == 32 else []))
    if rle:
        body = b""
        i = 0
        while i < len(flat):
            run = 1
            while i + run < len(flat) and flat[i + run] == flat[i] and run < 128:
                run += 1
            if run > 1:
                body += bytes([0x80 | (run - 1)]) + packed(flat[i])
                i += run
            else:
                body += bytes([0]) + packed(flat[i])
                i += 1
    else:
        body = b"".join(packed(p) for p in flat)
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10 if rle else 2, 0, 0, 0, 0, 0, width, height, bits,
                         (0x20 if top_origin else 0) | (8 if bits == 32 else 0))
    return header + body


# 3 x 2 tiles, bottom row first: red is the tile number (0: none).
ATLAS = [[(1, 10, 20), (0, 0, 0), (2, 11, 21)],
         [(3, 12, 22), (3, 12, 22), (3, 12, 22)]]
write("map.tga", tga(3, 2, ATLAS))
write("map-rle32.tga", tga(3, 2, ATLAS, bits=32, rle=True, top_origin=True))
write("bad-truncated.tga", tga(3, 2, ATLAS)[:-4])
write("bad-rle-overrun.tga", tga(3, 2, ATLAS, rle=True)[:18] + bytes([0x80 | 9, 1, 2, 3]))
write("bad-16bit.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 1, 1, 16, 0) + b"\x00\x00")
