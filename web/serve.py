#!/usr/bin/env python3
"""Serves the browser build's site on 127.0.0.1 only, as a static host would:
the precompressed .gz copy of a file when the browser accepts gzip, the
WebAssembly type for .wasm, nothing outside the site folder.

    python3 web/serve.py --dir SITE [--port PORT]

Port 0 picks a free one; the first line printed is "serving http://127.0.0.1:PORT/".
"""
import argparse
import http.server
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".png": "image/png",
}


class Handler(http.server.BaseHTTPRequestHandler):
    site = "."
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def resolve(self):
        path = urllib.parse.urlsplit(self.path).path
        path = posixpath.normpath(urllib.parse.unquote(path))
        if path in ("/", "."):
            path = "/index.html"
        parts = [p for p in path.split("/") if p and p not in (".", "..")]
        full = os.path.join(self.site, *parts)
        real = os.path.realpath(full)
        if not real.startswith(os.path.realpath(self.site) + os.sep) or not os.path.isfile(real):
            return None
        return real

    def do_HEAD(self):
        self.respond(body=False)

    def do_GET(self):
        self.respond(body=True)

    def respond(self, body):
        path = self.resolve()
        if path is None:
            data = b"not found\n"
            self.send_response(404)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if body:
                self.wfile.write(data)
            return
        ext = os.path.splitext(path)[1]
        send = path
        gz = "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(path + ".gz")
        if gz:
            send = path + ".gz"
        with open(send, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        if gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if body:
            self.wfile.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--port", type=int, default=0)
    args = ap.parse_args()
    Handler.site = os.path.abspath(args.dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print("serving http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
