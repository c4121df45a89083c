#!/usr/bin/python3
"""The web pages' figures, in Debian's chromium headless (not a test: the
real clock's rate and the processor's time depend on the machine and its
load).

  bench/web_pages.py [PAGES_DIR] [SECONDS]

For each page scripts/web built: its size and its WebAssembly's (inside it,
base64), the time from the page's navigation to its first picture, and over
SECONDS (5) on the real clock the refreshes a second (emulated refreshes,
as F1 shows them) and the page's main thread's busy time (the browser's
TaskDuration) as a share of one core, beside the same for a page of the
same canvas that only paints a picture each browser frame (the baseline,
run in turn with each page), and their ratio."""
import base64
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from devtools import Browser  # noqa: E402

PAINT_ONLY = """data:text/html,<canvas id=c width=336 height=216 style='width:800px;height:600px;image-rendering:pixelated'>
</canvas><script>
const c = document.getElementById('c').getContext('2d'), img = c.createImageData(336, 216);
let n = 0; window.vgaState = { frames: 0 };
function paint() { const d = img.data; n++;
  for (let i = 0; i < d.length; i += 4) { d[i] = (i + n) & 255; d[i + 1] = n & 255; d[i + 2] = 0; d[i + 3] = 255; }
  c.putImageData(img, 0, 0); window.vgaState.frames++; requestAnimationFrame(paint); }
requestAnimationFrame(paint);
</script>"""


def wasm_size(page):
    with open(page, encoding="utf-8", errors="replace") as f:
        text = f.read()
    m = re.search(r"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)", text)
    return len(base64.b64decode(m.group(1))) if m else -1


def busy_share(b, seconds):
    def task():
        metrics = b.call("Performance.getMetrics")["metrics"]
        return {m["name"]: m["value"] for m in metrics}["TaskDuration"]
    b.call("Performance.enable")
    t0, w0 = task(), time.monotonic()
    time.sleep(seconds)
    t1, w1 = task(), time.monotonic()
    return (t1 - t0) / (w1 - w0)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    pages_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build-web")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
    pages = [os.path.join(pages_dir, "tremolan.html")] + sorted(
        os.path.join(pages_dir, "examples", p) for p in os.listdir(os.path.join(pages_dir, "examples"))
        if p.endswith(".html"))
    print("%-20s %9s %9s %12s %11s %9s %11s %6s" % ("page", "page KB", "wasm KB", "first frame", "refreshes/s",
                                                    "CPU", "paint only", "ratio"))
    with Browser() as b:
        for page in pages:
            b.open("file://" + os.path.abspath(page))
            b.wait_for("window.vgaState && window.vgaState.firstFrameMs >= 0", 30, "the first picture")
            first = b.evaluate("window.vgaState.firstFrameMs")
            time.sleep(1.5)   # past the start, and a second of figures
            cpu = busy_share(b, seconds)
            hz = b.evaluate("window.vgaState.hz || 0")
            b.open(PAINT_ONLY)
            b.wait_for("window.vgaState && window.vgaState.frames > 10", 30, "the baseline's pictures")
            paint = busy_share(b, seconds)
            print("%-20s %9.1f %9.1f %9.0f ms %11.1f %8.1f%% %10.1f%% %6.2f" % (
                os.path.basename(page), os.path.getsize(page) / 1024, wasm_size(page) / 1024, first, hz,
                100 * cpu, 100 * paint, cpu / paint if paint > 0 else float("nan")))


if __name__ == "__main__":
    main()
