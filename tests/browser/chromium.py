"""Headless Chromium driven through its DevTools pipe: open a page, read
values back from it, take a screenshot. Only the standard library."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time


class CannotStart(Exception):
    """No Chromium could be started here."""


class Browser:
    def __init__(self, binary="chromium", timeout=60):
        self.timeout = timeout
        path = shutil.which(binary)
        if not path:
            raise CannotStart(f"no {binary} on PATH")
        self.profile = tempfile.mkdtemp(prefix="boardview-chromium-")
        command = [
            path, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-extensions", "--disable-default-apps", "--hide-scrollbars",
            "--force-color-profile=srgb", "--force-device-scale-factor=1",
            "--remote-debugging-pipe", f"--user-data-dir={self.profile}", "about:blank",
        ]
        # The sandbox cannot start for root; anyone else keeps it.
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        toread, tochrome = os.pipe()
        fromchrome, towrite = os.pipe()

        def descriptors():
            # The browser reads commands on 3 and writes replies on 4.
            a, b = os.dup(toread), os.dup(towrite)
            os.dup2(a, 3)
            os.dup2(b, 4)

        self.log = open(os.path.join(self.profile, "stderr.log"), "wb")
        try:
            self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.log,
                                            stderr=self.log, preexec_fn=descriptors, pass_fds=(3, 4))
        except OSError as error:
            raise CannotStart(f"{path}: {error}")
        os.close(toread)
        os.close(towrite)
        self.outgoing = os.fdopen(tochrome, "wb", buffering=0)
        self.incoming = os.fdopen(fromchrome, "rb", buffering=0)
        self.nextid = 0
        self.replies = {}
        self.events = []
        self.lock = threading.Condition()
        self.reader = threading.Thread(target=self.readloop, daemon=True)
        self.reader.start()
        try:
            self.call("Browser.getVersion", timeout=30)
        except Exception as error:
            self.close()
            raise CannotStart(f"{path} gave no answer ({error}); its log: {self.stderr()}")

    def stderr(self):
        try:
            with open(os.path.join(self.profile, "stderr.log"), "rb") as log:
                return log.read().decode(errors="replace")[-2000:]
        except OSError:
            return ""

    def readloop(self):
        buffer = b""
        while True:
            try:
                chunk = self.incoming.read(65536)
            except OSError:
                chunk = b""
            if not chunk:
                with self.lock:
                    self.replies[None] = "closed"
                    self.lock.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                message, buffer = buffer.split(b"\0", 1)
                data = json.loads(message)
                with self.lock:
                    if "id" in data:
                        self.replies[data["id"]] = data
                    else:
                        self.events.append(data)
                    self.lock.notify_all()

    def call(self, method, params=None, session=None, timeout=None):
        with self.lock:
            self.nextid += 1
            ident = self.nextid
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.outgoing.write(json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + (timeout or self.timeout)
        with self.lock:
            while ident not in self.replies:
                if None in self.replies:
                    raise RuntimeError(f"the browser went away during {method}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise RuntimeError(f"no answer to {method}")
                self.lock.wait(left)
            reply = self.replies.pop(ident)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply.get("result", {})

    def waitevent(self, method, session, since):
        deadline = time.monotonic() + self.timeout
        with self.lock:
            while True:
                for event in self.events[since:]:
                    if event.get("method") == method and event.get("sessionId") == session:
                        return event
                left = deadline - time.monotonic()
                if left <= 0:
                    raise RuntimeError(f"no {method}")
                self.lock.wait(left)

    def open(self, url, width=1280, height=800):
        """A new tab of width x height CSS pixels showing url, loaded."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable", session=session)
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False},
                  session=session)
        with self.lock:
            since = len(self.events)
        self.call("Page.navigate", {"url": url}, session=session)
        self.waitevent("Page.loadEventFired", session, since)
        return session

    def evaluate(self, session, expression):
        """The value of a JavaScript expression (awaited when a promise)."""
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, session=session)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def screenshot(self, session, x, y, width, height):
        """PNG bytes of the page's rectangle, beyond the window if need be."""
        result = self.call("Page.captureScreenshot",
                           {"format": "png", "captureBeyondViewport": True, "fromSurface": True,
                            "clip": {"x": x, "y": y, "width": width, "height": height, "scale": 1}},
                           session=session)
        return base64.b64decode(result["data"])

    def close(self):
        try:
            self.outgoing.close()
        except OSError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
