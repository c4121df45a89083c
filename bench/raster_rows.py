#!/usr/bin/python3
# Compares two exact-rate GIFs of the same raster program, one made on the
# real clock and one on the virtual clock: how many of the real clock's
# refreshes show every row as the virtual clock's refresh of the same frame
# does. A refresh the real clock lost shifts the frames after it, so each
# real frame is matched with the virtual frame nearest the one expected
# (within three either way) that shows the most rows alike.
#   bench/raster_rows.py REAL.gif VIRTUAL.gif
import sys

from PIL import Image


def rows_of(path):
    im = Image.open(path)
    frames = []
    n = 0
    while True:
        try:
            im.seek(n)
        except EOFError:
            break
        rgb = im.convert("RGB")
        w = rgb.width
        data = rgb.tobytes()
        frames.append([data[y * w * 3:(y + 1) * w * 3] for y in range(rgb.height)])
        n += 1
    return frames


real, virtual = rows_of(sys.argv[1]), rows_of(sys.argv[2])
if not real or not virtual:
    print("raster rows: no frames")
    sys.exit(1)
alike = wrong_rows = 0
offset = 0
for i, frame in enumerate(real):
    best = None
    for d in range(-3, 4):
        j = i + offset + d
        if 0 <= j < len(virtual):
            same = sum(a == b for a, b in zip(frame, virtual[j]))
            if best is None or same > best[0]:
                best = (same, d)
    if best is None:
        break
    offset += best[1]
    rows = len(frame)
    wrong_rows += rows - best[0]
    alike += best[0] == rows
n = len(real)
print("raster rows: %d of %d refreshes with every row as on the virtual clock (%.1f%%; goal 99%%), %.2f rows wrong "
      "a refresh on average, %d frames on the virtual clock" % (alike, n, 100.0 * alike / n, wrong_rows / n, len(virtual)))
