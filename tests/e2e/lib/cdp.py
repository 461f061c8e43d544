"""A minimal Chrome DevTools Protocol client, Python standard library only.

Browser starts a headless chromium with a fresh profile, connects to its
first tab over a WebSocket and drives it as a user would: open a page, click
an element, type text, read the page through JavaScript.

    with Browser() as browser:
        browser.open("http://127.0.0.1:8080/page")
        browser.click("input[name=q]")
        browser.type_text("hello")
        browser.click("input[type=submit]", new_page=True)
        text = browser.evaluate("document.body.innerText")

Leaving the block (or close()) kills chromium and all its child processes
and removes the profile folder.
"""

import base64
import hashlib
import http.client
import json
import os
import shutil
import signal
import sys
import socket
import struct
import subprocess
import tempfile
import time
import urllib.parse

# Headless as root in a closed network: without the background-networking
# flags chromium's own connections are refused and it stalls.
CHROMIUM_FLAGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
]

# Marks the current document; a document loaded after it lacks the mark.
_MARK = "window.__cdpOldPage = true"
_NEW_PAGE_LOADED = "!window.__cdpOldPage && document.readyState === 'complete'"


class CdpError(Exception):
    pass


class WebSocket:
    """A client WebSocket (RFC 6455) for text messages: masked frames out,
    fragmented messages reassembled, pings answered."""

    _ACCEPT_GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"

    def __init__(self, url, timeout):
        parts = urllib.parse.urlsplit(url)
        self._sock = socket.create_connection((parts.hostname, parts.port), timeout=timeout)
        self._buffer = b""
        key = base64.b64encode(os.urandom(16))
        self._sock.sendall(
            (f"GET {parts.path} HTTP/1.1\r\n"
             f"Host: {parts.hostname}:{parts.port}\r\n"
             "Upgrade: websocket\r\nConnection: Upgrade\r\n"
             f"Sec-WebSocket-Key: {key.decode()}\r\n"
             "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        while b"\r\n\r\n" not in self._buffer:
            self._fill()
        head, self._buffer = self._buffer.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        if lines[0].split(" ")[1:2] != ["101"]:
            raise CdpError(f"WebSocket handshake refused: {lines[0]}")
        expected = base64.b64encode(hashlib.sha1(key + self._ACCEPT_GUID).digest()).decode()
        headers = {k.strip().lower(): v.strip() for k, v in
                   (line.split(":", 1) for line in lines[1:] if ":" in line)}
        if headers.get("sec-websocket-accept") != expected:
            raise CdpError("WebSocket handshake: wrong Sec-WebSocket-Accept")

    def send_text(self, text):
        self._send_frame(0x1, text.encode())

    def receive_text(self):
        message = b""
        while True:
            first, second = self._read(2)
            opcode, final = first & 0x0F, first & 0x80
            length = second & 0x7F
            if length == 126:
                (length,) = struct.unpack("!H", self._read(2))
            elif length == 127:
                (length,) = struct.unpack("!Q", self._read(8))
            mask = self._read(4) if second & 0x80 else None
            payload = self._read(length)
            if mask:
                payload = _masked(payload, mask)
            if opcode == 0x8:
                raise CdpError("the browser closed the connection")
            if opcode == 0x9:
                self._send_frame(0xA, payload)
            elif opcode in (0x0, 0x1):
                message += payload
                if final:
                    return message.decode()

    def close(self):
        try:
            self._send_frame(0x8, b"")
        except OSError:
            pass
        self._sock.close()

    def _send_frame(self, opcode, payload):
        length = len(payload)
        if length < 126:
            header = struct.pack("!BB", 0x80 | opcode, 0x80 | length)
        elif length < 1 << 16:
            header = struct.pack("!BBH", 0x80 | opcode, 0x80 | 126, length)
        else:
            header = struct.pack("!BBQ", 0x80 | opcode, 0x80 | 127, length)
        mask = os.urandom(4)
        self._sock.sendall(header + mask + _masked(payload, mask))

    def _fill(self):
        chunk = self._sock.recv(65536)
        if not chunk:
            raise CdpError("the browser closed the connection")
        self._buffer += chunk

    def _read(self, count):
        while len(self._buffer) < count:
            self._fill()
        data, self._buffer = self._buffer[:count], self._buffer[count:]
        return data


def _masked(payload, mask):
    return bytes(byte ^ mask[i % 4] for i, byte in enumerate(payload))


class Browser:
    def __init__(self, executable="chromium", timeout=20.0):
        self.timeout = timeout
        self._next_id = 0
        self._socket = None
        self._process = None
        self._folder = tempfile.mkdtemp(prefix="cdp-")
        try:
            self._start(executable)
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- Start and stop ----------------------------------------------------

    def _start(self, executable):
        profile = os.path.join(self._folder, "profile")
        os.mkdir(profile)
        self._log_path = os.path.join(self._folder, "chromium.log")
        with open(self._log_path, "wb") as log:
            # A session of its own, so close() can end the whole process
            # group; its temporary files go into the folder close() removes.
            self._process = subprocess.Popen(
                [executable, *CHROMIUM_FLAGS, f"--user-data-dir={profile}",
                 "--remote-debugging-port=0", "about:blank"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True,
                env={**os.environ, "TMPDIR": self._folder})
        port = self._until(lambda: self._devtools_port(profile), "DevToolsActivePort")
        page = self._until(lambda: self._first_page(port), "a page target")
        self._socket = WebSocket(page["webSocketDebuggerUrl"], self.timeout)

    def _until(self, probe, what):
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            if self._process.poll() is not None:
                raise CdpError(f"chromium exited ({self._process.returncode}) before "
                               f"{what}:\n{self._log_tail()}")
            found = probe()
            if found:
                return found
            time.sleep(0.05)
        raise CdpError(f"no {what} after {self.timeout:g} s:\n{self._log_tail()}")

    @staticmethod
    def _devtools_port(profile):
        # Chromium writes the port it chose, then the browser's path.
        try:
            with open(os.path.join(profile, "DevToolsActivePort")) as file:
                lines = file.read().split("\n")
        except FileNotFoundError:
            return None
        return int(lines[0]) if len(lines) >= 2 and lines[0].isdigit() else None

    def _first_page(self, port):
        # http.client, not urllib: no proxy settings apply to loopback here.
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=self.timeout)
        try:
            connection.request("GET", "/json/list")
            targets = json.loads(connection.getresponse().read())
        except (OSError, ValueError):
            return None
        finally:
            connection.close()
        return next((t for t in targets if t.get("type") == "page"), None)

    def _log_tail(self):
        try:
            with open(self._log_path, errors="replace") as log:
                return "".join(log.readlines()[-20:])
        except OSError:
            return ""

    def close(self):
        if self._socket:
            self._socket.close()
            self._socket = None
        if self._process:
            _end_group(self._process)
            self._process = None
        shutil.rmtree(self._folder, ignore_errors=True)

    # --- Protocol ------------------------------------------------------------

    def call(self, method, **params):
        """Sends a command and returns its result; events are skipped."""
        self._next_id += 1
        self._socket.send_text(json.dumps({"id": self._next_id, "method": method,
                                           "params": params}))
        while True:
            reply = json.loads(self._socket.receive_text())
            if reply.get("id") != self._next_id:
                continue
            if "error" in reply:
                raise CdpError(f"{method}: {reply['error'].get('message')}")
            return reply.get("result", {})

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (JSON values)."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise CdpError(f"{expression}: {text}")
        return result["result"].get("value")

    def wait_for(self, expression, what):
        """Polls until the expression is true. While the page changes, an
        evaluation may fail; that counts as not yet."""
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            try:
                if self.evaluate(expression):
                    return
            except CdpError:
                pass
            time.sleep(0.05)
        raise CdpError(f"timed out after {self.timeout:g} s waiting for {what}")

    # --- What a user does -------------------------------------------------

    def open(self, url):
        """Loads url, as typed into the address bar; returns once loaded."""
        self.evaluate(_MARK)
        result = self.call("Page.navigate", url=url)
        if result.get("errorText"):
            raise CdpError(f"loading {url}: {result['errorText']}")
        self.wait_for(_NEW_PAGE_LOADED, f"{url} to load")

    def click(self, selector, new_page=False):
        """Clicks the middle of the first element matching selector with the
        mouse; with new_page, returns once the page it leads to has loaded."""
        box = self.evaluate(f"""(() => {{
            const element = document.querySelector({json.dumps(selector)});
            if (!element) return null;
            element.scrollIntoView({{block: "center"}});
            const r = element.getBoundingClientRect();
            return {{x: r.left + r.width / 2, y: r.top + r.height / 2}};
        }})()""")
        if box is None:
            raise CdpError(f"nothing matches {selector}")
        if new_page:
            self.evaluate(_MARK)
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=box["x"], y=box["y"],
                      button="left", clickCount=1)
        if new_page:
            self.wait_for(_NEW_PAGE_LOADED, f"the page after clicking {selector}")

    def screenshot(self, path):
        """Saves what the page shows as a PNG file."""
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

    def type_text(self, text):
        """Types text into the focused element, one key per character."""
        for character in text:
            self.call("Input.dispatchKeyEvent", type="keyDown", key=character,
                      text=character, unmodifiedText=character)
            self.call("Input.dispatchKeyEvent", type="keyUp", key=character)


def run_session(steps, executable="chromium"):
    """Runs steps(browser) in a fresh browser. A TERM (a test's time-out)
    leaves through the with block, which ends chromium; when a step fails,
    what the browser shows is printed first, as it explains most failures."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    with Browser(executable) as browser:
        try:
            steps(browser)
        except Exception:
            try:
                print("--- the browser shows:",
                      browser.evaluate("location.href + '\\n' + document.body.innerText"))
            except Exception as error:
                print("--- the page cannot be read:", error)
            raise


def _end_group(process):
    """Ends chromium and its helpers: TERM to the group, KILL after a grace
    period, and waits for the group to empty."""
    def signal_group(number):
        try:
            os.killpg(process.pid, number)
        except ProcessLookupError:
            pass

    signal_group(signal.SIGTERM)
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        pass
    signal_group(signal.SIGKILL)
    process.wait()
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        try:
            os.killpg(process.pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.05)
