"""Headless Chromium driven through its DevTools protocol over a pipe
(--remote-debugging-pipe: JSON messages ended by a zero byte on descriptors
3 and 4), and a local HTTP server for a folder; the browser tests and the
web benchmark share them. Only Python's standard library is needed."""
import base64
import functools
import http.server
import json
import os
import shutil
import socketserver
import subprocess
import tempfile
import threading
import time


def chromium_path():
    """Chromium on PATH (or QUORIX_CHROMIUM), or None."""
    named = os.environ.get("QUORIX_CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    return None


class Server:
    """The folder over HTTP on 127.0.0.1, on a port of its own; it counts the
    requests it serves."""

    def __init__(self, folder):
        self.requests = []
        served = self.requests

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                served.append(self.path)

        handler = functools.partial(Handler, directory=folder)
        socketserver.ThreadingTCPServer.allow_reuse_address = True
        self.httpd = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.url = "http://127.0.0.1:%d/" % self.port
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class ProtocolError(Exception):
    pass


class Browser:
    """One headless Chromium with a profile of its own (its IndexedDB lives
    there, so a reload keeps the game's files), and its one page."""

    def __init__(self, width=1280, height=800, profile=None):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="quorix-chromium-")
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()
        flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-quic",
                 "--disable-features=Translate,MediaRouter", "--mute-audio",
                 "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                 "--window-size=%d,%d" % (width, height)]
        # Chromium refuses to start as root inside its sandbox; players are not root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")

        def descriptors():
            # Out of the way first: either end may be 3 or 4 already.
            reading, writing = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(reading, 3)
            os.dup2(writing, 4)
            os.set_inheritable(3, True)
            os.set_inheritable(4, True)

        self.proc = subprocess.Popen([chromium_path()] + flags + ["about:blank"],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, preexec_fn=descriptors, close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.out = os.fdopen(to_browser_w, "wb", buffering=0)
        self.inp = os.fdopen(from_browser_r, "rb", buffering=0)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"],
                                 flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Network"):
            self.call(domain + ".enable")

    def _read_message(self):
        while b"\0" not in self.buffer:
            chunk = self.inp.read(1 << 16)
            if not chunk:
                raise ProtocolError("Chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, **params):
        """A command to the page (to the browser itself for Target.*)."""
        return self._send(method, params, None if method.startswith("Target.") else self.session)

    def call_browser(self, method, **params):
        return self._send(method, params, None)

    def _send(self, method, params, session):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.out.write(json.dumps(message).encode() + b"\0")
        while True:
            reply = self._read_message()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise ProtocolError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def evaluate(self, expression, wait=False):
        """The value of a JavaScript expression in the page."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=wait)
        if "exceptionDetails" in result:
            raise ProtocolError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def go(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        self.call("Page.reload", ignoreCache=False)

    def wait_until(self, expression, timeout=30.0, what=None):
        """Polls an expression until it is true; its value."""
        end = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except ProtocolError:
                value = None
            if value:
                return value
            if time.monotonic() > end:
                raise AssertionError("timed out waiting for %s" % (what or expression))
            time.sleep(0.02)

    def key(self, key, code=None, vk=0, text=None, alt=False, ctrl=False, shift=False):
        """One press and release, as a keyboard makes them."""
        modifiers = (1 if alt else 0) | (2 if ctrl else 0) | (8 if shift else 0)
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code or "",
                "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk, "modifiers": modifiers}
        if text:
            down["text"] = text
            down["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code or "",
                  windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk, modifiers=modifiers)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def metrics(self):
        return {m["name"]: m["value"] for m in self.call("Performance.getMetrics")["metrics"]}

    def close(self):
        try:
            self.call("Browser.close")
        except (ProtocolError, OSError, BrokenPipeError):
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.out.close()
        self.inp.close()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)


# Named keys as the DevTools protocol sends them: key, code, virtual key.
NAMED = {
    "Enter": ("Enter", "Enter", 13),
    "Escape": ("Escape", "Escape", 27),
    "Backspace": ("Backspace", "Backspace", 8),
    "Tab": ("Tab", "Tab", 9),
    "F1": ("F1", "F1", 112),
    "ArrowUp": ("ArrowUp", "ArrowUp", 38),
    "ArrowDown": ("ArrowDown", "ArrowDown", 40),
    "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37),
    "ArrowRight": ("ArrowRight", "ArrowRight", 39),
    "PageDown": ("PageDown", "PageDown", 34),
    "Delete": ("Delete", "Delete", 46),
}


def press(browser, name, **mods):
    key, code, vk = NAMED[name]
    text = "\r" if name == "Enter" and not mods else None
    browser.key(key, code, vk, text=text, **mods)


def type_text(browser, text):
    for ch in text:
        if ch.isalpha() and ch.isascii():
            code, vk = "Key" + ch.upper(), ord(ch.upper())
        elif ch.isdigit():
            code, vk = "Digit" + ch, ord(ch)
        elif ch == " ":
            code, vk = "Space", 32
        else:
            code, vk = "", 0
        browser.key(ch, code, vk, text=ch, shift=ch.isupper())


def alt_letter(browser, letter):
    browser.key(letter, "Key" + letter.upper(), ord(letter.upper()), alt=True)
