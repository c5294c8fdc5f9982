"""XXTEA (corrected block TEA) from its published description, with the framing
the messaging protocol uses: the plain bytes zero-filled to 8-byte blocks, then
a length word and a zero word, all words least significant byte first; the key
is the first 16 bytes of the key text, zero-filled."""

import struct

DELTA = 0x9E3779B9
MASK = 0xFFFFFFFF


def _key(key):
    raw = (key + b"\0" * 32)[:16]
    return list(struct.unpack("<4I", raw))


def _mx(total, y, z, p, e, k):
    return ((((z >> 5) ^ (y << 2) & MASK) + ((y >> 3) ^ (z << 4) & MASK)) ^ ((total ^ y) + (k[(p & 3) ^ e] ^ z))) & MASK


def encode_words(v, k):
    n = len(v)
    rounds = 6 + 52 // n
    total, z = 0, v[n - 1]
    while rounds:
        total = (total + DELTA) & MASK
        e = (total >> 2) & 3
        for p in range(n - 1):
            y = v[p + 1]
            v[p] = (v[p] + _mx(total, y, z, p, e, k)) & MASK
            z = v[p]
        y = v[0]
        v[n - 1] = (v[n - 1] + _mx(total, y, z, n - 1, e, k)) & MASK
        z = v[n - 1]
        rounds -= 1
    return v


def decode_words(v, k):
    n = len(v)
    rounds = 6 + 52 // n
    total, y = (rounds * DELTA) & MASK, v[0]
    while rounds:
        e = (total >> 2) & 3
        for p in range(n - 1, 0, -1):
            z = v[p - 1]
            v[p] = (v[p] - _mx(total, y, z, p, e, k)) & MASK
            y = v[p]
        z = v[n - 1]
        v[0] = (v[0] - _mx(total, y, z, 0, e, k)) & MASK
        y = v[0]
        total = (total - DELTA) & MASK
        rounds -= 1
    return v


def encrypt(data, key):
    padded = data + b"\0" * (-len(data) % 8)
    words = list(struct.unpack("<%dI" % (len(padded) // 4), padded)) + [len(data), 0]
    return struct.pack("<%dI" % len(words), *encode_words(words, _key(key)))


def decrypt(data, key):
    if not data or len(data) % 8:
        return b""
    words = decode_words(list(struct.unpack("<%dI" % (len(data) // 4), data)), _key(key))
    length = struct.unpack("<i", struct.pack("<I", words[-2]))[0]
    if length < 0 or length > 4 * (len(words) - 2):
        return b""
    return struct.pack("<%dI" % (len(words) - 2), *words[:-2])[:length]
