#!/usr/bin/env python3
"""A small DNS responder on 127.0.0.1 for tests.

Prints "port <n>" when it listens, then "query <id> <name>" for every query it
receives (before it answers). Runs until it is killed: the test's peer
launcher ends it with the test.

Answers every A question with the records given on the command line:
  --cname NAME    a CNAME from the asked name to NAME first (the A records
                  are then owned by NAME, written as a compression pointer)
  --a ADDR        an A record (repeatable, in order)
  --ttl N         the time-to-live of every record
  --mode MODE     normal | wrong-id-first (an answer with another id and the
                  address 127.0.0.9 goes out before the real one) | drop-first
                  (the first query gets no answer) | nxdomain | garbage (a
                  datagram that is not DNS before the real answer)
"""
import argparse
import socket
import struct


def encode_name(name):
    out = b""
    for label in name.rstrip(".").split("."):
        out += bytes([len(label)]) + label.encode()
    return out + b"\0"


def read_question(data):
    pos = 12
    labels = []
    while data[pos] != 0:
        n = data[pos]
        labels.append(data[pos + 1:pos + 1 + n].decode())
        pos += 1 + n
    pos += 1
    qtype, qclass = struct.unpack("!HH", data[pos:pos + 4])
    return ".".join(labels), data[12:pos + 4], qtype, qclass


def build_answer(qid, question, args, rcode=0):
    records = b""
    count = 0
    owner = b"\xc0\x0c"  # the asked name
    if rcode == 0:
        if args.cname:
            target = encode_name(args.cname)
            records += owner + struct.pack("!HHIH", 5, 1, args.ttl, len(target)) + target
            count += 1
            # The CNAME's data starts after header, question and the record's
            # 2 + 10 fixed bytes: point there.
            owner = struct.pack("!H", 0xC000 | (12 + len(question) + 12))
        for addr in args.a:
            rdata = socket.inet_aton(addr)
            records += owner + struct.pack("!HHIH", 1, 1, args.ttl, 4) + rdata
            count += 1
    flags = 0x8180 | rcode
    header = struct.pack("!HHHHHH", qid, flags, 1, count, 0, 0)
    return header + question + records


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cname")
    parser.add_argument("--a", action="append", default=[])
    parser.add_argument("--ttl", type=int, default=60)
    parser.add_argument("--mode", default="normal")
    args = parser.parse_args()

    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    print("port %d" % sock.getsockname()[1], flush=True)
    seen = 0
    while True:
        data, peer = sock.recvfrom(4096)
        qid = struct.unpack("!H", data[:2])[0]
        name, question, qtype, qclass = read_question(data)
        print("query %d %s" % (qid, name), flush=True)
        seen += 1
        if args.mode == "drop-first" and seen == 1:
            continue
        if args.mode == "wrong-id-first":
            fake = argparse.Namespace(cname=None, a=["127.0.0.9"], ttl=args.ttl)
            sock.sendto(build_answer(qid ^ 0x5555, question, fake), peer)
        if args.mode == "garbage":
            sock.sendto(b"\x01\x02\x03", peer)
        rcode = 3 if args.mode == "nxdomain" else 0
        sock.sendto(build_answer(qid, question, args, rcode), peer)


if __name__ == "__main__":
    main()
