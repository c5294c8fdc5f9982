#!/usr/bin/env python3
"""A small object/content-service peer for tests, on an ephemeral 127.0.0.1 port.

Usage: object_peer.py [ACCESS_KEY SECRET S3_BASE]

POST .../upload?session=S with a multipart/form-data body (parsed with the
standard library's MIME parser):
- without "direct=1": the answer is an entry that echoes what arrived: "name"
  and "path" from the form fields, "other_name" the file part's file name,
  "inode" with the MD5, size and content type of the file part, and "info"
  with the session and the names of all parts in order (logged as "upload"
  with the fields and the file part's digest under "file");
- with "direct=1" (needs the three arguments): the detour token service. It
  hands out S3 signature-version-2 tokens for the store at S3_BASE: a start
  ("chunkType" absent: single PUT; 1: multipart initiation), a part
  ("chunkType" 2 with "tokenParams" uploadId, objectName, chunkNum) or a
  completion ("chunkType" 3). Object names are "up/<md5>/<name>".
PUT .../dentries/actions/valid answers the validated entry.
POST .../sessions with a JSON body answers a sample task session
{"session": "task-N" (N counts the requests), "path": the body's "path"}.
GET .../services?serviceName=NAME answers the storage description of NAME
(platform "aliyun" for names beginning with "ali", else "s3"; names beginning
with "none" are answered 404 "CS/SERVICE_NOT_FOUND").
GET /_log answers the JSON list of handled requests (kind, fields, query).
POST /_part?chunk=N&mode=refuse|badsign makes the part token of chunk N fail
once: "refuse" answers 500, "badsign" hands out a token the store rejects.
Prints the port on its first output line.
"""
import base64
import hashlib
import hmac
import json
import sys
import threading
from email.parser import BytesParser
from email.policy import HTTP
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlsplit

ACCESS, SECRET, S3 = (sys.argv[1], sys.argv[2].encode(), sys.argv[3]) if len(sys.argv) > 3 else (None, None, None)
DATE = "Tue, 27 Mar 2007 19:36:42 +0000"
lock = threading.Lock()
log = []
entries = [0]
part_rules = {}  # chunk number -> "refuse" (answer 500) or "badsign" (a token the store rejects)


def signed(method, resource, platform=True):
    sts = "\n".join([method, "", "", DATE, resource])
    sig = base64.b64encode(hmac.new(SECRET, sts.encode(), hashlib.sha1).digest()).decode()
    params = {"upload_url": S3 + resource, "upload_token": "AWS %s:%s" % (ACCESS, sig), "upload_date": DATE}
    if platform:
        params["upload_platform"] = "s3"
    return params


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

    def record(self, kind, fields, query):
        with lock:
            log.append({"kind": kind, "fields": fields, "query": query})

    def do_GET(self):
        url = urlsplit(self.path)
        if url.path == "/_log":
            with lock:
                return self.answer(200, log)
        if url.path.endswith("/services"):
            query = dict(parse_qsl(url.query))
            name = query.get("serviceName", "")
            self.record("service", {"serviceName": name}, query)
            if not name or name.startswith("none"):
                return self.answer(404, {"code": "CS/SERVICE_NOT_FOUND", "message": "no such service"})
            return self.answer(200, {"name": name, "platform": "aliyun" if name.startswith("ali") else "s3",
                                     "bucket_name": "bucket"})
        return self.answer(404, {"message": "unknown"})

    def do_PUT(self):
        url = urlsplit(self.path)
        self.rfile.read(int(self.headers.get("Content-Length", "0") or 0))
        query = dict(parse_qsl(url.query, keep_blank_values=True))
        if not url.path.endswith("/dentries/actions/valid"):
            return self.answer(404, {"message": "unknown"})
        self.record("valid", {}, query)
        return self.answer(200, {"dentry_id": query.get("dentryId", "from-path"), "path": query.get("path"),
                                 "name": "valid", "type": 0})

    def do_POST(self):
        url = urlsplit(self.path)
        data = self.rfile.read(int(self.headers.get("Content-Length", "0") or 0))
        if url.path == "/_part":
            control = dict(parse_qsl(url.query))
            with lock:
                part_rules[int(control["chunk"])] = control["mode"]
            return self.answer(200, {})
        if url.path.endswith("/sessions"):
            try:
                body = json.loads(data.decode("utf-8"))
            except ValueError:
                return self.answer(400, {"message": "not JSON"})
            self.record("sessions", body, dict(parse_qsl(url.query)))
            with lock:
                count = sum(1 for e in log if e["kind"] == "sessions")
            return self.answer(200, {"session": "task-%d" % count, "path": body.get("path")})
        if not url.path.endswith("/upload"):
            return self.answer(404, {"message": "unknown"})
        head = b"Content-Type: " + self.headers.get("Content-Type", "").encode() + b"\r\n\r\n"
        message = BytesParser(policy=HTTP).parsebytes(head + data)
        if not message.is_multipart():
            return self.answer(400, {"message": "not multipart"})
        fields, names, inode, other = {}, [], None, None
        for part in message.iter_parts():
            name = part.get_param("name", header="content-disposition")
            names.append(name)
            payload = part.get_payload(decode=True)
            if part.get_filename() is None:
                fields[name] = payload.decode("utf-8")
            else:
                other = part.get_filename()
                inode = {"md5": hashlib.md5(payload).hexdigest(), "size": len(payload),
                         "mime": part.get_content_type()}
        query = dict(parse_qsl(url.query, keep_blank_values=True))
        if query.get("session") == "refused-session":
            return self.answer(403, {"code": "CS/SESSION_INVALID", "message": "session refused"})
        if query.get("direct") == "1" and S3:
            return self.detour(fields, query)
        self.record("upload", dict(fields, file=inode), query)
        self.answer(200, {"dentry_id": "d-1", "type": 0, "name": fields.get("name"), "path": fields.get("path"),
                          "other_name": other, "inode": inode,
                          "info": {"session": query.get("session"), "parts": names}})

    def detour(self, fields, query):
        kind = fields.get("chunkType")
        if kind in (None, "1"):
            with lock:
                entries[0] += 1
                dentry = "d-%d" % entries[0]
            key = "up/%s/%s" % (fields["md5"], fields["name"])
            resource = "/bucket/" + key + ("?uploads" if kind == "1" else "")
            params = signed("POST" if kind == "1" else "PUT", resource, kind != "1")
            params["object_name"] = key
            self.record("start", fields, query)
            return self.answer(200, {"dentry_id": dentry, "path": fields.get("path"), "name": fields.get("name"),
                                     "upload_params": params})
        token = json.loads(fields["tokenParams"])
        resource = "/bucket/" + token["objectName"]
        if kind == "2":
            with lock:
                rule = part_rules.pop(token["chunkNum"], None)
            if rule == "refuse":
                self.record("refused", fields, query)
                return self.answer(500, {"message": "refused"})
            params = signed("PUT", "%s?partNumber=%d&uploadId=%s" % (resource, token["chunkNum"], token["uploadId"]))
            if rule == "badsign":
                params["upload_token"] = "AWS %s:forged" % ACCESS
            self.record("part", fields, query)
        else:
            params = signed("POST", "%s?uploadId=%s" % (resource, token["uploadId"]), False)
            self.record("complete", fields, query)
        return self.answer(200, {"upload_params": params})


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
