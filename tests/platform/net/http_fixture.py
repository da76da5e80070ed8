#!/usr/bin/env python3
"""Loopback HTTP(S) server for the HTTP client's tests.

Listens on 127.0.0.1 at an ephemeral port and prints the port on stdout.
  /status/<code>?body=<text>  answers <code> with <text>
  /echo                       answers the request body
  /form                       answers the decoded form fields, one
                              "key<TAB>value" line each, in order
  /headers                    answers the request line and headers
  /delay/<ms>                 answers "late" after <ms> milliseconds
  /drop                       closes the connection without an answer
  /truncate                   promises 1000 bytes, sends 10, closes
  /stall                      sends 500 of 1000 bytes, the rest 300 ms later
  /redirect?to=<url>&code=<c> answers <c> (302 by default) to <url>
  /big?size=<n>               answers <n> bytes, their length announced
  /endless                    streams bytes without a length until the
                              client goes (at most 1 GB)
  /files/<name>               serves a file of the --files folder
The server exits when its stdin reaches end of file, so it never outlives
the test that started it, even one that crashed.
"""
import argparse
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    files = None

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.route(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.route(self.rfile.read(length))

    def answer(self, code, body=b"", headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if code not in (204, 304):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if code not in (204, 304):
            self.wfile.write(body)

    def stream(self, size, announce):
        self.send_response(200)
        if announce:
            self.send_header("Content-Length", str(size))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        chunk = b"x" * 65536
        try:
            while size > 0:
                self.wfile.write(chunk[:size])
                size -= len(chunk)
        except OSError:
            self.close_connection = True  # the client stopped reading

    def route(self, body):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        parts = url.path.strip("/").split("/", 1)
        name, rest = parts[0], (parts[1] if len(parts) > 1 else "")
        if name == "status":
            self.answer(int(rest), query.get("body", "").encode())
        elif name == "echo":
            self.answer(200, body)
        elif name == "form":
            fields = urllib.parse.parse_qsl(body.decode("ascii"), keep_blank_values=True,
                                            strict_parsing=bool(body), encoding="utf-8",
                                            errors="strict")
            text = "".join(f"{k}\t{v}\n" for k, v in fields)
            self.answer(200, text.encode())
        elif name == "headers":
            text = self.requestline + "\n" + str(self.headers)
            self.answer(200, text.encode())
        elif name == "delay":
            time.sleep(int(rest) / 1000.0)
            try:
                self.answer(200, b"late")
            except OSError:
                pass  # the client gave up first
        elif name == "drop":
            self.close_connection = True
        elif name == "truncate":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.close_connection = True
        elif name == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"a" * 500)
            self.wfile.flush()
            time.sleep(0.3)
            self.wfile.write(b"b" * 500)
        elif name == "redirect":
            self.answer(int(query.get("code", "302")), b"", [("Location", query.get("to", "/"))])
        elif name == "big":
            self.stream(int(query.get("size", "0")), announce=True)
        elif name == "endless":
            self.stream(1 << 30, announce=False)
        elif name == "files" and self.files:
            root = os.path.realpath(self.files)
            path = os.path.realpath(os.path.join(root, urllib.parse.unquote(rest)))
            if os.path.dirname(path) != root or not os.path.isfile(path):
                self.answer(404, b"no such file")
            else:
                with open(path, "rb") as f:
                    self.answer(200, f.read(), [("Content-Type", "application/octet-stream")])
        else:
            self.answer(404, b"unknown path")


def exit_when_parent_goes():
    sys.stdin.buffer.read()
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--files")
    args = parser.parse_args()
    Handler.files = args.files
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=exit_when_parent_goes, daemon=True).start()
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
