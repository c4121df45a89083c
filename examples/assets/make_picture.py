#!/usr/bin/env python3
"""Draws the palette example's picture and saves it as a 256-colour PCX with
Pillow: a plasma whose colour indices run round a rainbow palette, so that
rotating the palette makes the colours flow round the whole picture.
    make_picture.py OUT.pcx"""
import colorsys
import math
import sys

from PIL import Image

W, H = 320, 200
img = Image.new("P", (W, H), 0)
palette = []
for i in range(256):
    r, g, b = colorsys.hsv_to_rgb(i / 256.0, 0.85, 1.0)
    palette += [int(r * 255), int(g * 255), int(b * 255)]
img.putpalette(palette)

px = img.load()
for y in range(H):
    for x in range(W):
        v = (math.sin(x / 23.0) + math.sin(y / 13.0) + math.sin((x + y) / 29.0)
             + math.sin(math.hypot(x - 160, y - 100) / 11.0))
        px[x, y] = 4 * int((v + 4) / 8 * 63.999)   # bands of 4 entries: smoother cycling, longer runs
img.save(sys.argv[1], format="PCX")
