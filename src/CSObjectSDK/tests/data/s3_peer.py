#!/usr/bin/env python3
"""A small S3-compatible store for tests, on an ephemeral 127.0.0.1 port.

Usage: s3_peer.py ACCESS_KEY SECRET OUT_DIR

Checks every request's "Authorization" header (signature version 2: HMAC-SHA1
of method, Content-MD5, Content-Type, Date and the canonical resource) and
its "Date" header, stores single PUTs, runs multipart uploads (initiate,
parts, completion document) and writes finished objects to OUT_DIR/<key>.
Prints the port on its first output line.

Control: GET /_log answers the JSON list of signed requests handled;
POST /_fail?count=N makes the next N signed requests answer 500.
"""
import base64
import hashlib
import hmac
import json
import os
import sys
import threading
import uuid
import xml.etree.ElementTree as ET
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlsplit, unquote

ACCESS, SECRET, OUT = sys.argv[1], sys.argv[2].encode(), sys.argv[3]
SUBRESOURCES = ("partNumber", "uploadId", "uploads")
lock = threading.Lock()
log = []
uploads = {}  # upload id -> {"key": key, "parts": {n: (etag, bytes)}}
fail_next = [0]


def expected_auth(method, headers, resource):
    sts = "\n".join([method, headers.get("Content-MD5", ""), headers.get("Content-Type", "").strip(),
                     headers.get("Date", ""), resource])
    sig = base64.b64encode(hmac.new(SECRET, sts.encode(), hashlib.sha1).digest()).decode()
    return "AWS %s:%s" % (ACCESS, sig)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", headers=None):
        self.send_response(status)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def body(self):
        n = int(self.headers.get("Content-Length", "0") or 0)
        return self.rfile.read(n) if n else b""

    def handle_any(self):
        url = urlsplit(self.path)
        query = dict(parse_qsl(url.query, keep_blank_values=True))
        data = self.body()
        if url.path == "/_log":
            with lock:
                return self.answer(200, json.dumps(log).encode(), {"Content-Type": "application/json"})
        if url.path == "/_fail":
            with lock:
                fail_next[0] = int(query.get("count", "1"))
            return self.answer(200)
        sub = sorted((k, v) for k, v in query.items() if k in SUBRESOURCES)
        resource = unquote(url.path)
        if sub:
            resource += "?" + "&".join(k if v == "" else "%s=%s" % (k, v) for k, v in sub)
        entry = {"method": self.command, "path": url.path, "query": query, "size": len(data),
                 "contentType": self.headers.get("Content-Type")}
        with lock:
            log.append(entry)
            if fail_next[0] > 0:
                fail_next[0] -= 1
                entry["status"] = 500
                return self.answer(500, b"<Error><Code>InternalError</Code></Error>")
        if not self.headers.get("Date") or self.headers.get("Authorization") != expected_auth(
                self.command, self.headers, resource):
            entry["status"] = 403
            return self.answer(403, b"<Error><Code>SignatureDoesNotMatch</Code></Error>")
        entry["status"] = 200
        parts = url.path.strip("/").split("/", 1)
        if len(parts) != 2:
            entry["status"] = 400
            return self.answer(400)
        bucket, key = parts
        if self.command == "PUT" and "partNumber" in query:
            with lock:
                up = uploads.get(query.get("uploadId"))
                if up is None:
                    entry["status"] = 404
                    return self.answer(404, b"<Error><Code>NoSuchUpload</Code></Error>")
                etag = hashlib.md5(data).hexdigest()
                up["parts"][int(query["partNumber"])] = (etag, data)
            return self.answer(200, b"", {"ETag": '"%s"' % etag})
        if self.command == "PUT":
            self.store(key, data)
            return self.answer(200, b"", {"ETag": '"%s"' % hashlib.md5(data).hexdigest()})
        if self.command == "POST" and "uploads" in query:
            upload_id = uuid.uuid4().hex
            with lock:
                uploads[upload_id] = {"key": key, "parts": {}}
            xml = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<InitiateMultipartUploadResult>"
                   "<Bucket>%s</Bucket><Key>%s</Key><UploadId>%s</UploadId></InitiateMultipartUploadResult>"
                   % (bucket, key, upload_id))
            return self.answer(200, xml.encode(), {"Content-Type": "application/xml"})
        if self.command == "POST" and "uploadId" in query:
            with lock:
                up = uploads.get(query["uploadId"])
            try:
                root = ET.fromstring(data)
            except ET.ParseError:
                entry["status"] = 400
                return self.answer(400, b"<Error><Code>MalformedXML</Code></Error>")
            if up is None or root.tag != "CompleteMultipartUpload":
                entry["status"] = 400
                return self.answer(400, b"<Error><Code>InvalidRequest</Code></Error>")
            listed = [(int(p.findtext("PartNumber")), p.findtext("ETag").strip('"')) for p in root.findall("Part")]
            numbers = [n for n, _ in listed]
            if not listed or numbers != sorted(numbers) or len(set(numbers)) != len(numbers) or any(
                    n not in up["parts"] or up["parts"][n][0] != etag for n, etag in listed):
                entry["status"] = 400
                return self.answer(400, b"<Error><Code>InvalidPart</Code></Error>")
            entry["parts"] = numbers
            self.store(up["key"], b"".join(up["parts"][n][1] for n in numbers))
            return self.answer(200, b"<CompleteMultipartUploadResult/>", {"Content-Type": "application/xml"})
        entry["status"] = 400
        return self.answer(400)

    def store(self, key, data):
        path = os.path.join(OUT, key.replace("/", "_"))
        with open(path, "wb") as f:
            f.write(data)

    do_GET = do_PUT = do_POST = handle_any


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
