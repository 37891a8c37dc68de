"""The few WebDriver calls the browser test needs, over HTTP to chromedriver (standard library only)."""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def find_chromium():
    """Chromium from BLOCKSTEAD_CHROMIUM, else the first one on PATH."""
    for name in (os.environ.get("BLOCKSTEAD_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


class WebDriverError(RuntimeError):
    pass


class Browser:
    """Headless Chromium driven by chromedriver, emulating a phone with a touch screen."""

    def __init__(self, chromium, chromedriver, width=360, height=640, pixel_ratio=2.0):
        self.port = free_port()
        self.profile = tempfile.mkdtemp(prefix="blockstead-chromium-")
        self.driver = subprocess.Popen([chromedriver, f"--port={self.port}", "--allowed-ips=127.0.0.1"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = f"http://127.0.0.1:{self.port}"
        self.session = None
        deadline = time.time() + 20
        while True:
            try:
                self._call("GET", "/status")
                break
            except (urllib.error.URLError, ConnectionError):
                if time.time() > deadline:
                    self.close()
                    raise WebDriverError("chromedriver did not start")
                time.sleep(0.1)
        args = [
            "--headless=new", "--no-first-run", "--disable-gpu", "--disable-quic",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-extensions", "--mute-audio", f"--user-data-dir={self.profile}",
            # WebGL on the CPU: there is no GPU here.
            "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
        ]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root otherwise
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {
                "binary": chromium, "args": args,
                "mobileEmulation": {"deviceMetrics": {"width": width, "height": height,
                                                      "pixelRatio": pixel_ratio, "touch": True}},
            },
            "goog:loggingPrefs": {"browser": "ALL"},
        }}}
        self.session = self._call("POST", "/session", caps)["sessionId"]

    def _call(self, method, path, body=None, timeout=120):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            detail = e.read().decode(errors="replace")
            raise WebDriverError(f"{method} {path}: {e.code} {detail[:500]}") from None

    def _s(self, method, path, body=None):
        return self._call(method, f"/session/{self.session}{path}", body)

    def open(self, url):
        self._s("POST", "/url", {"url": url})

    def reload(self):
        self._s("POST", "/refresh", {})

    def run(self, script, *args):
        return self._s("POST", "/execute/sync", {"script": script, "args": list(args)})

    def wait_for(self, script, timeout, what):
        """Polls `script` until it returns something truthy; returns that."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.run(script)
            if value:
                return value
            time.sleep(0.25)
        raise WebDriverError(f"timed out after {timeout} s waiting for {what}")

    def screenshot(self):
        return base64.b64decode(self._s("GET", "/screenshot"))

    def touch_drag(self, start, end, duration_ms, hold_ms=0):
        """One finger: down at `start` (CSS pixels), moves to `end`, stays `hold_ms`, lifts."""
        actions = [
            {"type": "pointerMove", "duration": 0, "x": int(start[0]), "y": int(start[1]), "origin": "viewport"},
            {"type": "pointerDown", "button": 0},
            {"type": "pointerMove", "duration": int(duration_ms), "x": int(end[0]), "y": int(end[1]),
             "origin": "viewport"},
        ]
        if hold_ms:
            actions.append({"type": "pause", "duration": int(hold_ms)})
        actions.append({"type": "pointerUp", "button": 0})
        self._s("POST", "/actions", {"actions": [
            {"type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"}, "actions": actions}]})
        self._s("DELETE", "/actions")

    def tap(self, point):
        self.touch_drag(point, point, 0, 60)

    def console(self):
        try:
            return self._s("POST", "/se/log", {"type": "browser"}) or []
        except WebDriverError:
            return []

    def close(self):
        try:
            if self.session:
                self._s("DELETE", "")
        except (WebDriverError, urllib.error.URLError, ConnectionError):
            pass
        self.driver.terminate()
        try:
            self.driver.wait(10)
        except subprocess.TimeoutExpired:
            self.driver.kill()
        shutil.rmtree(self.profile, ignore_errors=True)
