#!/usr/bin/env python3
"""Loopback HTTP(S) server for the bundle download tests.

Listens on 127.0.0.1 at an ephemeral port and prints the port on stdout.
  /files/<name>    serves a file of the --files folder
  /status/<code>   answers <code> with a short body
  /hold/<name>     serves like /files/<name>, but only once a file
                   "<name>.go" exists in the folder (at most 20 s)
Every request's path is appended to the --log file (one line, flushed) before
it is answered, so a test can count the requests it caused.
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
    log = None
    lock = threading.Lock()

    def log_message(self, format, *args):
        pass

    def answer(self, code, body):
        try:
            self.send_response(code)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except OSError:
            self.close_connection = True  # the client gave up first

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        if self.log:
            with Handler.lock, open(self.log, "a") as f:
                f.write(path + "\n")
        parts = path.strip("/").split("/", 1)
        name, rest = parts[0], (parts[1] if len(parts) > 1 else "")
        if name == "status" and rest.isdigit():
            self.answer(int(rest), b"status page")
        elif name in ("files", "hold") and self.files:
            root = os.path.realpath(self.files)
            if name == "hold":
                deadline = time.monotonic() + 20
                flag = os.path.join(root, os.path.basename(rest) + ".go")
                while not os.path.exists(flag) and time.monotonic() < deadline:
                    time.sleep(0.01)
            target = os.path.realpath(os.path.join(root, urllib.parse.unquote(rest)))
            if os.path.dirname(target) != root or not os.path.isfile(target):
                self.answer(404, b"no such file")
            else:
                with open(target, "rb") as f:
                    self.answer(200, f.read())
        else:
            self.answer(404, b"unknown path")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--files")
    parser.add_argument("--log")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    Handler.files = args.files
    Handler.log = args.log
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
