#!/usr/bin/env python3
"""A DOS program's page that only prints, against its native build, in
Debian's chromium headless.

  page_prints_as_native.py NATIVE_PROGRAM PAGE.html REFRESHES [NAME=VALUE]

On the virtual clock, with a key after REFRESHES refreshes, the page must
print what the native program prints and end with its status: for programs
whose figures come from the timer's interrupts, the keyboard's, and the BIOS
clock read as memory, in busy loops that call nothing of the adapter's. NAME=VALUE is one more setting for
both (mouse=STEPS: VGA_MOUSE natively, ?mouse= in the page's address)."""
import os
import subprocess
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, BrowserError  # noqa: E402


def main():
    program, page, refreshes = sys.argv[1], sys.argv[2], int(sys.argv[3])
    setting = sys.argv[4].split("=", 1) if len(sys.argv) > 4 else None
    if not os.path.exists(page):
        sys.exit("no page at %s" % page)
    env = dict(os.environ, VGA_DISPLAY="none", VGA_CLOCK="virtual", VGA_KEY_AFTER=str(refreshes), VGA_RECORD="")
    query = "?clock=virtual&key_after=%d" % refreshes
    if setting:
        env["VGA_" + setting[0].upper()] = setting[1]
        query += "&%s=%s" % (setting[0], urllib.parse.quote(setting[1]))
    r = subprocess.run([program], env=env, cwd=os.path.dirname(program), capture_output=True, timeout=60,
                       stdin=subprocess.DEVNULL)
    words = r.stdout.decode(errors="replace")
    try:
        with Browser() as b:
            b.open("file://" + os.path.abspath(page) + query)
            b.wait_for("window.vgaState && window.vgaState.exitCode !== null", 60, "the end of the program")
            state = b.evaluate("window.vgaState")
    except BrowserError as e:
        sys.exit("the page could not be run in chromium: %s" % e)
    failures = []
    if state["exitCode"] != r.returncode:
        failures.append("the page's program ended with %s, the native one with %d" % (state["exitCode"], r.returncode))
    if state["console"].strip() != words.strip():
        failures.append("the page printed:\n%s\nthe native program:\n%s" % (state["console"], words))
    if failures:
        sys.exit("\n".join(failures))
    print("%s: printed what the native program prints, status %d" % (os.path.basename(page), r.returncode))


if __name__ == "__main__":
    main()
