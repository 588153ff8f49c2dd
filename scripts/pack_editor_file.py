#!/usr/bin/env python3
"""Packs an editor file (JSON) into our binary container (docs/formats/editor.md).

Usage: pack_editor_file.py <in.json> <out>
"""

import struct
import sys
import zlib


def pack(json_bytes):
    header = b"VNKB" + struct.pack("<III", 1, len(json_bytes), zlib.crc32(json_bytes) & 0xFFFFFFFF)
    return header + zlib.compress(json_bytes, 9)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], "rb") as f:
        data = f.read()
    with open(argv[2], "wb") as f:
        f.write(pack(data))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
