#!/usr/bin/env python3
"""A small object-service peer for tests, on an ephemeral 127.0.0.1 port.

POST .../upload?session=S with a multipart/form-data body: the body is parsed
with the standard library's MIME parser and the answer is an entry that
echoes what arrived: "name" and "path" from the form fields, "other_name"
the file part's file name, "inode" with the MD5, size and content type of the
file part, and "info" with the session and the names of all parts in order.
Prints the port on its first output line.
"""
import hashlib
import json
from email.parser import BytesParser
from email.policy import HTTP
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlsplit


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

    def do_POST(self):
        url = urlsplit(self.path)
        data = self.rfile.read(int(self.headers.get("Content-Length", "0") or 0))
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
        self.answer(200, {"dentry_id": "d-1", "type": 0, "name": fields.get("name"), "path": fields.get("path"),
                          "other_name": other, "inode": inode,
                          "info": {"session": query.get("session"), "parts": names}})


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
