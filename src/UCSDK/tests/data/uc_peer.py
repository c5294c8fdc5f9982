#!/usr/bin/env python3
"""A user-centre server for the user centre core's tests.

Standard library only. It listens on an ephemeral 127.0.0.1 port and prints
that port as its first line of output. It checks every MAC signature with its
own HMAC-SHA256 and answers failures with the user centre's error body
({"code", "message", "host_id", "request_id", "server_time"}).

Options:
  --salt TEXT            salt of the password hash: md5(password + salt), hex
  --clock-offset SECONDS the peer's clock runs this far ahead of real time

API under /v0.93 (see the module README):
  POST   /tokens                    sign-in {"login_name", "password", "org_name"?}
  POST   /tokens/actions/refresh    {"refresh_token"}
  DELETE /tokens/<access token>     signed with that token
  GET    /server/time               {"server_time"}
  GET    /users/<uid>?realm=<realm> signed
  GET    /organizations/<org>/orgnodes/<node> signed
  GET    /organizations/<org>/users/<uid>/orgnode signed
  POST   /users/actions/query?realm=<realm> signed; [{"user_id"}, ...]
  GET    /echo...                   signed; answers what it verified
  PATCH  /users/<uid>               signed; "nick_name", "org_exinfo", "realm_exinfo"
  PUT    /users/<uid>/password/actions/modify  signed; hashed passwords; a new token
  GET    /users/<uid>/mobile        signed
  POST   /smses, POST /users, PUT /users/password/actions/reset  unsigned

Control (unsigned, outside the API):
  POST /_control {"clock_offset", "expire_token", "invalidate_token",
                  "fail_delete", "user_org", "expected_hash"}; answers the
                  peer's state and its own hash of "expected_hash"
  GET  /_log     every API request seen: method, target, headers, body
"""

import argparse
import base64
import datetime
import hashlib
import hmac
import json
import re
import secrets
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit, parse_qs

API = "/v0.93"
NONCE_WINDOW_MS = 300_000
MAC_FORM = re.compile(r'^MAC id="([^"]*)",nonce="([^"]*)",mac="([^"]*)"$')


class State:
    def __init__(self, salt, clock_offset):
        self.lock = threading.Lock()
        self.salt = salt
        self.clock_offset = clock_offset
        self.accounts = {"alice": {"password": "secret", "uid": 1001}}
        self.users = {
            1001: {
                "mobile": "13800000000",
                "user_id": 1001,
                "user_name": "alice",
                "nick_name": "Alice",
                "org_exinfo": {"org_id": "7", "node_id": "70", "real_name": "Alice Liddell"},
                "realm_exinfo": {"uc.level": 3, "uc.title": "reader", "ucx.a": 1, "ab.c": 2},
            },
            1002: {"user_id": 1002, "user_name": "bob", "nick_name": "Bob"},
        }
        self.nodes = {(7, 70): {"org_id": 7, "node_id": 70, "node_name": "Readers", "user_amount": 12}}
        self.tokens = {}  # access token -> {"mac_key", "refresh_token", "uid", "expired"}
        self.seen_nonces = set()
        self.fail_delete = False
        self.registered_hashes = {}
        self.reset_hashes = {}
        self.log = []

    def now(self):
        return datetime.datetime.now(datetime.timezone.utc).timestamp() + self.clock_offset

    def now_text(self):
        moment = datetime.datetime.fromtimestamp(self.now(), datetime.timezone.utc)
        return moment.isoformat(timespec="milliseconds")

    def hashed(self, password):
        return hashlib.md5((password + self.salt).encode()).hexdigest()

    def issue(self, uid):
        access = "AT" + secrets.token_hex(12)
        token = {
            "mac_key": base64.b64encode(secrets.token_bytes(24)).decode(),
            "refresh_token": "RT" + secrets.token_hex(12),
            "uid": uid,
            "expired": False,
        }
        self.tokens[access] = token
        expires = datetime.datetime.fromtimestamp(self.now() + 7200, datetime.timezone.utc)
        return {
            "access_token": access,
            "refresh_token": token["refresh_token"],
            "mac_key": token["mac_key"],
            "mac_algorithm": "hmac-sha-256",
            "expires_at": expires.isoformat(timespec="milliseconds"),
            "server_time": self.now_text(),
            "user_id": uid,
        }


