"""Independent reader and writer of the messaging wire messages.

Reads a JSON list of jobs on standard input and answers a JSON list of results,
one per job, using the classes protoc generated for python:
  {"op": "decode", "type": "RequestMsg", "hex": "..."}
      -> {"ok": true, "json": <the message's JSON form>} or {"ok": false, "error": "..."}
  {"op": "encode", "type": "RequestMsg", "json": {...}}
      -> {"ok": true, "hex": "..."}
The generated modules are looked up in the folder given as the first argument.
"""
import importlib
import json
import os
import sys

sys.path.insert(0, sys.argv[1])
from google.protobuf import json_format  # noqa: E402

MODULES = [importlib.import_module(name[:-3]) for name in sorted(os.listdir(sys.argv[1]))
           if name.endswith("_pb2.py")]


def message_class(type_name):
    for module in MODULES:
        found = module
        for part in type_name.split("."):
            found = getattr(found, part, None)
            if found is None:
                break
        if found is not None:
            return found
    raise KeyError(type_name)


def run(job):
    cls = message_class(job["type"])
    if job["op"] == "decode":
        message = cls()
        try:
            message.ParseFromString(bytes.fromhex(job["hex"]))
        except Exception as error:  # the runtime's decode error
            return {"ok": False, "error": str(error)}
        if not message.IsInitialized():
            return {"ok": False, "error": "missing " + ", ".join(message.FindInitializationErrors())}
        return {"ok": True, "json": json_format.MessageToDict(message)}
    message = json_format.ParseDict(job["json"], cls())
    return {"ok": True, "hex": message.SerializeToString().hex()}


print(json.dumps([run(job) for job in json.load(sys.stdin)]))
