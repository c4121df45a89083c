#!/usr/bin/python3
"""Writes the PCX fuzzer's seed corpus into the directory given: small
standard pictures, padded lines, windows that wrap or overrun a screen, and
files cut short in each part.

    make_seeds.py DIRECTORY
"""
import os
import struct
import sys


def header(xmin, ymin, xmax, ymax, bytes_per_line):
    h = bytearray(128)
    h[0:4] = bytes([10, 5, 1, 8])
    struct.pack_into("<hhhhhh", h, 4, xmin, ymin, xmax, ymax, 320, 200)
    h[65] = 1
    struct.pack_into("<hh", h, 66, bytes_per_line, 1)
    return bytes(h)


def encode_line(line):
    out = bytearray()
    i = 0
    while i < len(line):
        run = 1
        while i + run < len(line) and run < 63 and line[i + run] == line[i]:
            run += 1
        if run > 1 or line[i] >= 0xC0:
            out.append(0xC0 | run)
        out.append(line[i])
        i += run
    return bytes(out)


def picture(width, height, pixel, bytes_per_line=None):
    if bytes_per_line is None:
        bytes_per_line = width + width % 2
    body = bytearray()
    for y in range(height):
        line = bytes(pixel(x, y) for x in range(width)) + bytes(bytes_per_line - width)
        body += encode_line(line)
    palette = bytes((i * 7 + 3) % 256 for i in range(768))
    return header(0, 0, width - 1, height - 1, bytes_per_line) + bytes(body) + b"\x0c" + palette


def seeds():
    small = picture(4, 2, lambda x, y: 0xC0 + x + y)
    screen = picture(320, 200, lambda x, y: y if x < 200 else 0xC5)
    yield "small", small
    yield "screen", screen
    yield "sprite", picture(18, 18, lambda x, y: (x * y) % 256)
    # Single pixels of 0xC0 and above among literals and short runs, as a
    # drawn picture has them: rows of run bytes and values of every length.
    yield "mixed_codes", picture(64, 48, lambda x, y: (x * 37 + y * 11) % 256 if (x + y) % 5 else 0xC3)
    yield "odd_width_padded", picture(7, 3, lambda x, y: x + 16 * y)
    yield "padded_by_three", picture(5, 2, lambda x, y: 0xF0 + x, bytes_per_line=8)
    yield "hostile_window", header(0, 0, 255, 254, 256) + b"\xff\x11" * 1037 + b"\x0c" + bytes(768)
    yield "window_wraps_to_zero", header(0, 0, 255, 255, 256) + b"\x0c" + bytes(768)
    yield "negative_window", header(5, 5, 0, 0, -3) + b"\xc3\x01" * 10
    yield "cut_in_header", small[:40]
    yield "cut_in_pixels", screen[:600]
    yield "cut_in_palette", small[:-300]
    yield "two_pictures", small + small
    yield "empty", b""


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_seeds.py DIRECTORY")
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(sys.argv[1], "seed_" + name), "wb") as f:
            f.write(data)


main()
