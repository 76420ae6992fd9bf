#!/usr/bin/env python3
"""Development stand-in for Kelvarn's account server, on 127.0.0.1 only.

Serves what the desktop application talks to, so it can be run and tested without the vendor's
servers: sign-up and sign-in under /api/auth (accounts in memory, passwords kept only as salted
hashes), the provider sign-in pages that send the browser back to the application's loopback port,
and the update manifest /version.json. Never part of the application.

Usage: dev_account_server.py [--port N]   (0 picks a free port; the first line on standard output is
"listening on http://127.0.0.1:PORT"; the account server's base address is then that plus /api)
       dev_account_server.py --escape   (copies standard input to standard output escaped, as the log is
written: run.sh shows the log so)

Its log, on standard error, holds what any local process sent it: every record is written with its
control characters escaped (\\n, \\r, \\t, \\xNN, \\uNNNN, as Kelvarn's own log writes them), so that
no request forges a line or drives a terminal, and a provider sign-in's state is left out.
"""
import argparse
import hashlib
import hmac
import json
import os
import re
import sys
import threading
import traceback
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlencode, urlsplit

EMAIL = re.compile(r"^[^@\s]+@[^@\s]+\.[^@\s]+$")
STATE = re.compile(r"([?&]state=)[^&\s\"]*")
NAMED_CONTROLS = {"\n": "\\n", "\r": "\\r", "\t": "\\t"}
PROVIDERS = {
    "google": ("Google", "google.user@example.com", "Google User"),
    "github": ("GitHub", "github.user@example.com", "GitHub User"),
}
MANIFEST = {
    "version": "0.2.0",
    "download_url": "http://127.0.0.1/downloads/kelvarn-0.2.0",
    "release_notes": "Development build.",
}


def escape_controls(text):
    """`text` with its control characters escaped; a byte that is not UTF-8 (the request line is read
    as Latin-1, byte for byte) as \\xNN."""
    try:
        text = text.encode("latin-1").decode("utf-8", "backslashreplace")
    except UnicodeEncodeError:
        pass
    out = []
    for c in text:
        code = ord(c)
        if c in NAMED_CONTROLS:
            out.append(NAMED_CONTROLS[c])
        elif code < 0x20 or code == 0x7F:
            out.append("\\x%02x" % code)
        elif 0x80 <= code <= 0x9F or code in (0x2028, 0x2029):
            out.append("\\u%04x" % code)
        else:
            out.append(c)
    return "".join(out)


def log(text):
    sys.stderr.write(escape_controls(text) + "\n")
    sys.stderr.flush()


def hash_password(password, salt):
    return hashlib.scrypt(password.encode(), salt=salt, n=2**14, r=8, p=1)


class Accounts:
    def __init__(self):
        self._lock = threading.Lock()
        self._by_email = {}  # email -> (name, company, salt, hash)

    def signup(self, email, password, name, company):
        salt = os.urandom(16)
        digest = hash_password(password, salt)
        with self._lock:
            if email in self._by_email:
                return False
            self._by_email[email] = (name, company, salt, digest)
            return True

    def login(self, email, password):
        with self._lock:
            record = self._by_email.get(email)
        if record is None:
            hash_password(password, os.urandom(16))  # same cost whether or not the account exists
            return None
        name, _company, salt, digest = record
        return name if hmac.compare_digest(hash_password(password, salt), digest) else None


class Handler(BaseHTTPRequestHandler):
    server_version = "dev-account-server"
    accounts = Accounts()

    def log_message(self, format, *args):  # keep stdout for the address line; log to stderr
        log("%s %s" % (self.address_string(), STATE.sub(r"\1(hidden)", format % args)))

    def reply(self, status, body, content_type="application/json", headers=()):
        data = body if isinstance(body, bytes) else json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for key, value in headers:
            self.send_header(key, value)
        self.end_headers()
        self.wfile.write(data)

    def not_found(self):
        self.reply(404, b"<html><body><h1>404 Not Found</h1></body></html>", "text/html")

    def read_json(self):
        length = (self.headers.get("Content-Length") or "0").strip()
        if not length.isdigit():  # a negative length would read until the peer hangs up
            return None
        try:
            value = json.loads(self.rfile.read(int(length)) or b"null")
        except ValueError:
            return None
        return value if isinstance(value, dict) else None

    def do_POST(self):
        path = urlsplit(self.path).path
        if path not in ("/api/auth/signup", "/api/auth/login"):
            return self.not_found()
        body = self.read_json()
        fields = ("email", "password", "name") if path.endswith("signup") else ("email", "password")
        if body is None or any(not isinstance(body.get(f), str) for f in fields):
            return self.reply(400, {"success": False, "message": "Malformed request"})
        email, password = body["email"], body["password"]
        if path.endswith("signup"):
            if not EMAIL.match(email):
                return self.reply(400, {"success": False, "message": "Invalid email address"})
            # The page's rule, counted as the page counts (UTF-16 code units), so whatever the page
            # lets through is accepted here.
            if len(password.encode("utf-16-le")) // 2 < 6:
                return self.reply(400, {"success": False, "message": "Password must be at least 6 characters"})
            company = body.get("company") if isinstance(body.get("company"), str) else None
            if not self.accounts.signup(email, password, body["name"], company):
                return self.reply(409, {"success": False, "message": "An account with this email already exists"})
            return self.reply(200, {"success": True, "message": "Account created", "email": email,
                                    "name": body["name"]})
        name = self.accounts.login(email, password)
        if name is None:
            return self.reply(401, {"success": False, "message": "Invalid email or password"})
        return self.reply(200, {"success": True, "message": "Welcome back", "email": email, "name": name})

    def do_GET(self):
        url = urlsplit(self.path)
        if url.path == "/version.json":
            return self.reply(200, MANIFEST)
        match = re.fullmatch(r"/api/auth/(google|github)", url.path)
        if not match:
            return self.not_found()
        query = parse_qs(url.query)
        port = (query.get("callback_port") or [""])[0]
        if not port.isdigit() or not 0 < int(port) < 65536:
            return self.reply(400, b"callback_port must be a port number", "text/plain")
        provider, email, name = PROVIDERS[match.group(1)]
        back = {"email": email, "name": name, "provider": provider}
        if "state" in query:
            back["state"] = query["state"][0]
        location = "http://127.0.0.1:%d/callback?%s" % (int(port), urlencode(back))
        self.reply(302, b"", "text/plain", [("Location", location)])


class Server(ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        for line in traceback.format_exc().splitlines():
            log(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8787)
    parser.add_argument("--escape", action="store_true")
    args = parser.parse_args()
    if args.escape:
        for line in sys.stdin.buffer:
            sys.stdout.buffer.write((escape_controls(line.rstrip(b"\n").decode("latin-1")) + "\n").encode())
        return
    server = Server(("127.0.0.1", args.port), Handler)
    print("listening on http://127.0.0.1:%d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
