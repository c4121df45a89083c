#!/usr/bin/env python3
"""A program's page against its native build, in Debian's chromium headless.

  page_matches_native.py NATIVE_PROGRAM PAGE.html REFRESHES [STATUS]

On the virtual clock, with a key after REFRESHES refreshes: the native build
records its run (a GIF, one frame per changed refresh); the page's canvas,
once the program has ended, holds the last picture it showed, which must be
the recording's last frame, pixel for pixel, and the page must have printed
what the native program printed, and ended with the same status (STATUS,
0 unless given). Then on the real clock: Escape typed into the page ends the
program, and its words appear."""
import os
import subprocess
import sys
import tempfile
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, BrowserError  # noqa: E402


def native_recording(program, refreshes, gif, status=0):
    """The native run on the virtual clock, recorded into `gif`; what it printed."""
    env = dict(os.environ, VGA_DISPLAY="none", VGA_CLOCK="virtual", VGA_KEY_AFTER=str(refreshes),
               VGA_RECORD=gif, VGA_RECORD_RATE="exact")
    r = subprocess.run([program], env=env, cwd=os.path.dirname(program), capture_output=True, timeout=60,
                       stdin=subprocess.DEVNULL)
    if r.returncode != status:
        sys.exit("the native %s ended with %d, not %d: %s" % (program, r.returncode, status,
                                                            r.stderr.decode(errors="replace")))
    return r.stdout.decode(errors="replace")


def native_run(program, refreshes, gif, status):
    words = native_recording(program, refreshes, gif, status)
    with Image.open(gif) as im:
        im.seek(im.n_frames - 1)
        frame = im.convert("RGB")
    return frame, words


READ_CANVAS = """(() => {
  const c = document.getElementById('vga-canvas');
  return { width: c.width, height: c.height, rgba: Array.from(c.getContext('2d').getImageData(0, 0, c.width,
           c.height).data) };
})()"""


def page_picture(b, width, height):
    """The picture inside the border the page draws around it."""
    got = b.evaluate(READ_CANVAS, timeout=30)
    bx, by = width // 40, height // 25
    if (got["width"], got["height"]) != (width + 2 * bx, height + 2 * by):
        sys.exit("the canvas is %dx%d, not the %dx%d picture with its border" %
                 (got["width"], got["height"], width, height))
    rgba = got["rgba"]
    pixels = []
    for y in range(height):
        row = ((y + by) * got["width"] + bx) * 4
        for x in range(width):
            at = row + x * 4
            pixels.append((rgba[at], rgba[at + 1], rgba[at + 2]))
    return pixels


def main():
    program, page, refreshes = sys.argv[1], sys.argv[2], int(sys.argv[3])
    status = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    if not os.path.exists(page):
        sys.exit("no page at %s (scripts/web builds the pages)" % page)
    with tempfile.TemporaryDirectory() as tmp:
        frame, words = native_run(program, refreshes, os.path.join(tmp, "run.gif"), status)
    url = "file://" + os.path.abspath(page)
    failures = []
    try:
        with Browser() as b:
            b.open(url + "?clock=virtual&key_after=%d" % refreshes)
            b.wait_for("window.vgaState && window.vgaState.exitCode !== null", 60, "the end of the program")
            state = b.evaluate("window.vgaState")
            if state["exitCode"] != status:
                failures.append("the page's program ended with %s: %s" % (state["exitCode"], state["console"]))
            if state["console"].strip() != words.strip():
                failures.append("the page printed %r, the native program %r" % (state["console"], words))
            got = page_picture(b, frame.width, frame.height)
            want = list(frame.getdata())
            wrong = [i for i in range(len(want)) if got[i] != want[i]]
            if wrong:
                i = wrong[0]
                failures.append("%d of %d pixels differ from the native recording's last frame; the first at "
                                "(%d, %d): page %s, native %s" % (len(wrong), len(want), i % frame.width,
                                                                  i // frame.width, got[i], want[i]))

            # The real clock: the page runs until a key, typed into it.
            b.open(url)
            b.wait_for("window.vgaState && window.vgaState.frames >= 1", 30, "a picture on the real clock")
            time.sleep(0.5)   # the program well into its loop
            b.key("Escape", "Escape", 27)
            b.wait_for("window.vgaState.exitCode !== null", 30, "the end of the program after Escape")
            state = b.evaluate("window.vgaState")
            if state["exitCode"] != status or state["console"].strip() != words.strip():
                failures.append("after Escape on the real clock: exit %s, printed %r (native: %r)" %
                                (state["exitCode"], state["console"], words))
    except BrowserError as e:
        sys.exit("the page could not be run in chromium: %s" % e)
    if failures:
        sys.exit("\n".join(failures))
    print("%s: refresh %d pixel for pixel as native, %r printed, Escape ends it" %
          (os.path.basename(page), refreshes, words))


if __name__ == "__main__":
    main()
