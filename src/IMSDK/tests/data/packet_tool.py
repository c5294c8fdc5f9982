"""The independent reader of the messaging packet tests: reads one JSON request on
stdin ({"op": ..., ...}, bytes as hexadecimal) and prints one JSON answer."""

import base64
import hashlib
import hmac
import json
import os
import struct
import sys

sys.path.insert(0, os.environ["IMSDK_SUPPORT_DIR"])
sys.path.insert(0, os.environ["IMSDK_PROTO_PY_DIR"])

import xxtea  # noqa: E402
from cryptography.hazmat.primitives import padding, serialization  # noqa: E402
from cryptography.hazmat.primitives.asymmetric import padding as apadding  # noqa: E402
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes  # noqa: E402


def aes_key(text):
    return (text.encode() + b"\0" * 32)[:32]


def aes_encrypt(data, key):
    padder = padding.PKCS7(128).padder()
    enc = Cipher(algorithms.AES(aes_key(key)), modes.ECB()).encryptor()
    return enc.update(padder.update(data) + padder.finalize()) + enc.finalize()


def aes_decrypt(data, key):
    dec = Cipher(algorithms.AES(aes_key(key)), modes.ECB()).decryptor()
    plain = dec.update(data) + dec.finalize()
    unpadder = padding.PKCS7(128).unpadder()
    return unpadder.update(plain) + unpadder.finalize()


def private_key(path):
    with open(path, "rb") as f:
        return serialization.load_pem_private_key(f.read(), password=None)


def frame(op, body, magic=0x5156, version=3, size=None):
    return struct.pack("<HBBI", magic, version, op, len(body) if size is None else size) + body


def main():
    req = json.load(sys.stdin)
    op = req["op"]
    out = {}
    if op == "aes-enc":
        out["hex"] = aes_encrypt(bytes.fromhex(req["hex"]), req["key"]).hex()
    elif op == "aes-dec":
        out["hex"] = aes_decrypt(bytes.fromhex(req["hex"]), req["key"]).hex()
    elif op == "xxtea-enc":
        out["hex"] = xxtea.encrypt(bytes.fromhex(req["hex"]), req["key"].encode()).hex()
    elif op == "xxtea-dec":
        out["hex"] = xxtea.decrypt(bytes.fromhex(req["hex"]), req["key"].encode()).hex()
    elif op == "xxtea-forge":
        data = bytes.fromhex(req["hex"])
        data += b"\0" * (-len(data) % 8)
        words = list(struct.unpack("<%dI" % (len(data) // 4), data)) + [req["length"] & 0xFFFFFFFF, 0]
        out["hex"] = struct.pack("<%dI" % len(words), *xxtea.encode_words(words, xxtea._key(req["key"].encode()))).hex()
    elif op == "rsa-modulus":
        out["modulus"] = str(private_key(req["pem"]).public_key().public_numbers().n)
    elif op == "rsa-dec":
        sealed = base64.b64decode(req["b64"], validate=True)
        out["hex"] = private_key(req["pem"]).decrypt(sealed, apadding.PKCS1v15()).hex()
    elif op == "frames":
        # A stream of frames: each {"op", "body" (hex), optional "magic", "version", "size", "raw"}.
        data = b""
        for f in req["frames"]:
            if "raw" in f:
                data += bytes.fromhex(f["raw"])
                continue
            body = bytes.fromhex(f.get("body", ""))
            data += frame(f["op"], body, f.get("magic", 0x5156), f.get("version", 3), f.get("size"))
        out["hex"] = data.hex()
    elif op == "notify-body":
        import Package_pb2
        import InstantMessagingServerMethods_pb2 as im
        body = Package_pb2.Body()
        for n in req["notifications"]:
            msg = Package_pb2.RequestMsg(method_id=n["methodId"], seq=n.get("seq", 0))
            if "inboxMsgId" in n:
                inner = im.InboxMsgArrivedNotify()
                inner.inbox_msg_id = n["inboxMsgId"]
                inner.sender_ua_uri.service_type = "disp"
                inner.conv_msg_id, inner.msg_time, inner.convtype = 1, 2, 0
                inner.read, inner.listen, inner.ack, inner.content = False, False, True, b"hi"
                for field, value in n.get("fields", {}).items():
                    setattr(inner, field, value)
                msg.data_append = inner.SerializePartialToString()
            elif "dataHex" in n:
                msg.data_append = bytes.fromhex(n["dataHex"])
            body.msgs.append(msg.SerializeToString())
        out["hex"] = body.SerializeToString().hex()
    elif op == "response-body":
        import Package_pb2
        import UserAccessServerClientMethods_pb2 as ua
        body = Package_pb2.Body()
        for r in req["responses"]:
            msg = Package_pb2.ResponseMsg(seq=r["seq"])
            if "errCode" in r:
                msg.err_code = r["errCode"]
                msg.err_msg = r.get("errMsg", "")
            if "auth" in r:
                msg.data_append = ua.AuthResponse(point_id=r["auth"][0], server_time=r["auth"][1]).SerializeToString()
            if "sendTime" in r:
                import ConversationServerMethods_pb2 as cs
                msg.data_append = cs.SendConvMsgResponse(msg_time=r["sendTime"]).SerializeToString()
            if "dataHex" in r:
                msg.data_append = bytes.fromhex(r["dataHex"])
            body.msgs.append(msg.SerializeToString())
        out["hex"] = body.SerializeToString().hex()
    elif op == "login":
        import Package_pb2
        import UserAccessServerClientMethods_pb2 as ua
        data = bytes.fromhex(req["hex"])
        magic, version, fop, size = struct.unpack("<HBBI", data[:8])
        out["header"] = [magic, version, fop, size, len(data) - 8]
        body = Package_pb2.Body.FromString(data[8:])
        msg = Package_pb2.RequestMsg.FromString(body.msgs[0])
        auth = ua.AuthRequest.FromString(msg.data_append)
        out["methodId"], out["seq"] = msg.method_id, msg.seq
        out["uid"], out["platformType"] = auth.uid, auth.platform_type
        out["loginInfo"] = json.loads(auth.login_info)
        if req.get("pem"):
            token = json.loads(private_key(req["pem"]).decrypt(base64.b64decode(auth.auth_data),
                                                               apadding.PKCS1v15()))
        else:
            token = json.loads(auth.auth_data)
        out["token"] = token
        nonce = token.get("n", token.get("nonce"))
        if "macKey" in req and nonce:
            text = "".join(f + "\n" for f in [nonce, "POST", "/id=" + auth.uid, req["host"]])
            out["macText"] = text
            out["mac"] = base64.b64encode(hmac.new(req["macKey"].encode(), text.encode(),
                                                   hashlib.sha256).digest()).decode()
    print(json.dumps(out))


main()
