"""A loopback TCP peer for the harness tests: prints its port (plainly, or
as "port <n>" with --labelled), then a line per argument it was given, then
answers each connection with what it read, upper-cased by a sibling module."""
import socket
import sys

import echo_peer_words

labelled = "--labelled" in sys.argv[1:]
sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
sock.bind(("127.0.0.1", 0))
sock.listen(4)
port = sock.getsockname()[1]
print(("port %d" if labelled else "%d") % port, flush=True)
for argument in sys.argv[1:]:
    print("arg " + argument, flush=True)
while True:
    conn, _ = sock.accept()
    with conn:
        data = b""
        while not data.endswith(b"\n"):
            chunk = conn.recv(4096)
            if not chunk:
                break
            data += chunk
        conn.sendall(echo_peer_words.shout(data))
