#!/usr/bin/python3
# Reads an animated GIF or PNG with Pillow and writes what a viewer shows:
# for each frame a line "frame DURATION_MS ASPECT_X ASPECT_Y" and then the
# picture as width*height*3 bytes of RGB. The first line is "size W H".
import sys

from PIL import Image

im = Image.open(sys.argv[1])
out = sys.stdout.buffer
out.write(b"size %d %d %s\n" % (im.width, im.height, im.format.encode()))
aspect = im.info.get("aspect", (0, 0))
n = 0
while True:
    try:
        im.seek(n)
    except EOFError:
        break
    duration = im.info.get("duration", 0)
    out.write(b"frame %r %d %d\n" % (float(duration), aspect[0], aspect[1]))
    out.write(im.convert("RGB").tobytes())
    n += 1
