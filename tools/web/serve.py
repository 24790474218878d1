#!/usr/bin/env python3
"""Serves the web build (build/web) on 127.0.0.1 only, with the types the page needs.

    tools/web/serve.py [FOLDER] [--port N]

Port 0 (or a port in use when none was asked for) takes a free one. The address is printed.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".svg": "image/svg+xml",
        ".html": "text/html; charset=utf-8",
    }

    def end_headers(self):
        # A rebuilt page is never mixed with a cached older half.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if os.environ.get("ZEN_SERVE_LOG"):
            super().log_message(fmt, *args)


def make_server(folder, port):
    handler = functools.partial(Handler, directory=folder)
    try:
        return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError:
        if port == 0:
            raise
        return http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)


def main():
    ap = argparse.ArgumentParser(description="Serve the web build on 127.0.0.1")
    ap.add_argument("folder", nargs="?", default="build/web")
    ap.add_argument("--port", type=int, default=8000)
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.folder, "index.html")):
        print(f"serve: no index.html in {a.folder}; build the page first (scripts/web.sh)", file=sys.stderr)
        return 1
    server = make_server(a.folder, a.port)
    print(f"Serving the game at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