STATE = None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    # Answers -----------------------------------------------------------------

    def answer(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def fail(self, status, code, message=""):
        self.answer(status, {
            "code": code,
            "message": message or code,
            "host_id": "peer",
            "request_id": secrets.token_hex(4),
            "server_time": STATE.now_text(),
        })

    # Requests ----------------------------------------------------------------

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        return raw

    def record(self, raw):
        entry = {
            "method": self.command,
            "target": self.path,
            "headers": {k: v for k, v in self.headers.items()},
            "body": raw.decode("utf-8", "replace"),
        }
        with STATE.lock:
            STATE.log.append(entry)

    def verify(self):
        """The token of a correctly signed request, or None after answering."""
        header = self.headers.get("Authorization")
        match = MAC_FORM.match(header or "")
        if not match:
            self.fail(401, "UC/AUTH_INVALID_TOKEN", "no MAC authorisation")
            return None
        ident, nonce, mac = match.groups()
        with STATE.lock:
            token = STATE.tokens.get(ident)
            if token is None:
                self.fail(401, "UC/AUTH_INVALID_TOKEN")
                return None
            if token["expired"]:
                self.fail(401, "UC/AUTH_TOKEN_EXPIRED")
                return None
            stamp, _, suffix = nonce.partition(":")
            if not stamp.isdigit() or not re.fullmatch(r"[A-Za-z0-9]{8}", suffix):
                self.fail(401, "UC/NONCE_INVALID")
                return None
            if abs(int(stamp) - STATE.now() * 1000) > NONCE_WINDOW_MS:
                self.fail(401, "UC/AUTH_INVALID_TIMESTAMP")
                return None
            if nonce in STATE.seen_nonces:
                self.fail(401, "UC/NONCE_INVALID", "nonce used before")
                return None
            text = "%s\n%s\n%s\n%s\n" % (nonce, self.command, self.path, self.headers.get("Host", ""))
            want = base64.b64encode(
                hmac.new(token["mac_key"].encode(), text.encode(), hashlib.sha256).digest()).decode()
            if not hmac.compare_digest(want, mac):
                self.fail(401, "UC/MAC_SIGN_INVALID")
                return None
            STATE.seen_nonces.add(nonce)
            return dict(token, access_token=ident, nonce=nonce)

    def handle_any(self):
        raw = self.body()
        parts = urlsplit(self.path)
        path = parts.path
        if path == "/_control":
            return self.control(json.loads(raw or b"{}"))
        if path == "/_log":
            with STATE.lock:
                return self.answer(200, STATE.log)
        self.record(raw)
        if not path.startswith(API):
            return self.fail(404, "UC/NOT_FOUND")
        path = path[len(API):]
        body = json.loads(raw) if raw else None
        query = parse_qs(parts.query, keep_blank_values=True)

        if self.command == "POST" and path == "/tokens":
            return self.sign_in(body or {})
        if self.command == "POST" and path == "/tokens/actions/refresh":
            return self.refresh(body or {})
        if self.command == "GET" and path == "/server/time":
            return self.answer(200, {"server_time": STATE.now_text()})
        if self.command == "POST" and path == "/smses":
            if not (body or {}).get("mobile"):
                return self.fail(400, "UC/PHONE_NUMBER_FORMAT_INVALID")
            return self.answer(201, {})
        if self.command == "POST" and path == "/users":
            return self.register(body or {})
        if self.command == "PUT" and path == "/users/password/actions/reset":
            return self.reset(body or {})

        token = self.verify()
        if token is None:
            return
        if self.command == "DELETE" and path.startswith("/tokens/"):
            access = path[len("/tokens/"):]
            with STATE.lock:
                if STATE.fail_delete:
                    return self.fail(500, "UC/LOGOUT_FAILURE")
                if access != token["access_token"]:
                    return self.fail(403, "UC/AUTH_DENIED")
                STATE.tokens.pop(access, None)
            return self.answer(200, {})
        m = re.fullmatch(r"/users/(\d+)", path)
        if self.command == "GET" and m:
            return self.user(int(m.group(1)), query.get("realm", [""])[0])
        if self.command == "PATCH" and m:
            return self.patch_user(int(m.group(1)), token, body or {})
        m = re.fullmatch(r"/users/(\d+)/password/actions/modify", path)
        if self.command == "PUT" and m:
            return self.modify_password(int(m.group(1)), token, body or {})
        m = re.fullmatch(r"/users/(\d+)/mobile", path)
        if self.command == "GET" and m:
            with STATE.lock:
                record = STATE.users.get(int(m.group(1)), {})
                return self.answer(200, {"mobile": record.get("mobile", "")})
        if self.command == "POST" and path == "/users/actions/query":
            realm = query.get("realm", [""])[0]
            with STATE.lock:
                ids = [int(item["user_id"]) for item in (body or [])]
            answers = []
            for uid in ids:
                with STATE.lock:
                    record = STATE.users.get(uid)
                    if record is None:
                        continue
                    fields = record.get("realm_exinfo", {})
                    answer = {k: v for k, v in record.items() if k != "realm_exinfo"}
                    answer["realm_exinfo"] = {k: v for k, v in fields.items()
                                              if realm and k.startswith(realm + ".")}
                answers.append(answer)
            return self.answer(200, answers)
        m = re.fullmatch(r"/organizations/(\d+)/users/(\d+)/orgnode", path)
        if self.command == "GET" and m:
            with STATE.lock:
                record = STATE.users.get(int(m.group(2)), {})
                info = record.get("org_exinfo") or {}
                if str(info.get("org_id")) != m.group(1):
                    return self.fail(404, "UC/NODE_NOT_EXIST")
                node = STATE.nodes.get((int(info["org_id"]), int(info["node_id"])))
            return self.answer(200, node) if node else self.fail(404, "UC/NODE_NOT_EXIST")
        m = re.fullmatch(r"/organizations/(\d+)/orgnodes/(\d+)", path)
        if self.command == "GET" and m:
            node = STATE.nodes.get((int(m.group(1)), int(m.group(2))))
            return self.answer(200, node) if node else self.fail(404, "UC/NODE_NOT_EXIST")
        if path.startswith("/echo"):
            return self.answer(200, {"ok": True, "uid": token["uid"], "nonce": token["nonce"],
                                     "peer_ms": int(STATE.now() * 1000)})
        return self.fail(404, "UC/NOT_FOUND")

    def sign_in(self, body):
        with STATE.lock:
            account = STATE.accounts.get(body.get("login_name"))
            if account is None:
                return self.fail(400, "UC/ACCOUNT_NOT_EXIST")
            if body.get("password") != STATE.hashed(account["password"]):
                return self.fail(400, "UC/PASSWORD_NOT_CORRECT")
            return self.answer(201, STATE.issue(account["uid"]))

    def refresh(self, body):
        with STATE.lock:
            for access, token in list(STATE.tokens.items()):
                if token["refresh_token"] and token["refresh_token"] == body.get("refresh_token"):
                    # The old token answers "expired" from now on; its
                    # refresh token is spent.
                    token["expired"] = True
                    token["refresh_token"] = ""
                    return self.answer(201, STATE.issue(token["uid"]))
            return self.fail(401, "UC/AUTH_INVALID_TOKEN", "unknown refresh token")

    def user(self, uid, realm):
        with STATE.lock:
            record = STATE.users.get(uid)
            if record is None:
                return self.fail(404, "UC/USER_NOT_EXIST")
            answer = {k: v for k, v in record.items() if k != "realm_exinfo"}
            fields = record.get("realm_exinfo", {})
            answer["realm_exinfo"] = {k: v for k, v in fields.items() if realm and k.startswith(realm + ".")}
            return self.answer(200, answer)

    def account_of(self, uid):
        for name, account in STATE.accounts.items():
            if account["uid"] == uid:
                return account
        return None

    def patch_user(self, uid, token, body):
        with STATE.lock:
            if uid != token["uid"]:
                return self.fail(403, "UC/AUTH_DENIED")
            record = STATE.users[uid]
            if "nick_name" in body:
                record["nick_name"] = body["nick_name"]
            for key in ("org_exinfo", "realm_exinfo"):
                if key in body:
                    record.setdefault(key, {}).update(body[key])
            answer = dict(record)
            return self.answer(200, answer)

    def modify_password(self, uid, token, body):
        with STATE.lock:
            account = self.account_of(uid)
            if account is None or uid != token["uid"]:
                return self.fail(403, "UC/AUTH_DENIED")
            if body.get("old_password") != STATE.hashed(account["password"]):
                return self.fail(400, "UC/PASSWORD_NOT_CORRECT")
            if body.get("new_password") == body.get("old_password"):
                return self.fail(400, "UC/PASSWORD_SAME")
            account["password_hash"] = body.get("new_password")
            STATE.tokens.pop(token["access_token"], None)
            return self.answer(200, STATE.issue(uid))

    def register(self, body):
        with STATE.lock:
            if body.get("mobile_code") != "123456":
                return self.fail(400, "UC/SMS_INVALID")
            uid = max(STATE.users) + 1
            STATE.users[uid] = {"user_id": uid, "user_name": body.get("mobile"), "mobile": body.get("mobile")}
            STATE.registered_hashes[uid] = body.get("password")
            return self.answer(201, STATE.users[uid])

    def reset(self, body):
        with STATE.lock:
            if body.get("mobile_code") != "123456":
                return self.fail(400, "UC/SMS_INVALID")
            STATE.reset_hashes[body.get("mobile")] = body.get("new_password")
            return self.answer(200, {})

    def control(self, body):
        with STATE.lock:
            if "clock_offset" in body:
                STATE.clock_offset = float(body["clock_offset"])
            if "expire_token" in body:
                STATE.tokens[body["expire_token"]]["expired"] = True
            if "invalidate_token" in body:
                STATE.tokens.pop(body["invalidate_token"], None)
            if "fail_delete" in body:
                STATE.fail_delete = bool(body["fail_delete"])
            if "user_org" in body:
                uid = int(body["user_org"]["user_id"])
                if body["user_org"].get("org_exinfo") is None:
                    STATE.users[uid].pop("org_exinfo", None)
                else:
                    STATE.users[uid]["org_exinfo"] = body["user_org"]["org_exinfo"]
            if "expected_hash" in body:
                # The peer's own hash of a clear password, for the tests to compare.
                expected = STATE.hashed(body["expected_hash"])
            else:
                expected = ""
            tokens = {k: {"uid": v["uid"], "expired": v["expired"]} for k, v in STATE.tokens.items()}
            accounts = {n: a.get("password_hash", "") for n, a in STATE.accounts.items()}
            return self.answer(200, {"tokens": tokens, "now_ms": int(STATE.now() * 1000), "hash": expected,
                                     "password_hashes": accounts,
                                     "registered_hashes": {str(k): v for k, v in STATE.registered_hashes.items()},
                                     "reset_hashes": STATE.reset_hashes,
                                     "users": {str(k): v for k, v in STATE.users.items()}})

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = handle_any


def main(handler=Handler):
    """Serves `handler` on 127.0.0.1 and prints the port it listens on."""
    global STATE
    parser = argparse.ArgumentParser()
    parser.add_argument("--salt", default="")
    parser.add_argument("--clock-offset", type=float, default=0.0)
    options = parser.parse_args()
    STATE = State(options.salt, options.clock_offset)
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
