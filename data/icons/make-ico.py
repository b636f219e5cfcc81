#!/usr/bin/env python3
"""Packs the PNG sizes in hicolor/ into brindle.ico for the Windows programs.

An .ico file is a six-byte header (reserved 0, type 1, count) followed by one
16-byte directory entry per image (width, height, colours, reserved, planes,
bits per pixel, size, offset; 256 is written as 0) and then the images.
Since Windows Vista an image may be a whole PNG file, which keeps this
script to byte packing. Run it after render-pngs.sh.
"""
import os
import struct

SIZES = (16, 24, 32, 48, 64, 256)

here = os.path.dirname(os.path.abspath(__file__))
images = []
for size in SIZES:
    with open(os.path.join(here, "hicolor", f"{size}x{size}", "apps", "brindle.png"), "rb") as f:
        images.append((size, f.read()))

header = struct.pack("<HHH", 0, 1, len(images))
offset = len(header) + 16 * len(images)
directory = b""
for size, data in images:
    side = 0 if size == 256 else size
    directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
    offset += len(data)

with open(os.path.join(here, "brindle.ico"), "wb") as f:
    f.write(header + directory + b"".join(data for _, data in images))
