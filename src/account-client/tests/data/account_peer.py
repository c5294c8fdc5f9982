"""An account-service peer for the account client's tests (python3 standard library).

Usage: account_peer.py <private key PEM of the service>

Prints its port, then serves on 127.0.0.1:
  every account-service path: answers from the script (default: status 200,
      "application/json", {"Code": 0, "Message": null, "Data": {...}}) and records
      the request: method, path, raw query, form fields, the headers
      "Accept-Language", "User-Agent" and "Content-Type", and for every field named
      like a password the hexadecimal of its RSA decryption with the service key
      (openssl pkeyutl, PKCS#1 v1.5) under "decrypted".
  POST /_script  JSON {path: {"status", "content_type", "body" (text), "hold"}}
      replaces the answer of a path; "hold" keeps the answer until /_release.
  POST /_release releases every held request.
  GET  /_log     the recorded requests as a JSON array, oldest first.
"""

import base64
import json
import subprocess
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

KEY_FILE = sys.argv[1]
LOCK = threading.Lock()
LOG = []
SCRIPT = {}
RELEASE = threading.Event()

TOKEN = {"client_id": 7, "access_token": "user-access", "refresh_token": "user-refresh",
         "expire_in": 7200, "create_timestamp": 1700000000, "user_id": 12345}
DEFAULTS = {
    "/v1/oauth/servertime": {"Now": 1700000000},
    "/v1/oauth/token": TOKEN,
    "/v1/oauth/valid": TOKEN,
    "/v1/user/me": {"UserId": 12345, "UserName": "learner"},
    "/v1/oauth/token/verifycode": {"HasCode": True, "SessionId": "s-1", "Image": ""},
    "/v1/user/register/mobile": dict(TOKEN, access_token="new-user-access", user_id=777),
    "/v1/user/register": dict(TOKEN, access_token="new-account-access", user_id=778),
}
PASSWORD_FIELDS = ("password", "newPassword")


def decrypt(text):
    try:
        cipher = base64.b64decode(text)
        done = subprocess.run(["openssl", "pkeyutl", "-decrypt", "-inkey", KEY_FILE,
                               "-pkeyopt", "rsa_padding_mode:pkcs1"],
                              input=cipher, capture_output=True, check=True)
        return done.stdout.hex()
    except Exception:  # not a cipher of this key
        return None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, content_type, body):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def handle_any(self, method):
        parts = urllib.parse.urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8") if length else ""
        if parts.path == "/_log":
            with LOCK:
                self.answer(200, "application/json", json.dumps(LOG))
            return
        if parts.path == "/_script":
            with LOCK:
                SCRIPT.update(json.loads(body))
                RELEASE.clear()
            self.answer(200, "application/json", "{}")
            return
        if parts.path == "/_release":
            RELEASE.set()
            self.answer(200, "application/json", "{}")
            return
        form = dict(urllib.parse.parse_qsl(body, keep_blank_values=True))
        entry = {"method": method, "path": parts.path, "query": parts.query, "target": self.path,
                 "body": body, "form": form,
                 "query_fields": dict(urllib.parse.parse_qsl(parts.query, keep_blank_values=True)),
                 "accept_language": self.headers.get("Accept-Language"),
                 "user_agent": self.headers.get("User-Agent"),
                 "content_type": self.headers.get("Content-Type"),
                 "decrypted": {name: decrypt(form[name]) for name in PASSWORD_FIELDS if name in form}}
        with LOCK:
            LOG.append(entry)
            script = SCRIPT.get(parts.path)
        if script and script.get("hold"):
            RELEASE.wait(30)
        if script:
            self.answer(script.get("status", 200), script.get("content_type", "application/json"),
                        script.get("body", ""))
            return
        envelope = {"Code": 0, "Message": None, "Data": DEFAULTS.get(parts.path)}
        self.answer(200, "application/json", json.dumps(envelope))

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
