#!/usr/bin/python3
"""Our PCX decoder against pictures that other programs write and read.

ImageMagick and Pillow each write 256-colour PCX files of several shapes: a
full 320x200 screen with long runs and many pixels of 0xC0 and above (stored
as runs of one), an 18x18 sprite, a narrower picture and one of odd width
(whose lines Pillow pads to an even length and ImageMagick does not). The
library's loader (through the pcx_dump helper) must give the very pixels and
palette, divided by 4, that Pillow's reader gives, and for every pixel the
colour ImageMagick's own reader gives.

The PCX benchmark's pictures are checked the same way: the palette
example's picture as Pillow wrote it (bands of runs of 2 to 6), and Pillow's
and ImageMagick's files of it, of a paint program's flat shapes (runs of
63) and of a dithered photo (literals, runs of one and of two).

    pcx_interop_test.py PATH_TO_PCX_DUMP
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(TOP, "bench", "INCLUDE"))
import pcx_pictures  # noqa: E402  (the benchmark's pictures)

PLASMA = os.path.join(TOP, "examples", "assets", "picture.pcx")
CONVERT = "/usr/bin/convert"  # ImageMagick itself, not a stand-in elsewhere on PATH
DUMP = None


def source_picture(width, height, seed):
    """A palette image: per row a long run of one colour of 0xC0 and above,
    then a gradient, then noise; a palette of 256 different colours."""
    rnd = random.Random(seed)
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            if x < width * 2 // 5:
                pixels.append(0xC0 + (y // 3) % 64)
            elif x < width * 3 // 4:
                pixels.append((x + 3 * y) % 256)
            else:
                pixels.append(rnd.randrange(256))
    palette = []
    for i in range(256):
        palette += [(i * 37 + 1) % 256, (i * 91 + 5) % 256, 255 - i]
    image = Image.frombytes("P", (width, height), bytes(pixels))
    image.putpalette(palette)
    return image


def write_with_pillow(image, path):
    image.save(path, "PCX")


def write_with_imagemagick(image, path):
    png = path + ".png"
    image.save(png)
    subprocess.run([CONVERT, png, "-type", "Palette", "PCX:" + path], check=True)


def our_decoding(path, mode, pixel_count):
    out = path + "." + mode + ".dump"
    subprocess.run([DUMP, mode, path, out], check=True)
    with open(out, "rb") as f:
        data = f.read()
    if len(data) != pixel_count + 768:
        raise AssertionError(f"{mode} dump of {path}: {len(data)} bytes, not {pixel_count} + 768")
    return data[:pixel_count], data[pixel_count:]


def imagemagick_colours(path):
    return subprocess.run([CONVERT, path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout


WRITERS = {"pillow": write_with_pillow, "imagemagick": write_with_imagemagick}
SHAPES = [  # name, width, height
    ("screen", 320, 200),
    ("sprite", 18, 18),
    ("narrow", 100, 60),
    ("odd_width", 319, 200),
]


class PcxInterop(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def check_file(self, path, mode, width, height):
        with Image.open(path) as theirs:
            self.assertEqual((theirs.mode, theirs.size), ("P", (width, height)), "a 256-colour picture")
            their_pixels = theirs.tobytes()
            their_palette = bytes(theirs.getpalette()[:768])
        self.assertEqual(len(their_palette), 768)
        pixels, palette = our_decoding(path, mode, width * height)

        if pixels != their_pixels:
            i = next(i for i, (a, b) in enumerate(zip(pixels, their_pixels)) if a != b)
            self.fail(f"pixel {i % width},{i // width}: ours {pixels[i]}, Pillow's {their_pixels[i]}")
        self.assertEqual(palette, bytes(c // 4 for c in their_palette), "palette as Pillow reads it, / 4")
        colours = imagemagick_colours(path)
        self.assertEqual(len(colours), 3 * width * height)
        for i, index in enumerate(pixels):
            ours = palette[3 * index:3 * index + 3]
            theirs = bytes(c // 4 for c in colours[3 * i:3 * i + 3])
            if ours != theirs:
                self.fail(f"pixel {i % width},{i // width}: ours {list(ours)}, ImageMagick's {list(theirs)} / 4")
        return pixels

    def test_pictures_written_by_other_programs(self):
        for writer_name, write in WRITERS.items():
            for seed, (shape, width, height) in enumerate(SHAPES):
                with self.subTest(writer=writer_name, shape=shape):
                    source = source_picture(width, height, seed)
                    path = os.path.join(self.dir.name, f"{writer_name}_{shape}.pcx")
                    write(source, path)
                    with open(path, "rb") as f:
                        header = f.read(128)
                    self.assertEqual((header[3], header[65]), (8, 1), "8 bits, one plane")
                    if writer_name == "pillow" and width % 2:
                        line = int.from_bytes(header[66:68], "little")
                        self.assertEqual(line, width + 1, "Pillow pads odd lines: the case of padded lines")
                    pixels = self.check_file(path, "picture", width, height)
                    high = sum(1 for p in pixels if p >= 0xC0)
                    self.assertGreater(high, len(pixels) // 3, "many pixels that must be stored as runs")
                    if (width, height) == (18, 18):
                        self.assertEqual(self.check_file(path, "sprite", width, height), pixels)

    def test_pictures_the_benchmark_decodes(self):
        plasma = os.path.join(self.dir.name, "picture.pcx")   # its dumps beside it, not in the sources
        shutil.copyfile(PLASMA, plasma)
        paths = [plasma] + pcx_pictures.write_pictures(PLASMA, self.dir.name)
        runs_of_a_few = 0
        for path in paths:
            with self.subTest(picture=os.path.basename(path)):
                with open(path, "rb") as f:
                    data = f.read()
                self.assertEqual((data[3], data[65]), (8, 1), "8 bits, one plane")
                self.check_file(path, "picture", 320, 200)
                runs_of_a_few += sum(1 for i in range(128, len(data) - 769) if 0xC2 <= data[i] <= 0xC6)
        # Counted loosely (a pixel of 0xC2..0xC6 counts too): the files are
        # made mostly of such runs, the case this test is for.
        self.assertGreater(runs_of_a_few, 40000, "runs of 2 to 6 in the pictures")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: pcx_interop_test.py PATH_TO_PCX_DUMP")
    DUMP = sys.argv.pop(1)
    unittest.main()
