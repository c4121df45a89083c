#!/usr/bin/python3
"""Writes the PCX benchmark's pictures as the tools people use write them:
our own drawings, 320x200 in 256 colours, saved by Pillow and converted by
ImageMagick.

    plasma   the palette example's picture (Pillow's file, examples/assets):
             bands a few pixels wide, so mostly runs of 2 to 6
    paint    flat shapes as a paint program draws them: runs of 63
    photo    a shaded scene with grain in true colour, cut to 256 colours
             with dithering as a photo is: mostly literals and runs of one

Each is written once by Pillow and once by ImageMagick, as
pillow_NAME.pcx and imagemagick_NAME.pcx.

    pcx_pictures.py PLASMA_PCX OUT_DIR
"""
import math
import os
import random
import subprocess
import sys

from PIL import Image, ImageDraw

CONVERT = "/usr/bin/convert"  # ImageMagick itself
W, H = 320, 200


def paint():
    """Sky bands, hills, a house and a sun in 16 colours of a 256 palette."""
    image = Image.new("P", (W, H), 0)
    palette = []
    for i in range(256):
        palette += [(i * 53) % 256, (i * 29 + 40) % 256, (i * 97 + 7) % 256]
    image.putpalette(palette)
    d = ImageDraw.Draw(image)
    for band in range(10):
        d.rectangle([0, band * 12, W - 1, band * 12 + 11], fill=200 + band)
    d.ellipse([240, 14, 290, 64], fill=220)
    d.polygon([(0, 150), (90, 96), (180, 140), (260, 104), (319, 130), (319, 199), (0, 199)], fill=32)
    d.rectangle([0, 170, W - 1, H - 1], fill=33)
    d.rectangle([60, 110, 150, 168], fill=192)
    d.polygon([(52, 112), (105, 76), (158, 112)], fill=7)
    d.rectangle([95, 136, 115, 168], fill=4)
    d.rectangle([70, 120, 86, 132], fill=230)
    d.rectangle([124, 120, 140, 132], fill=230)
    d.line([(0, 185), (319, 178)], fill=250, width=3)
    return image


def photo():
    """A true-colour scene: lit spheres over a shaded floor, with film grain."""
    rnd = random.Random(1994)
    image = Image.new("RGB", (W, H))
    px = image.load()
    spheres = [(90, 90, 60, (230, 80, 40)), (210, 110, 70, (60, 140, 220)), (280, 50, 30, (240, 220, 90))]
    for y in range(H):
        for x in range(W):
            r = 40 + y * 0.6
            g = 60 + y * 0.5 + 20 * math.sin(x / 17.0)
            b = 90 + x * 0.2
            for cx, cy, radius, (sr, sg, sb) in spheres:
                dx, dy = (x - cx) / radius, (y - cy) / radius
                if dx * dx + dy * dy < 1:
                    light = 0.3 + 0.7 * max(0.0, math.sqrt(1 - dx * dx - dy * dy) * 0.8 - dx * 0.3 - dy * 0.3)
                    r, g, b = sr * light, sg * light, sb * light
            grain = rnd.gauss(0, 9)
            px[x, y] = tuple(max(0, min(255, int(c + grain))) for c in (r, g, b))
    return image


def save_with_imagemagick(image, path):
    png = path + ".png"
    image.save(png)
    subprocess.run([CONVERT, png, "-dither", "FloydSteinberg", "-colors", "256", "-type", "Palette",
                    "PCX:" + path], check=True)
    os.remove(png)


def write_pictures(plasma_pcx, out):
    """Writes the six pictures into `out`; returns their paths."""
    os.makedirs(out, exist_ok=True)
    paths = []
    with Image.open(plasma_pcx) as plasma:
        plasma.load()
        pictures = {"plasma": plasma.copy(), "paint": paint(), "photo": photo()}
    for name, image in pictures.items():
        # Pillow writes a palette image as it is; a true-colour one is cut
        # to 256 colours first, dithered, as Pillow's own convert does it.
        pillow = image if image.mode == "P" else image.convert("P", palette=Image.ADAPTIVE, colors=256,
                                                               dither=Image.FLOYDSTEINBERG)
        paths.append(os.path.join(out, f"pillow_{name}.pcx"))
        pillow.save(paths[-1], "PCX")
        paths.append(os.path.join(out, f"imagemagick_{name}.pcx"))
        save_with_imagemagick(image, paths[-1])
    return paths


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: pcx_pictures.py PLASMA_PCX OUT_DIR")
    write_pictures(sys.argv[1], sys.argv[2])
