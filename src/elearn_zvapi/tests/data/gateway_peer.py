#!/usr/bin/env python3
"""A learning gateway for tests.

Standard library only. Listens on an ephemeral 127.0.0.1 port and prints the
port as its first line. It checks the MAC "Authorization" of every API
request with its own HMAC-SHA256 over "nonce\\nMETHOD\\nURI\\nhost\\n" when it
knows the user's MAC key, records each request, and answers from a script.

  POST /_control {"mac_key": k, "access_token": t}        the signed-in user's key
  POST /_control {"route": {"method", "path", "status", "body", "content_type"}}
       (the route whose path equals the request path, or a prefix ending in "*")
  POST /_control {"clear_log": true}
  GET  /_log      every API request: method, target, path, query, headers,
                  body, mac_ok (true, false, or null when unsigned)
"""
import base64
import hashlib
import hmac
import json
import re
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

STATE = {"mac_key": None, "access_token": None, "routes": [], "log": []}
LOCK = threading.Lock()
FIELD = re.compile(r'(\w+)="([^"]*)"')


def check_mac(method, target, host, header):
    if not header:
        return None
    if not header.startswith("MAC "):
        return False
    fields = dict(FIELD.findall(header[4:]))
    key = STATE["mac_key"]
    if key is None or fields.get("id") != STATE["access_token"]:
        return False
    if target.endswith("?"):
        target = target[:-1]
    text = "%s\n%s\n%s\n%s\n" % (fields.get("nonce", ""), method, target, host)
    digest = hmac.new(key.encode(), text.encode(), hashlib.sha256).digest()
    return hmac.compare_digest(base64.b64encode(digest).decode(), fields.get("mac", ""))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type="application/json"):
        data = body.encode() if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        parts = urlsplit(self.path)
        if parts.path == "/_control":
            command = json.loads(body or b"{}")
            with LOCK:
                if "mac_key" in command:
                    STATE["mac_key"] = command["mac_key"]
                    STATE["access_token"] = command.get("access_token")
                if "route" in command:
                    STATE["routes"].insert(0, command["route"])
                if command.get("clear_log"):
                    STATE["log"] = []
            return self.reply(200, json.dumps({"ok": True}))
        if parts.path == "/_log":
            with LOCK:
                return self.reply(200, json.dumps(STATE["log"]))
        host = self.headers.get("Host") or ""
        entry = {
            "method": self.command,
            "target": self.path,
            "path": parts.path,
            "query": parts.query,
            "headers": {k: v for k, v in self.headers.items()},
            "body": body.decode("utf-8", "replace"),
            "mac_ok": check_mac(self.command, self.path, host, self.headers.get("Authorization")),
        }
        with LOCK:
            STATE["log"].append(entry)
            routes = list(STATE["routes"])
        for route in routes:
            if route.get("method", self.command) != self.command:
                continue
            path = route["path"]
            if path == parts.path or (path.endswith("*") and parts.path.startswith(path[:-1])):
                body = route.get("body", "")
                if not isinstance(body, str):
                    body = json.dumps(body)
                return self.reply(route.get("status", 200), body, route.get("content_type", "application/json"))
        return self.reply(404, json.dumps({"code": "NOT_FOUND"}))

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = handle_any


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
