#!/usr/bin/env python3
"""Writes the particle fixtures beside this script: a 2 x 2 PNG dot, a
description naming it, and one carrying the same PNG embedded as base64 of
zlib data; a green 4 x 4 PNG with two descriptions in the particle tools'
key set (naming it, and embedding it as base64 of gzip data), a plist
with no particle keys, and two small files, one per key set, that ask for
far more particles, rate and life than a system may have. Run it again after changing it; its output is
committed."""

import base64
import gzip
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def plist(entries):
    def value(v):
        if isinstance(v, bool):
            return "<true/>" if v else "<false/>"
        if isinstance(v, int):
            return "<integer>%d</integer>" % v
        if isinstance(v, float):
            return "<real>%g</real>" % v
        if isinstance(v, dict):
            return "<dict>" + "".join("<key>%s</key>%s" % (k, value(x)) for k, x in v.items()) + "</dict>"
        return "<string>%s</string>" % v
    body = "\n".join("    <key>%s</key>%s" % (k, value(v)) for k, v in entries.items())
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n%s\n</dict>\n</plist>\n' % body)


# Opaque white, red, green, blue.
DOT = png(2, 2, [[255, 255, 255, 255, 255, 0, 0, 255], [0, 255, 0, 255, 0, 0, 255, 255]])

DESCRIPTION = {
    "totalParticles": 40,
    "duration": 2.0,
    "emissionRate": 20.0,
    "emitterMode": 0,
    "positionType": 1,
    "life": 1.5,
    "lifeVar": 0.5,
    "angle": 90.0,
    "angleVar": 10.0,
    "startSize": 8.0,
    "startSizeVar": 2.0,
    "endSize": -1.0,
    "startSpin": 0.0,
    "endSpin": 180.0,
    "startColor": {"r": 1.0, "g": 0.5, "b": 0.25, "a": 1.0},
    "startColorVar": {"r": 0.0, "g": 0.0, "b": 0.0, "a": 0.0},
    "endColor": {"r": 0.0, "g": 0.0, "b": 0.0, "a": 0.0},
    "sourcePosition": {"x": 3.0, "y": 4.0},
    "posVar": {"x": 5.0, "y": 0.0},
    "gravity": {"x": 0.0, "y": -30.0},
    "speed": 60.0,
    "speedVar": 5.0,
    "radialAccel": 1.5,
    "tangentialAccel": -2.5,
    "rotationIsDir": True,
    "blendFunc": {"src": 770, "dst": 1},
    "texture": "dot.png",
}

with open(os.path.join(HERE, "dot.png"), "wb") as f:
    f.write(DOT)
with open(os.path.join(HERE, "fountain.plist"), "w") as f:
    f.write(plist(DESCRIPTION))
embedded = dict(DESCRIPTION)
embedded["texture"] = "embedded-dot"
embedded["textureData"] = base64.b64encode(zlib.compress(DOT)).decode("ascii")
embedded["emitterMode"] = 1
embedded["startRadius"] = 10.0
embedded["endRadius"] = 30.0
embedded["rotatePerSecond"] = 45.0
with open(os.path.join(HERE, "spiral.plist"), "w") as f:
    f.write(plist(embedded))
broken = dict(embedded)
broken["texture"] = "broken-dot"
broken["textureData"] = "not base64 at all!"
with open(os.path.join(HERE, "broken-texture.plist"), "w") as f:
    f.write(plist(broken))


# The key set particle authoring tools export: flat keys, colours split
# into channels, the texture by file name or as base64 of gzip data.
GREEN = png(4, 4, [[0, 255, 0, 255] * 4] * 4)
TOOL = {
    "maxParticles": 20,
    "duration": -1.0,
    "particleLifespan": 5.0,
    "particleLifespanVariance": 0.0,
    "angle": 90.0,
    "angleVariance": 12.0,
    "speed": 0.0,
    "speedVariance": 0.0,
    "gravityx": 0.0,
    "gravityy": -10.0,
    "sourcePositionx": 32.0,
    "sourcePositiony": 32.0,
    "sourcePositionVariancex": 0.0,
    "sourcePositionVariancey": 0.0,
    "startParticleSize": 16.0,
    "startParticleSizeVariance": 0.0,
    "finishParticleSize": 16.0,
    "finishParticleSizeVariance": 0.0,
    "rotationStart": 0.0,
    "rotationStartVariance": 0.0,
    "rotationEnd": 0.0,
    "rotationEndVariance": 0.0,
    "emitterType": 0,
    "radialAcceleration": 0.0,
    "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0,
    "tangentialAccelVariance": 0.0,
    "blendFuncSource": 770,
    "blendFuncDestination": 771,
    "configName": "green",
    "yCoordFlipped": 1,
    "textureFileName": "green.png",
}
for prefix in ("startColor", "finishColor"):
    for channel in ("Red", "Green", "Blue", "Alpha"):
        TOOL[prefix + channel] = 1.0
        TOOL[prefix + "Variance" + channel] = 0.0
TOOL["startColorVarianceBlue"] = 0.0
with open(os.path.join(HERE, "green.png"), "wb") as f:
    f.write(GREEN)
with open(os.path.join(HERE, "tool-keys.plist"), "w") as f:
    f.write(plist(TOOL))
# Radius mode at radius 0 keeps the particles on the emitter; the texture
# travels inside the file.
orbit = dict(TOOL)
orbit.update({"emitterType": 1, "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0,
              "minRadiusVariance": 0.0, "rotatePerSecond": 45.0, "rotatePerSecondVariance": 5.0,
              "textureFileName": "embedded-green.png",
              "textureImageData": base64.b64encode(gzip.compress(GREEN, mtime=0)).decode("ascii")})
with open(os.path.join(HERE, "tool-keys-embedded.plist"), "w") as f:
    f.write(plist(orbit))
with open(os.path.join(HERE, "no-particle-keys.plist"), "w") as f:
    f.write(plist({"name": "not a particle system", "frames": 3}))


# Far over the caps: a pool of 2e9, a rate of 1e9 (1e8), lives of 1e6 s.
with open(os.path.join(HERE, "over-cap-tool-keys.plist"), "w") as f:
    f.write(plist({"maxParticles": 2000000000, "emissionRate": 1e9, "particleLifespan": 1e6,
                   "particleLifespanVariance": 1e6, "startParticleSize": 4.0}))
with open(os.path.join(HERE, "over-cap-own-keys.plist"), "w") as f:
    f.write(plist({"totalParticles": 2000000000, "emissionRate": 1e8, "life": 1e6, "startSize": 4.0}))
