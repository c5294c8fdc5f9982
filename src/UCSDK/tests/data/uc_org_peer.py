#!/usr/bin/env python3
"""The user-centre peer (uc_peer.py) extended with the organisation tree and
the virtual-organisation service, for the organisation tests.

Standard library only; same options and start-up line as uc_peer.py, plus
the routes below. Organisation routes under /v0.93 are signed (the MAC is
checked by uc_peer's own HMAC); lists answer {"items": [...]}, paged with
"$limit" (-1: all) and "$offset".

  GET  /organizations/<org>                              the organisation
  POST /organizations/actions/query {"org_name"}         {"org_id"} (unsigned)
  GET  /organizations/<org>/orgnodes/actions/increment   nodes changed after update_time
  GET  /organizations/<org>/users/actions/increment      users changed after update_time
  GET  /organizations/<org>/users/amount                 {"user_amount"}
  GET  /organizations/<org>/orgnodes/amount              {"node_amount"}
  GET  /organizations/<org>/orgnodes/<node>/users/amount {"user_amount"} below the node
  GET  /organizations/<org>/users                        every user
  GET  /organizations/<org>/orgnodes                     every node
  GET  /organizations/<org>/orgnodes/<node>/orgnodes     child nodes
  GET  /organizations/<org>/orgnodes/<node>/users        users of the node
  GET  /organizations/<org>/orgnodes/<node>/users/actions/search?user_name=
  GET  /organizations/<org>/orgnodes/actions/search?node_name=

Virtual organisation under /v0.1/virtual_organizations/<v_org_id>:
  POST /tokens {"login_name", "password" (hash), ...}     a token answer
  POST /tokens/<token>/actions/valid {"mac", "nonce", "http_method",
       "request_uri", "host"}                             checked with the
       token's MAC key: {"valid": true, "user_id"} or 400 "VORG/MAC_INVALID"
  GET  /organizations?org_id=                             member organisations
  GET  /organizations/<org>/orgnodes/<node>/users         users of a node
  GET  /organizations/<org>/orgnodes/<node>/orgnodes      child nodes ("$offset" = __start as given)
  GET  /organizations/<org>/orgnodes/<node>               one node
  GET  /users/<uid>?realm=                                as uc_peer's user read

Organisation 8 answers the same routes with a small tree of its own.

Control: POST /_control {"org_rows": {"nodes": [...], "users": [...]},
  "fail_counts": bool, "fail_increments": bool, "touch_user": uid,
  "hold_increments": bool (held increment requests wait until released),
  "wait_held": n (answers once n increment requests have been held)} in
  addition to uc_peer's.
"""

import base64
import hashlib
import hmac
import json
import sys
import threading
from urllib.parse import urlsplit, parse_qs, unquote

import uc_peer

ORG = 7
VORG_ID = 900
VORG_NAME = "vorg-alpha"


def build_tree():
    """A 3-level tree of organisation 7 and its users."""
    nodes, users = [], []
    tick = [0]

    def stamp():
        tick[0] += 1
        return tick[0]

    layout = {1: [11, 12], 2: [21], 11: [111, 112], 12: [], 21: [211], 111: [], 112: [], 211: []}
    parents = {1: 0, 2: 0}
    for parent, children in layout.items():
        for child in children:
            parents[child] = parent
    for node, parent in sorted(parents.items()):
        nodes.append({"org_id": ORG, "node_id": node, "parent_id": parent, "node_name": "Node %d" % node,
                      "update_time": stamp()})
    uid = 5000
    for node in [0] + sorted(parents):
        for i in range(node % 4 + 1):
            uid += 1
            users.append({"user_id": uid, "user_name": "user%d" % uid, "nick_name": "Nick %d" % uid,
                          "org__node_id": node, "org__org_id": ORG, "org__real_name": "Real %d" % uid,
                          "update_time": stamp()})
    return nodes, users, tick


class OrgState:
    def __init__(self):
        self.nodes, self.users, self.tick = build_tree()
        self.fail_counts = False
        self.fail_increments = False
        # Organisation 8, another organisation alice belongs to.
        self.other = {"nodes": [{"org_id": 8, "node_id": 801, "parent_id": 0, "node_name": "Eight", "update_time": 1}],
                      "users": [{"user_id": 8001 + i, "user_name": "eight%d" % i, "nick_name": "Nick 8-%d" % i,
                                 "org__node_id": 801, "org__org_id": 8, "update_time": 2 + i} for i in range(3)]}
        self.hold = threading.Event()  # set: increments pass
        self.hold.set()
        self.held = 0
        self.held_changed = threading.Condition()

    def rows(self, org):
        if org == ORG:
            return self.nodes, self.users
        return self.other["nodes"], self.other["users"]


