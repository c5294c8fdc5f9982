#!/usr/bin/env python3
"""A content-service upload peer for tests, on an ephemeral 127.0.0.1 port.

Usage: cs_upload_peer.py STORE_DIR

Serves under /v0.1:
  POST /upload?session=S          multipart; without "chunks" stores the file
                                  part; with "chunks" stores chunk "chunk" and,
                                  once every chunk is held, reassembles them in
                                  order (streamed to disk) and answers the entry.
  GET  /upload/actions/status     the chunks held for (parentId|path, name,
                                  chunks) as {"<index>": size}, or 404
                                  {"code": "CS/CHUNK_NOT_FOUND"} when none.
  POST /dentries/actions/quick    creates an entry from content held by MD5,
                                  or 404 {"code": "CS/INODE_NOT_FOUND"}.
Entries answer {"dentry_id", "name", "parent_id", "path", "scope",
"inode": {"md5", "size"}}; the peer computes the MD5 itself with hashlib.

Control (no prefix):
  GET  /_log       JSON list of handled requests (no content bytes).
  POST /_control   JSON: {"expired": [sessions]} answers 401 CS/SESSION_EXPIRED
                   for those sessions; {"drop_chunks": N} closes the connection
                   without an answer on the next N chunk requests with index >=
                   "drop_from"; {"refuse_chunk": i} answers 500 to chunk i
                   always; {"fail_code": [status, code]} answers every upload
                   request with that error; {"hold": md5} pretends to hold it;
                   {"stall_chunk": i} holds the next request for chunk i
                   unanswered (and unstored) until {"release": true}.
                   {"hold_chunk": i} holds the next request for chunk i
                   until {"release": true}, then stores and answers it.
Prints the port on its first output line.
"""
import hashlib
import json
import os
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlsplit

STORE = sys.argv[1]
os.makedirs(STORE, exist_ok=True)
lock = threading.Lock()
log = []
held = {}  # md5 -> size
control = {"expired": [], "drop_chunks": 0, "drop_from": 0, "refuse_chunk": -1, "fail_code": None,
           "stall_chunk": -1, "hold_chunk": -1}
released = threading.Event()
counter = [0]


def parse_multipart(body, content_type):
    boundary = None
    for item in content_type.split(";"):
        item = item.strip()
        if item.startswith("boundary="):
            boundary = item[len("boundary="):].strip('"')
    fields, file_part = {}, None
    if not boundary:
        return fields, file_part
    delimiter = b"--" + boundary.encode()
    for part in body.split(delimiter)[1:]:
        if part.startswith(b"--"):
            break
        part = part[2:] if part.startswith(b"\r\n") else part
        head, _, content = part.partition(b"\r\n\r\n")
        if content.endswith(b"\r\n"):
            content = content[:-2]
        headers = {}
        for line in head.decode("utf-8").split("\r\n"):
            key, _, value = line.partition(":")
            headers[key.strip().lower()] = value.strip()
        disposition = headers.get("content-disposition", "")
        params = {}
        for item in disposition.split(";")[1:]:
            key, _, value = item.strip().partition("=")
            params[key] = value.strip('"')
        if "filename" in params:
            file_part = {"name": params.get("name"), "filename": params["filename"],
                         "type": headers.get("content-type", ""), "data": content}
        else:
            fields[params.get("name")] = content.decode("utf-8")
    return fields, file_part


def upload_key(place, name, chunks):
    return hashlib.sha1(("%s|%s|%s" % (place, name, chunks)).encode()).hexdigest()


