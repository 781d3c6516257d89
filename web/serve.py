#!/usr/bin/env python3
"""A static server for the built page, on localhost only: Python's own, with the WebAssembly
served under its proper type (browsers compile it while it downloads only then), each file
sent as its brotli or gzip copy (made by the build) to a browser that takes it, and every
file checked with the server before a cached copy is used (an ETag answered with 304 Not
Modified), so a rebuilt page is the one that loads and an unchanged file is sent once: the
offline worker's copy of the files the page has just loaded costs no second download."""
import argparse
import functools
import http.server
import os

# Preferred first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header takes (any with a weight of 0 left out)."""
    taken = set()
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        weight = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key == "q":
                try:
                    weight = float(value)
                except ValueError:
                    weight = 0.0
        if name and weight > 0:
            taken.add(name.strip().lower())
    return taken


class Handler(http.server.SimpleHTTPRequestHandler):
    # A browser revalidates with an ETag only what an HTTP/1.1 server sent.
    protocol_version = "HTTP/1.1"
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".DTA": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()
        sent, coding = path, None
        taken = accepted(self.headers.get("Accept-Encoding", ""))
        for name, suffix in ENCODINGS:
            if name in taken and os.path.isfile(path + suffix):
                sent, coding = path + suffix, name
                break
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(404)
            return None
        status = os.fstat(f.fileno())
        tag = '"%s-%x-%x"' % (coding or "identity", status.st_mtime_ns, status.st_size)
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            f.close()
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(status.st_size))
        self.send_header("ETag", tag)
        self.end_headers()
        return f

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, *args):
        if self.server.log_requests:
            super().log_message(*args)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--directory", required=True)
    parser.add_argument("--port", type=int, default=8080, help="0 takes any free port")
    parser.add_argument("--log", action="store_true",
                        help="print each request and its status on stderr")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.directory)
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        server.log_requests = args.log
        # With --port 0 the system picks the port: this line is how a caller learns it.
        print(f"Serving http://localhost:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