ORGS = OrgState()


def page(items, query):
    limit = int(query.get("$limit", ["-1"])[0] or -1)
    offset = int(query.get("$offset", ["0"])[0] or 0)
    items = items[offset:]
    return items if limit < 0 else items[:limit]


def below(node):
    """The ids of the node and every node under it."""
    found, todo = set(), [node]
    while todo:
        current = todo.pop()
        if current in found:
            continue
        found.add(current)
        todo.extend(n["node_id"] for n in ORGS.nodes if n["parent_id"] == current and n["node_id"] != current)
    return found


class Handler(uc_peer.Handler):
    def handle_any(self):
        parts = urlsplit(self.path)
        path = parts.path
        if path == "/_control":
            raw = self.body()
            command = json.loads(raw or b"{}")
            with uc_peer.STATE.lock:
                if "org_rows" in command:
                    ORGS.nodes = command["org_rows"]["nodes"]
                    ORGS.users = command["org_rows"]["users"]
                if "fail_counts" in command:
                    ORGS.fail_counts = bool(command["fail_counts"])
                if "fail_increments" in command:
                    ORGS.fail_increments = bool(command["fail_increments"])
                if "hold_increments" in command:
                    if command["hold_increments"]:
                        ORGS.hold.clear()
                    else:
                        ORGS.hold.set()
                if "touch_user" in command:
                    for user in ORGS.users:
                        if user["user_id"] == command["touch_user"]:
                            ORGS.tick[0] += 1
                            user["update_time"] = ORGS.tick[0]
            if "wait_held" in command:
                # Answers once that many increment requests are held (a deadlock guard of 30 s).
                with ORGS.held_changed:
                    ORGS.held_changed.wait_for(lambda: ORGS.held >= int(command["wait_held"]), timeout=30)
            return self.control(command)
        query = parse_qs(parts.query, keep_blank_values=True)
        if path.startswith("/v0.1/virtual_organizations/"):
            raw = self.body()
            self.record(raw)
            return self.vorg(path[len("/v0.1/virtual_organizations/"):], query, json.loads(raw) if raw else None)
        if path.startswith(uc_peer.API + "/organizations"):
            raw = self.body()
            self.record(raw)
            # The look-up by name is public (it runs before anybody signs in).
            public = self.command == "POST" and path == uc_peer.API + "/organizations/actions/query"
            if not public and self.verify() is None:
                return
            return self.org(path[len(uc_peer.API):], query, json.loads(raw) if raw else None)
        return super().handle_any()

    # The organisation tree ----------------------------------------------------

    def org(self, path, query, body):
        segments = path.strip("/").split("/")[1:]
        if self.command == "POST" and segments == ["actions", "query"]:
            name = (body or {}).get("org_name")
            if name == VORG_NAME:
                return self.answer(200, {"org_id": VORG_ID})
            return self.answer(200, {"org_id": ORG}) if name == "org-seven" else self.fail(404, "UC/ORG_NOT_EXIST")
        if not segments or not segments[0].isdigit() or int(segments[0]) not in (ORG, 8):
            return self.fail(404, "UC/ORG_NOT_EXIST")
        org = int(segments[0])
        rest = segments[1:]
        if rest[-2:] == ["actions", "increment"]:
            with ORGS.held_changed:
                ORGS.held += 0 if ORGS.hold.is_set() else 1
                ORGS.held_changed.notify_all()
            ORGS.hold.wait(30)
            with uc_peer.STATE.lock:
                if ORGS.fail_increments:
                    return self.fail(500, "UC/INCREMENT_FAILURE")
        with uc_peer.STATE.lock:
            nodes, users = (list(rows) for rows in ORGS.rows(org))
            fail_counts = ORGS.fail_counts
        since = int(query.get("update_time", ["0"])[0] or 0)
        if rest == []:
            if org == 8:
                return self.answer(200, {"org_id": 8, "org_name": "org-eight", "org_full_name": "Organisation Eight"})
            return self.answer(200, {"org_id": ORG, "org_name": "org-seven", "org_full_name": "Organisation Seven"})
        if rest == ["orgnodes", "actions", "increment"]:
            changed = sorted((n for n in nodes if n["update_time"] > since), key=lambda n: n["update_time"])
            return self.answer(200, {"items": page(changed, query)})
        if rest == ["users", "actions", "increment"]:
            changed = sorted((u for u in users if u["update_time"] > since), key=lambda u: u["update_time"])
            return self.answer(200, {"items": page(changed, query)})
        if rest[-1:] == ["amount"] and fail_counts:
            return self.fail(500, "UC/COUNT_FAILURE")
        if rest == ["users", "amount"]:
            return self.answer(200, {"user_amount": len(users)})
        if rest == ["orgnodes", "amount"]:
            return self.answer(200, {"node_amount": len(nodes)})
        if rest == ["users"]:
            return self.answer(200, {"items": page(users, query)})
        if rest == ["orgnodes"]:
            return self.answer(200, {"items": page(nodes, query)})
        if rest == ["orgnodes", "actions", "search"]:
            key = query.get("node_name", [""])[0]
            return self.answer(200, {"items": page([n for n in nodes if key in n["node_name"]], query)})
        if len(rest) >= 2 and rest[0] == "orgnodes" and rest[1].isdigit():
            node = int(rest[1])
            tail = rest[2:]
            if tail == ["users", "amount"]:
                ids = below(node)
                return self.answer(200, {"user_amount": sum(1 for u in users if u["org__node_id"] in ids)})
            if tail == ["orgnodes"]:
                return self.answer(200, {"items": page([n for n in nodes if n["parent_id"] == node], query)})
            if tail == ["users"]:
                return self.answer(200, {"items": page([u for u in users if u["org__node_id"] == node], query)})
            if tail == ["users", "actions", "search"]:
                key = query.get("user_name", [""])[0]
                found = [u for u in users if key in u["user_name"] or key in u["nick_name"]]
                return self.answer(200, {"items": page(found, query)})
        return self.fail(404, "UC/NOT_FOUND")

    # The virtual organisation -------------------------------------------------

    def vorg(self, path, query, body):
        segments = path.strip("/").split("/")
        if not segments[0].isdigit() or int(segments[0]) != VORG_ID:
            return self.fail(404, "VORG/NOT_EXIST")
        rest = segments[1:]
        if self.command == "POST" and rest == ["tokens"]:
            return self.sign_in(body or {})
        if self.command == "POST" and len(rest) == 4 and rest[0] == "tokens" and rest[2:] == ["actions", "valid"]:
            return self.valid(unquote(rest[1]), body or {})
        with uc_peer.STATE.lock:
            nodes, users = list(ORGS.nodes), list(ORGS.users)
        if self.command == "GET" and rest == ["organizations"]:
            return self.answer(200, {"items": [{"org_id": ORG, "org_name": "org-seven"},
                                               {"org_id": 8, "org_name": "org-eight"}]})
        if self.command == "GET" and len(rest) == 2 and rest[0] == "users" and rest[1].isdigit():
            return self.user(int(rest[1]), query.get("realm", [""])[0])
        if self.command == "GET" and len(rest) == 4 and rest[0] == "organizations" and rest[2] == "orgnodes":
            found = [n for n in nodes if n["node_id"] == int(rest[3])]
            return self.answer(200, found[0]) if found else self.fail(404, "VORG/NODE_NOT_EXIST")
        if self.command == "GET" and len(rest) == 5 and rest[0] == "organizations" and rest[2] == "orgnodes":
            node = int(rest[3])
            if rest[4] == "users":
                return self.answer(200, {"items": page([u for u in users if u["org__node_id"] == node], query)})
            if rest[4] == "orgnodes":
                return self.answer(200, {"items": page([n for n in nodes if n["parent_id"] == node], query)})
        return self.fail(404, "VORG/NOT_FOUND")

    def valid(self, access, body):
        with uc_peer.STATE.lock:
            token = uc_peer.STATE.tokens.get(access)
        if token is None:
            return self.fail(400, "VORG/TOKEN_INVALID")
        text = "%s\n%s\n%s\n%s\n" % (body.get("nonce", ""), body.get("http_method", ""),
                                     body.get("request_uri", ""), body.get("host", ""))
        want = base64.b64encode(hmac.new(token["mac_key"].encode(), text.encode(), hashlib.sha256).digest()).decode()
        if not hmac.compare_digest(want, body.get("mac", "")):
            return self.fail(400, "VORG/MAC_INVALID")
        return self.answer(200, {"valid": True, "user_id": token["uid"]})

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = handle_any


if __name__ == "__main__":
    sys.exit(uc_peer.main(Handler))
