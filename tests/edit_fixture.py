"""What the tests of fontx edit share: FONTX files written byte by byte as
the format lays them out, a server started on them, and its API."""

import http.client
import json
import os
import re
import signal
import struct
import subprocess
import time

ADDRESS = re.compile(r"^fontx edit: http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32})\n$")


def row_bytes(width):
    return (width + 7) // 8


def double_font(name, width, height, blocks, glyph_of):
    """A double-byte font of the blocks [(first, last)], each code's glyph
    glyph_of(code), bytes of height rows; more than 255 blocks overflow the
    count byte, as some files' do."""
    head = b"FONTX2" + name.ljust(8, b"\0") + bytes([width, height, 1, len(blocks) & 0xFF])
    for first, last in blocks:
        head += struct.pack("<HH", first, last)
    body = b"".join(glyph_of(c) for first, last in blocks for c in range(first, last + 1))
    return head + body


def single_font(name, width, height, glyph_of):
    head = b"FONTX2" + name.ljust(8, b"\0") + bytes([width, height, 0])
    return head + b"".join(glyph_of(c) for c in range(256))


def pattern(code, width, height):
    """A glyph that differs from code to code, padding bits included."""
    n = row_bytes(width) * height
    return bytes((code * 7 + i * 13 + (code >> 8)) & 0xFF for i in range(n))


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Server:
    """fontx edit --no-browser on fonts, until stop()."""

    def __init__(self, fontx, args, cwd=None, env=None, options=("--no-browser",)):
        if env is None:
            env = dict(os.environ)
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
        self.proc = subprocess.Popen([fontx, "edit"] + list(options) + args, cwd=cwd, env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.first_line = self.proc.stdout.readline().decode()
        m = ADDRESS.match(self.first_line)
        if not m:
            self.proc.kill()
            raise AssertionError("first line %r, stderr %r" % (self.first_line, self.proc.stderr.read()))
        self.port = int(m.group(1))
        self.token = m.group(2)
        self.url = "http://127.0.0.1:%d/?token=%s" % (self.port, self.token)

    def request(self, method, path, body=None, token=True, host=None, headers=None):
        """(status, headers, body bytes) of one request on a connection of its own."""
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        h = dict(headers or {})
        if token is True:
            h["X-Fontx-Token"] = self.token
        elif token:
            h["X-Fontx-Token"] = token
        if host is not None:
            c.putrequest(method, path, skip_host=True)
            if host != "":
                c.putheader("Host", host)
        else:
            c.putrequest(method, path)
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        elif isinstance(body, str):
            body = body.encode()
        if body is None and method in ("POST", "PUT"):
            body = b""
        if body is not None:
            h["Content-Length"] = str(len(body))
        for k, v in h.items():
            c.putheader(k, v)
        c.endheaders()
        if body is not None:
            c.send(body)
        r = c.getresponse()
        data = r.read()
        c.close()
        return r.status, dict((k.lower(), v) for k, v in r.getheaders()), data

    def json(self, method, path, body=None):
        status, _, data = self.request(method, path, body)
        return status, json.loads(data)

    def stop(self, sig=signal.SIGTERM, timeout=10):
        """Its status and standard error, after sig."""
        if self.proc.stdout.closed:
            return self.proc.returncode, ""
        if sig is not None:
            self.proc.send_signal(sig)
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise
        # What the reading says of a Unicode font is the reading's.
        err = "".join(line for line in self.proc.stderr.read().decode().splitlines(True)
                      if "reading its codes as Unicode" not in line)
        self.rest = self.proc.stdout.read()  # what followed the first line
        self.proc.stdout.close()
        self.proc.stderr.close()
        return self.proc.returncode, err

    def rss_kib(self):
        """Its resident memory of its own: the heap and the stacks, not the
        pages of the program and the libraries."""
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("RssAnon:"):
                    return int(line.split()[1])
        return 0


def wait_gone(proc, timeout=10):
    end = time.time() + timeout
    while proc.poll() is None and time.time() < end:
        time.sleep(0.02)
