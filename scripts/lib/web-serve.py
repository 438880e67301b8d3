#!/usr/bin/env python3
"""Serves the browser build and the remote document (assets/remote) from one address.

The remote document and its pictures are served at the paths the game's settings give them
(/FOLDER_NAME/...). The document names its pictures by the desktop's loopback address; here
they are rewritten to this server's own address as the browser reached it, so a phone on the
same network fetches them from this machine too.
"""
import argparse
import functools
import http.server
import os
import socket
import sys

DESKTOP_ORIGIN = b"http://127.0.0.1:8765"


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def __init__(self, *args, remote, **kwargs):
        self.remote = remote
        super().__init__(*args, **kwargs)

    def translate_path(self, path):
        local = super().translate_path(path)
        relative = os.path.relpath(local, self.directory)
        candidate = os.path.join(self.remote, relative)
        if not relative.startswith("..") and not os.path.exists(local) and os.path.exists(candidate):
            return candidate
        return local

    def end_headers(self):
        # A rebuilt game is picked up by the next load.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if path.startswith(os.path.join(self.remote, "")) and path.endswith(".json") and os.path.isfile(path):
            host = self.headers.get("Host") or "%s:%d" % self.server.server_address[:2]
            with open(path, "rb") as f:
                body = f.read().replace(DESKTOP_ORIGIN, b"http://" + host.encode("ascii", "replace"))
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def log_message(self, format, *args):
        if os.environ.get("RAGDASH_WEB_LOG"):
            super().log_message(format, *args)


def lan_addresses():
    addresses = set()
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            addresses.add(info[4][0])
    except OSError:
        pass
    return sorted(a for a in addresses if not a.startswith("127."))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, help="the built page (build/web)")
    parser.add_argument("--remote", required=True, help="the remote document's folder (assets/remote)")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080, help="0: any free port")
    args = parser.parse_args()

    handler = functools.partial(Handler, directory=os.path.abspath(args.root), remote=os.path.abspath(args.remote))
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    port = server.server_address[1]
    print("web: playing at http://127.0.0.1:%d/" % port, flush=True)
    if args.bind != "127.0.0.1":
        for address in lan_addresses():
            print("web: on a phone on this network: http://%s:%d/" % (address, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