def entry(fields, md5, size):
    counter[0] += 1
    return {"dentry_id": "d%d" % counter[0], "name": fields.get("name", ""), "parent_id": fields.get("parentId", ""),
            "path": fields.get("path", ""), "scope": int(fields.get("scope", 0) or 0),
            "inode": {"md5": md5, "size": size}}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, obj):
        body = json.dumps(obj).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length) if length else b""

    def expired(self, query):
        return query.get("session") in control["expired"]

    def do_GET(self):
        url = urlsplit(self.path)
        query = dict(parse_qsl(url.query, keep_blank_values=True))
        if url.path == "/_log":
            with lock:
                return self.answer(200, log)
        if url.path == "/v0.1/upload/actions/status":
            with lock:
                log.append({"op": "status", "query": query})
            if self.expired(query):
                return self.answer(401, {"code": "CS/SESSION_EXPIRED", "message": "expired"})
            place = query.get("parentId") or query.get("path", "")
            folder = os.path.join(STORE, upload_key(place, query.get("name", ""), query.get("chunks", "")))
            chunks = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
            if not chunks:
                return self.answer(404, {"code": "CS/CHUNK_NOT_FOUND", "message": "no chunk"})
            return self.answer(200, {c: os.path.getsize(os.path.join(folder, c)) for c in chunks})
        self.answer(404, {"code": "CS/NOT_FOUND", "message": url.path})

    def do_POST(self):
        url = urlsplit(self.path)
        query = dict(parse_qsl(url.query, keep_blank_values=True))
        body = self.read_body()
        if url.path == "/_control":
            with lock:
                control.update(json.loads(body))
                if "hold" in control:
                    held[control.pop("hold")] = 0
                if control.pop("release", False):
                    released.set()
            return self.answer(200, {})
        if url.path == "/v0.1/dentries/actions/quick":
            request = json.loads(body)
            with lock:
                log.append({"op": "quick", "query": query, "body": request})
            if self.expired(query):
                return self.answer(401, {"code": "CS/SESSION_EXPIRED", "message": "expired"})
            if request.get("md5") not in held:
                return self.answer(404, {"code": "CS/INODE_NOT_FOUND", "message": "unknown content"})
            fields = {"name": request.get("name"), "parentId": request.get("parent_id", ""),
                      "path": request.get("path", ""), "scope": request.get("scope", 0)}
            return self.answer(200, entry(fields, request["md5"], held[request["md5"]]))
        if url.path == "/v0.1/upload":
            return self.upload(query, body)
        self.answer(404, {"code": "CS/NOT_FOUND", "message": url.path})

    def upload(self, query, body):
        fields, part = parse_multipart(body, self.headers.get("Content-Type", ""))
        data = part["data"] if part else b""
        record = {"op": "upload", "query": query, "fields": fields, "bytes": len(data),
                  "file": {k: v for k, v in (part or {}).items() if k != "data"}}
        with lock:
            log.append(record)
            chunk = int(fields.get("chunk", "0") or 0)
            if "chunks" in fields and control["drop_chunks"] > 0 and chunk >= control["drop_from"]:
                control["drop_chunks"] -= 1
                record["dropped"] = True
                self.close_connection = True
                self.connection.shutdown(2)
                return
        with lock:
            stall = "chunks" in fields and chunk == control["stall_chunk"]
            if stall:
                control["stall_chunk"] = -1
        if stall:
            released.wait(60)  # a deadlock guard only; tests release it
            return self.answer(500, {"code": "CS/INTERNAL_ERROR", "message": "stalled"})
        with lock:
            hold = "chunks" in fields and chunk == control["hold_chunk"]
            if hold:
                control["hold_chunk"] = -1
        if hold:
            released.wait(60)  # as above; then the chunk is taken as usual
        if self.expired(query):
            return self.answer(401, {"code": "CS/SESSION_EXPIRED", "message": "expired"})
        if control["fail_code"]:
            status, code = control["fail_code"]
            return self.answer(status, {"code": code, "message": "refused"})
        if "chunks" not in fields:
            md5 = hashlib.md5(data).hexdigest()
            with lock:
                held[md5] = len(data)
            return self.answer(200, entry(fields, md5, len(data)))
        if chunk == control["refuse_chunk"]:
            return self.answer(500, {"code": "CS/INTERNAL_ERROR", "message": "chunk refused"})
        place = fields.get("parentId") or fields.get("path", "")
        folder = os.path.join(STORE, upload_key(place, fields.get("name", ""), fields["chunks"]))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "%08d" % chunk), "wb") as out:
            out.write(data)
        chunks = int(fields["chunks"])
        names = sorted(os.listdir(folder))
        if len(names) < chunks:
            return self.answer(200, {"chunk": chunk})
        digest, size = hashlib.md5(), 0
        for name in names:
            with open(os.path.join(folder, name), "rb") as piece:
                for block in iter(lambda: piece.read(1 << 20), b""):
                    digest.update(block)
                    size += len(block)
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)
        md5 = digest.hexdigest()
        with lock:
            held[md5] = size
        return self.answer(200, entry(fields, md5, size))


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
