#!/usr/bin/env python3
"""Serves the browser build and the remote document (assets/remote) from one address.

The remote document and its pictures are served at the paths the game's settings give them
(/FOLDER_NAME/...). The document names its pictures by the desktop's loopback address; here
they are rewritten to this server's own address as the browser reached it (a checked Host), so
a phone on the same network fetches them from this machine too. A file with a compressed copy
beside it (FILE.br, FILE.gz) is sent as that copy to a browser that accepts it. Folders are
not listed. With --cert and --key it serves HTTPS.
"""
import argparse
import email.utils
import functools
import http.server
import os
import re
import socket
import ssl
import sys

DESKTOP_ORIGIN = b"http://127.0.0.1:8765"
# A host name or IPv4 address, or a bracketed IPv6 one, and an optional port: nothing else may
# go into an address this server writes.
HOST = re.compile(r"^(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,62})(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,62}))*|\[[0-9A-Fa-f:.]+\])(?::\d{1,5})?$")
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def checked_host(value):
    """The Host header if it is a plain host[:port], else None."""
    if value and len(value) <= 260 and HOST.match(value):
        return value
    return None


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".json": "application/json",
    }

    def __init__(self, *args, remote, scheme, **kwargs):
        self.remote = remote
        self.scheme = scheme
        super().__init__(*args, **kwargs)

    def translate_path(self, path):
        local = super().translate_path(path)
        relative = os.path.relpath(local, self.directory)
        candidate = os.path.join(self.remote, relative)
        if not relative.startswith("..") and not os.path.exists(local) and os.path.exists(candidate):
            return candidate
        return local

    def end_headers(self):
        # Asked again at every load (an unchanged file is answered "not modified"), so a rebuilt
        # game is picked up by the next one.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def list_directory(self, path):
        self.send_error(404, "Not found")
        return None

    def host(self):
        host = checked_host(self.headers.get("Host"))
        if host is None:
            address, port = self.server.server_address[:2]
            host = "%s:%d" % (address if address not in ("0.0.0.0", "") else "127.0.0.1", port)
        return host

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            index = os.path.join(path, "index.html")
            if not self.path.split("?", 1)[0].endswith("/") or not os.path.isfile(index):
                return super().send_head()  # a redirect to the folder's own address, or no listing
            path = index
        if path.startswith(os.path.join(self.remote, "")) and path.endswith(".json") and os.path.isfile(path):
            with open(path, "rb") as f:
                origin = ("%s://%s" % (self.scheme, self.host())).encode("ascii")
                body = f.read().replace(DESKTOP_ORIGIN, origin)
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            return _Body(body)
        if not os.path.isfile(path):
            return super().send_head()
        accepted = {part.split(";", 1)[0].strip().lower() for part in self.headers.get("Accept-Encoding", "").split(",")}
        encoding, sent = None, path
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                encoding, sent = name, path + suffix
                break
        source = os.stat(path)
        since = self.headers.get("If-Modified-Since")
        if since and not self.headers.get("If-None-Match"):
            try:
                if int(source.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, IndexError, OverflowError):
                pass
        f = open(sent, "rb")
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(size))
        self.send_header("Last-Modified", self.date_time_string(source.st_mtime))
        self.end_headers()
        return f

    def log_message(self, format, *args):
        if os.environ.get("RAGDASH_WEB_LOG"):
            super().log_message(format, *args)


class _Body:
    """A made body, sent as a file would be."""

    def __init__(self, data):
        self.data = data

    def read(self, size=-1):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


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
    parser.add_argument("--cert", help="HTTPS: the certificate (PEM)")
    parser.add_argument("--key", help="HTTPS: its private key (PEM)")
    args = parser.parse_args()
    if bool(args.cert) != bool(args.key):
        parser.error("--cert and --key go together")

    scheme = "https" if args.cert else "http"
    handler = functools.partial(Handler, directory=os.path.abspath(args.root), remote=os.path.abspath(args.remote),
                                scheme=scheme)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    print("web: playing at %s://127.0.0.1:%d/" % (scheme, port), flush=True)
    if args.bind != "127.0.0.1":
        for address in lan_addresses():
            print("web: on a phone on this network: %s://%s:%d/" % (scheme, address, port), flush=True)
        if args.cert:
            print("web: the certificate is this machine's own: accept it on the phone's first visit", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
