#!/usr/bin/env python3
"""A raster program's page on the real clock shows the rows the virtual clock
shows, in Debian's chromium headless.

  page_real_clock_rows.py NATIVE_PROGRAM PAGE.html REFRESHES

The native build records REFRESHES refreshes on the virtual clock (a GIF, a
frame per changed refresh), enough for every picture the program makes;
the page runs on the real clock, where the browser's clock steps by 100 us,
three lines of the beam. Each picture read from its canvas, a few times
over a second and a half, must be one of the recording's, pixel for pixel:
every line's palette change landed on its own row."""
import base64
import os
import sys
import tempfile
import time

from PIL import Image, ImageSequence

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, BrowserError  # noqa: E402
from page_matches_native import native_recording  # noqa: E402

READ_PICTURE = """(() => {
  const c = document.getElementById('vga-canvas');
  const w = %d, h = %d, d = c.getContext('2d').getImageData(w / 40, h / 25, w, h).data;
  let s = '';
  for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
  return { width: c.width, height: c.height, rgb: btoa(s) };
})()"""


def main():
    program, page, refreshes = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if not os.path.exists(page):
        sys.exit("no page at %s (scripts/web builds the pages)" % page)
    with tempfile.TemporaryDirectory() as tmp:
        gif = os.path.join(tmp, "run.gif")
        native_recording(program, refreshes, gif)
        with Image.open(gif) as im:
            width, height = im.size
            native = {frame.convert("RGB").tobytes() for frame in ImageSequence.Iterator(im)}
    failures = []
    try:
        with Browser() as b:
            b.open("file://" + os.path.abspath(page))
            b.wait_for("window.vgaState && window.vgaState.frames >= 1", 30, "a picture on the real clock")
            for look in range(4):
                time.sleep(0.4)
                got = b.evaluate(READ_PICTURE % (width, height), timeout=30)
                if (got["width"], got["height"]) != (width + 2 * (width // 40), height + 2 * (height // 25)):
                    sys.exit("the canvas is %dx%d, not the %dx%d picture with its border" %
                             (got["width"], got["height"], width, height))
                if base64.b64decode(got["rgb"]) not in native:
                    failures.append("picture %d on the real clock is none of the %d the virtual clock made" %
                                    (look + 1, len(native)))
            b.key("Escape", "Escape", 27)
            b.wait_for("window.vgaState.exitCode !== null", 30, "the end of the program after Escape")
    except BrowserError as e:
        sys.exit("the page could not be run in chromium: %s" % e)
    if failures:
        sys.exit("\n".join(failures))
    print("%s: every picture on the real clock is one of the virtual clock's %d" % (os.path.basename(page),
                                                                                   len(native)))


if __name__ == "__main__":
    main()
