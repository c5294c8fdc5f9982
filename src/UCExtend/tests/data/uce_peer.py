#!/usr/bin/env python3
"""The user-centre peer (uc_peer.py of the user centre core's tests) extended
with more users, the avatar service and the search of users, for the user-centre
extensions' tests.

Standard library only; same options and start-up line as uc_peer.py. One
server plays the user centre, the direct avatar host and the content-delivery
avatar host (the tests give the bases different path prefixes):

  GET  /direct/avatars/<uid>[/realms/<realm>][?size=N]   a PNG of the user's colour, N×N (16 for 0)
  GET  /cdn/avatars/<uid>[/realms/<realm>][?size=N]      the same (or a 302 to "redirect")
  GET  /final/<anything>                                  a PNG of the redirected colour
  PUT  /direct/avatars/<uid>[/realms/<realm>]             signed; body JPEG; 200 {} or the failure set
  POST /v0.93/users/extend/actions/search                 signed; {"items": users with "org__" keys}

Control: POST /_control {"add_accounts": {name: {"password", "uid"}},
  "add_users": {uid: record}, "fail_upload": code or
  null, "redirect": {"path": target} or {}, "fail_users": bool (user reads
  answer 500)} in addition to uc_peer's; GET /_upload answers the last upload's
  bytes.
"""

import json
import os
import re
import struct
import sys
import zlib
from urllib.parse import urlsplit, parse_qs

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "UCSDK", "tests",
                                "data"))
import uc_peer  # noqa: E402

COLOURS = {7: (220, 40, 40), 8: (40, 60, 220), 1001: (40, 170, 60)}


class Extra:
    fail_upload = None
    fail_users = False
    redirect = {}
    upload = b""


def png(size, colour):
    rows = b"".join(b"\x00" + bytes(colour) * size for _ in range(size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class Handler(uc_peer.Handler):
    def send_bytes(self, status, data, kind, extra_headers=()):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        for name, value in extra_headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def handle_any(self):
        parts = urlsplit(self.path)
        path = parts.path
        if path == "/_control":
            raw = self.body()
            command = json.loads(raw or b"{}")
            with uc_peer.STATE.lock:
                for name, account in command.get("add_accounts", {}).items():
                    uc_peer.STATE.accounts[name] = account
                for uid, record in command.get("add_users", {}).items():
                    uc_peer.STATE.users[int(uid)] = record
                if "fail_upload" in command:
                    Extra.fail_upload = command["fail_upload"]
                if "redirect" in command:
                    Extra.redirect = command["redirect"]
                if "fail_users" in command:
                    Extra.fail_users = bool(command["fail_users"])
            return self.control(command)
        if path == "/_upload":
            with uc_peer.STATE.lock:
                return self.send_bytes(200, Extra.upload, "application/octet-stream")
        m = re.fullmatch(r"/(direct|cdn)/avatars/(\d+)(?:/realms/[^/]+)?", path)
        if m:
            raw = self.body()
            self.record(raw)
            uid = int(m.group(2))
            if self.command == "PUT" and m.group(1) == "direct":
                if self.verify() is None:
                    return
                with uc_peer.STATE.lock:
                    if Extra.fail_upload:
                        return self.fail(400, Extra.fail_upload)
                    Extra.upload = raw
                return self.answer(200, {})
            if self.command != "GET":
                return self.fail(405, "UC/NOT_FOUND")
            with uc_peer.STATE.lock:
                target = Extra.redirect.get(path)
            if target:
                return self.send_bytes(302, b"", "text/plain", [("Location", target)])
            size = int(parse_qs(parts.query).get("size", ["0"])[0]) or 16
            return self.send_bytes(200, png(min(size, 96), COLOURS.get(uid, (128, 128, 128))), "image/png")
        if path.startswith("/final/"):
            self.record(b"")
            return self.send_bytes(200, png(16, (250, 200, 0)), "image/png")
        if path == uc_peer.API + "/users/extend/actions/search":
            raw = self.body()
            self.record(raw)
            if self.verify() is None:
                return
            body = json.loads(raw or b"{}")
            with uc_peer.STATE.lock:
                items = []
                for uid in sorted(uc_peer.STATE.users):
                    record = dict(uc_peer.STATE.users[uid])
                    record.pop("realm_exinfo", None)
                    record.pop("mobile", None)
                    for key, value in (record.pop("org_exinfo", None) or {}).items():
                        record["org__" + key] = value
                    items.append(record)
            limit = int(body.get("limit") or 0)
            return self.answer(200, {"items": items[:limit] if limit else items, "count": len(items)})
        if Extra.fail_users and re.fullmatch(uc_peer.API + r"/users/\d+", path) and self.command == "GET":
            self.record(self.body())
            return self.fail(500, "UC/INTERNAL_SERVER_ERROR")
        return super().handle_any()

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = handle_any


if __name__ == "__main__":
    sys.exit(uc_peer.main(Handler))
