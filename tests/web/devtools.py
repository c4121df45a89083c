"""A small client of Chromium's DevTools protocol: starts Debian's chromium
headless with a profile of its own, opens a page, evaluates script in it and
types keys into it. Every wait has a bound; a browser that does not start
says so and why, and never leaves the caller waiting."""
import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket  # Debian's python3-websocket


class BrowserError(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise BrowserError("no chromium to run the pages in (scripts/install-deps web installs Debian's)")


class Browser:
    def __init__(self, start_timeout=30):
        self.profile = tempfile.mkdtemp(prefix="vga-web-")
        self.log = open(os.path.join(self.profile, "chromium.log"), "w+")
        args = [find_chromium(), "--headless=new", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                "--remote-debugging-port=0", "--user-data-dir=" + self.profile, "--window-size=800,600",
                "--allow-file-access-from-files", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")   # chromium refuses its sandbox to root
        self.proc = subprocess.Popen(args, stdout=self.log, stderr=self.log, start_new_session=True)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + start_timeout
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.proc.poll() is not None or time.monotonic() > deadline:
                why = "exited with %s" % self.proc.returncode if self.proc.poll() is not None else \
                    "did not answer within %d s" % start_timeout
                self.close()
                raise BrowserError("chromium %s; its last words:\n%s" % (why, self.tail()))
            time.sleep(0.05)
        with open(port_file) as f:
            self.port = int(f.readline())
        self.ws = None
        self.next_id = 0

    def tail(self, lines=15):
        try:
            self.log.seek(0)
            return "".join(self.log.readlines()[-lines:])
        except (OSError, ValueError):
            return ""

    def open(self, url, timeout=20):
        """Opens `url` in a new tab and keeps to it; the tab opened before is
        closed, so that its page runs on no longer beside this one."""
        import urllib.request
        req = urllib.request.Request("http://127.0.0.1:%d/json/new?about:blank" % self.port, method="PUT")
        with urllib.request.urlopen(req, timeout=timeout) as r:
            target = json.load(r)
        if self.ws:
            self.ws.close()
            with urllib.request.urlopen("http://127.0.0.1:%d/json/close/%s" % (self.port, self.target_id),
                                        timeout=timeout):
                pass
        self.target_id = target["id"]
        self.ws = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=timeout,
                                              suppress_origin=True)
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Page.navigate", url=url)

    def call(self, method, timeout=20, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.settimeout(timeout)
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == mine:
                if "error" in msg:
                    raise BrowserError("%s: %s" % (method, msg["error"]))
                return msg.get("result", {})
        raise BrowserError("%s: no answer within %d s" % (method, timeout))

    def evaluate(self, expression, timeout=20):
        r = self.call("Runtime.evaluate", timeout=timeout, expression=expression, returnByValue=True,
                      awaitPromise=True)
        if "exceptionDetails" in r:
            raise BrowserError("the page's script failed: %s" % r["exceptionDetails"])
        return r["result"].get("value")

    def wait_for(self, expression, timeout, what):
        """Polls `expression` until it is true; its last value otherwise."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise BrowserError("%s did not come within %d s" % (what, timeout))
            time.sleep(0.05)

    def key(self, key, code, key_code, text=None):
        """A key pressed and let go, as the keyboard sends it."""
        down = dict(type="keyDown", key=key, code=code, windowsVirtualKeyCode=key_code)
        if text:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=key_code)

    def close(self):
        try:
            if self.ws:
                self.ws.close()
        except Exception:
            pass
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, 15)
                self.proc.wait(timeout=5)
            except (subprocess.TimeoutExpired, ProcessLookupError):
                os.killpg(self.proc.pid, 9)
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
