#!/usr/bin/env python3
"""The mouse in a page, in Debian's chromium headless: the pointer moved and
its buttons pressed over the canvas through the DevTools protocol
(Input.dispatchMouseEvent), the same steps given to the native build as
VGA_MOUSE; the page's last picture must be the native recording's last
frame pixel for pixel: what the program drew with the mouse, and the
driver's cursor where the pointer was left.

  page_mouse.py NATIVE_PAINT PAINT.html

The paint example: a colour picked in the bar, a stroke drawn with the left
button, a spot of it rubbed out with the right, the pointer left over an
empty place."""
import os
import subprocess
import sys
import tempfile
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, BrowserError  # noqa: E402
from page_matches_native import page_picture  # noqa: E402

# (x, y, buttons) in the picture's pixels, one state after another; each is
# held long enough for the program, which reads the mouse once a refresh,
# to see it.
STEPS = [
    (90, 192, ""), (90, 192, "L"), (90, 192, ""),      # colour 4 picked from the bar
    (60, 50, ""), (60, 50, "L"), (200, 120, "L"),      # a stroke from (60, 50) to (200, 120)
    (200, 120, ""),
    (130, 85, "R"), (130, 85, ""),                     # rubbed out in its middle
    (250, 40, ""),                                     # the cursor left over the background
]
BUTTON_BITS = {"L": 1, "R": 2, "M": 4}
BUTTON_NAMES = {"L": "left", "R": "right", "M": "middle"}


def bits(buttons):
    return sum(BUTTON_BITS[c] for c in buttons)


def native_frame(program, gif):
    script = " ".join("%d:%d,%d%s" % (10 + 3 * i, x, y, ":" + b if b else "") for i, (x, y, b) in enumerate(STEPS))
    env = dict(os.environ, VGA_DISPLAY="none", VGA_CLOCK="virtual", VGA_MOUSE=script,
               VGA_KEY_AFTER=str(10 + 3 * len(STEPS) + 10), VGA_RECORD=gif, VGA_RECORD_RATE="exact")
    r = subprocess.run([program], env=env, cwd=os.path.dirname(program), capture_output=True, timeout=60,
                       stdin=subprocess.DEVNULL)
    if r.returncode != 0:
        sys.exit("the native %s failed (%d): %s" % (program, r.returncode, r.stderr.decode(errors="replace")))
    with Image.open(gif) as im:
        im.seek(im.n_frames - 1)
        return im.convert("RGB")


def client_point(b, x, y):
    """Where pixel (x, y) of the picture is in the page's viewport: the canvas
    is scaled by the page, its border around the picture."""
    return b.evaluate("""(() => {
      const c = document.getElementById('vga-canvas'), r = c.getBoundingClientRect();
      const bx = Math.floor((c.width * 40 / 42) / 40), by = Math.floor((c.height * 25 / 27) / 25);
      return [r.left + (bx + %d + 0.5) * r.width / c.width, r.top + (by + %d + 0.5) * r.height / c.height];
    })()""" % (x, y))


def main():
    program, page = sys.argv[1], sys.argv[2]
    if not os.path.exists(page):
        sys.exit("no page at %s (scripts/web builds the pages)" % page)
    with tempfile.TemporaryDirectory() as tmp:
        frame = native_frame(program, os.path.join(tmp, "run.gif"))
    try:
        with Browser() as b:
            b.open("file://" + os.path.abspath(page))
            b.wait_for("window.vgaState && window.vgaState.frames >= 1", 30, "the paint program's picture")
            held = ""
            for x, y, buttons in STEPS:
                cx, cy = client_point(b, x, y)
                kept = "".join(c for c in held if c in buttons)
                # What is let go first, then the move, then what is pressed, as a hand does.
                for c in held:
                    if c not in buttons:
                        b.call("Input.dispatchMouseEvent", type="mouseReleased", x=cx, y=cy, button=BUTTON_NAMES[c],
                               buttons=bits(kept), clickCount=1)
                b.call("Input.dispatchMouseEvent", type="mouseMoved", x=cx, y=cy, buttons=bits(kept),
                       button=BUTTON_NAMES[kept[0]] if kept else "none")
                for c in buttons:
                    if c not in held:
                        b.call("Input.dispatchMouseEvent", type="mousePressed", x=cx, y=cy, button=BUTTON_NAMES[c],
                               buttons=bits(buttons), clickCount=1)
                held = buttons
                time.sleep(0.25)   # some fifteen refreshes of the real clock for the program to see it
            b.key("Escape", "Escape", 27)
            b.wait_for("window.vgaState.exitCode !== null", 30, "the end of the program after Escape")
            got = page_picture(b, frame.width, frame.height)
    except BrowserError as e:
        sys.exit("the page could not be run in chromium: %s" % e)
    want = list(frame.getdata())
    wrong = [i for i in range(len(want)) if got[i] != want[i]]
    if wrong:
        i = wrong[0]
        sys.exit("%d of %d pixels differ from the native run with the same mouse steps; the first at (%d, %d): "
                 "page %s, native %s" % (len(wrong), len(want), i % frame.width, i // frame.width, got[i], want[i]))
    print("%s: the mouse's %d steps drew what they draw natively, the cursor included" %
          (os.path.basename(page), len(STEPS)))


if __name__ == "__main__":
    main()
