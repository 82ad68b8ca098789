#!/usr/bin/env python3
"""A loopback HTTPS server for vantrel's network tests.

It listens on 127.0.0.1 only, on a port the system picks, and prints "PORT <n>" on its
standard output once it accepts connections. Its answers come from a routes file (JSON),
read again for every request so that a test can change them while the server runs:

  {"GET /latest.json": {"status": 200, "body": "...", "headers": {"X": "y"}}, ...}

A route's key is the method, one space and the path (the query included when the key has one;
otherwise the query is ignored). A route may hold:
  status      HTTP status (200)
  body        the body as text (UTF-8), or
  body_file   a file whose bytes are the body
  headers     extra response headers
  no_length   true: send no Content-Length and end the body by closing the connection
  stall_after send this many body bytes, then hold the connection open without sending more
  stall_ms    how long a stall lasts at most (60000)
  resume      true: after the stall, send the rest of the body instead of closing
  stall_until a file: the stall also ends when it exists
Unknown routes answer 404. Every request is appended to the log file as one JSON line:
{"method", "path", "headers": {...}, "body_b64"}.

Bounds: the server ends itself after --lifetime seconds, refuses request bodies above
--max-body bytes (413) and request lines or headers above http.server's own limits.
"""
import argparse
import base64
import http.server
import json
import os
import socket
import ssl
import sys
import threading
import time


def load_routes(path):
    try:
        with open(path, "r", encoding="utf-8") as f:
            routes = json.load(f)
        return routes if isinstance(routes, dict) else {}
    except (OSError, ValueError):
        return {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "vantrel-test"
    sys_version = ""

    timeout = 30  # seconds a connection may sit idle, the TLS handshake included

    def setup(self):
        super().setup()
        self.connection.do_handshake()

    def log_message(self, fmt, *args):  # keep the test output quiet
        pass

    def _record(self, body):
        entry = {
            "method": self.command,
            "path": self.path,
            "headers": {k: v for k, v in self.headers.items()},
            "body_b64": base64.b64encode(body).decode("ascii"),
        }
        line = json.dumps(entry, separators=(",", ":")) + "\n"
        with self.server.log_lock:
            with open(self.server.log_path, "a", encoding="utf-8") as f:
                f.write(line)
                f.flush()

    def _read_body(self):
        length = self.headers.get("Content-Length")
        if length is None:
            return b"", True
        try:
            n = int(length)
        except ValueError:
            return b"", False
        if n < 0 or n > self.server.max_body:
            return b"", False
        return self.rfile.read(n), True

    def _answer(self):
        body, ok = self._read_body()
        if not ok:
            self._record(b"")
            self.send_response(413)
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            return
        self._record(body)
        routes = load_routes(self.server.routes_path)
        key = self.command + " " + self.path
        route = routes.get(key)
        if route is None:
            route = routes.get(self.command + " " + self.path.split("?", 1)[0])
        if route is None:
            route = {"status": 404, "body": "not found"}
        payload = b""
        if "body_file" in route:
            try:
                with open(route["body_file"], "rb") as f:
                    payload = f.read()
            except OSError:
                payload = b""
        elif "body" in route:
            payload = str(route["body"]).encode("utf-8")
        self.send_response(int(route.get("status", 200)))
        for name, value in route.get("headers", {}).items():
            self.send_header(name, str(value))
        no_length = bool(route.get("no_length", False))
        if no_length:
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if self.command == "HEAD":
            return
        stall_after = route.get("stall_after")
        if stall_after is not None:
            self.wfile.write(payload[: int(stall_after)])
            self.wfile.flush()
            deadline = time.monotonic() + int(route.get("stall_ms", 60000)) / 1000.0
            until = route.get("stall_until")
            while time.monotonic() < deadline and not self.server.stopping.is_set():
                if until and os.path.exists(until):
                    break
                time.sleep(0.05)
            if bool(route.get("resume", False)) and not self.server.stopping.is_set():
                self.wfile.write(payload[int(stall_after):])
                self.wfile.flush()
                return
            self.close_connection = True
            return
        self.wfile.write(payload)
        self.wfile.flush()

    do_GET = _answer
    do_POST = _answer
    do_PUT = _answer
    do_HEAD = _answer


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = False

    def handle_error(self, request, client_address):  # a client that hung up: nothing to say
        pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--routes", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--lifetime", type=float, default=120.0)
    ap.add_argument("--max-body", type=int, default=1 << 20)
    args = ap.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    server.routes_path = args.routes
    server.log_path = args.log
    server.log_lock = threading.Lock()
    server.max_body = args.max_body
    server.stopping = threading.Event()
    server.timeout = 0.2

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(args.cert, args.key)
    # The handshake runs in the request's own thread (Handler.setup), so a silent client
    # cannot hold up the others.
    server.socket = context.wrap_socket(server.socket, server_side=True,
                                        do_handshake_on_connect=False)

    open(args.log, "a").close()
    sys.stdout.write("PORT %d\n" % server.server_address[1])
    sys.stdout.flush()

    # Ends on its own after the lifetime, or when its parent closes our standard input.
    def watch_stdin():
        try:
            sys.stdin.read()
        except Exception:
            pass
        server.stopping.set()

    threading.Thread(target=watch_stdin, daemon=True).start()
    deadline = time.monotonic() + args.lifetime
    while time.monotonic() < deadline and not server.stopping.is_set():
        server.handle_request()
    server.stopping.set()
    server.server_close()


if __name__ == "__main__":
    main()
