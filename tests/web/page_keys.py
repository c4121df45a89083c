#!/usr/bin/env python3
"""The page's own keys, in Debian's chromium headless.

  page_keys.py PAGE.html

F1 shows the figures overlay, with the refreshes a second in it; F11 puts the
picture full screen; F12 downloads the picture as an indexed PNG (the page's
program has one palette for all its rows) whose pixels are the canvas's as
it was when F12 was pressed, and whose pixels' shape is mode 0x13's, 6:5.
The download goes into a folder of the test's own, as the browser's
downloads do (Browser.setDownloadBehavior)."""
import base64
import io
import os
import re
import sys
import tempfile
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, BrowserError  # noqa: E402

# The canvas's picture (inside its border) when F12 goes down, taken before
# the page's own handler runs: the program may draw another one after.
CATCH_THE_CANVAS_AT_F12 = """document.addEventListener('keydown', e => {
  if (e.key !== 'F12') return;
  const c = document.getElementById('vga-canvas');
  const w = c.width * 40 / 42, h = c.height * 25 / 27;
  const d = c.getContext('2d').getImageData(w / 40, h / 25, w, h).data;
  let s = '';
  for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
  window.canvasAtF12 = { width: w, height: h, rgb: btoa(s) };
}, true)"""

OVERLAY = """(() => {
  const o = document.getElementById('vga-figures');
  return getComputedStyle(o).display !== 'none' && o.textContent;
})()"""


def wait_for_file(folder, timeout, what):
    """The one file the browser wrote into `folder`, once it is whole."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        names = [n for n in os.listdir(folder) if not n.endswith(".crdownload")]
        if names:
            return os.path.join(folder, names[0])
        time.sleep(0.05)
    raise BrowserError("%s did not come within %d s" % (what, timeout))


def main():
    page = sys.argv[1]
    if not os.path.exists(page):
        sys.exit("no page at %s (scripts/web builds the pages)" % page)
    failures = []
    with tempfile.TemporaryDirectory() as downloads:
        try:
            with Browser() as b:
                b.open("file://" + os.path.abspath(page))
                b.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
                b.wait_for("window.vgaState && window.vgaState.frames >= 1", 30, "a picture on the real clock")

                if b.evaluate(OVERLAY):
                    failures.append("F1: the figures overlay shows before F1")
                b.key("F1", "F1", 112)
                text = b.wait_for(OVERLAY, 10, "F1's figures overlay")
                if not re.search(r"\d+\.\d refreshes/s", text):
                    failures.append("F1: the overlay says %r, without the refreshes a second" % text)

                b.key("F11", "F11", 122)
                b.wait_for("document.fullscreenElement && document.fullscreenElement.id === 'vga-screen'", 10,
                           "F11's full screen")

                b.evaluate(CATCH_THE_CANVAS_AT_F12)
                b.key("F12", "F12", 123)
                png = wait_for_file(downloads, 15, "F12's download")
                canvas = b.wait_for("window.canvasAtF12", 10, "the canvas at F12")
                b.key("Escape", "Escape", 27)
                b.wait_for("window.vgaState.exitCode !== null", 30, "the end of the program after Escape")
        except BrowserError as e:
            sys.exit("the page could not be run in chromium: %s" % e)
        with open(png, "rb") as f:
            data = f.read()
    with Image.open(io.BytesIO(data)) as im:
        if im.mode != "P":
            failures.append("F12: the PNG's pixels are %s, not indices into its palette" % im.mode)
        if im.info.get("aspect") != (6, 5):
            failures.append("F12: the PNG's pixels' shape is %s, not mode 0x13's 6:5" % (im.info.get("aspect"),))
        if im.size != (canvas["width"], canvas["height"]):
            failures.append("F12: the PNG is %dx%d, the picture %dx%d" % (im.size + (canvas["width"],
                                                                                   canvas["height"])))
        elif im.convert("RGB").tobytes() != base64.b64decode(canvas["rgb"]):
            failures.append("F12: the PNG's pixels are not the canvas's")
    if failures:
        sys.exit("\n".join(failures))
    print("%s: F1 shows %r, F11 full screen, F12 an indexed PNG of the canvas" % (os.path.basename(page), text))


if __name__ == "__main__":
    main()
