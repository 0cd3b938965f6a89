#!/usr/bin/env python3
"""A resource-location responder (RFC 887 message layout) for the discovery client's fault cases.

Message: type(1) flags(1) message_id(2, low byte first) protocol(1) id_length(1) port(2, high byte
first) id(...). Queries: search type 0 (id 1), status type 1 (id 3, selector, 15), connection
client type 3 (id 4, 0, 16 or 32). Every query received is printed as "query HEX"; the replies are
chosen per query type by the options, each a comma-separated list of reply kinds sent in order.
"""
import argparse
import socket
import struct
import sys
import time

RESOURCE_PORT = 6130


def header(kind, query, message_id=None, port=RESOURCE_PORT, flags=0):
    mid = query[2:4] if message_id is None else struct.pack("<H", message_id)
    return bytes([kind, flags]) + mid + bytes([query[4], query[5]]) + struct.pack(">H", port)


def search_reply(kind, query):
    other_id = (struct.unpack("<H", query[2:4])[0] + 1) & 0x7FFF
    return {
        "good": header(4, query) + query[8:9],
        "other-id": header(4, query, message_id=other_id) + query[8:9],
        "other-port": header(4, query, port=RESOURCE_PORT + 1) + query[8:9],
        "type5": header(5, query) + query[8:9],
        "flags1": header(4, query, flags=1) + query[8:9],
        "other-ident": header(4, query) + bytes([query[8] ^ 1]),
    }[kind]


def status_reply(kind, query):
    def texts(*items):
        return b"".join(t + b"\0" for t in items)
    ident = bytes([3, 0x2A, 0x0F])  # id[0] 3, then reply bytes 9 and 10
    return {
        "good": header(4, query) + ident + texts(b"6120", b"V0.01", b"gc-test", b"fourth"),
        "long": header(4, query) + ident + texts(b"T" * 100, b"V" * 70, b"H" * 300, b"F" * 30),
        "unended": header(4, query) + ident + b"6120\0V0.01\0hostname-without-end",
        "short": header(4, query) + bytes([3, 0, 0x0F, 0x41, 0x42])[:5],
        "other-id": header(4, query, message_id=(struct.unpack("<H", query[2:4])[0] + 1) & 0x7FFF) + ident +
        texts(b"wrong", b"id", b"reply", b""),
        "type5": header(5, query) + ident + texts(b"6120", b"V0.01", b"gc-test", b"fourth"),
        "other-ident": header(4, query) + bytes([4, 0x2A, 0x0F]) + texts(b"6120", b"V0.01", b"gc-test", b"fourth"),
    }[kind]


def client_reply(kind, query):
    ident = bytes([4, 0, query[10]])
    return {
        "none": header(5, query) + ident + bytes([0]) + bytes(4),
        "one": header(5, query) + ident + bytes([1]) + socket.inet_aton("192.0.2.77"),
        "many": header(5, query) + ident + bytes([200]) + socket.inet_aton("192.0.2.78") + socket.inet_aton("192.0.2.79"),
        "short": header(5, query) + ident,
        "type4": header(4, query) + ident + bytes([1]) + socket.inet_aton("10.0.0.7"),
        "other-selector": header(5, query) + bytes([4, 0, query[10] ^ 0x30]) + bytes([1]) + socket.inet_aton("10.0.0.7"),
    }[kind]


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--bind", default="127.0.0.1")
    a.add_argument("--port", type=int, required=True)
    a.add_argument("--search", default="good")
    a.add_argument("--status", default="good")
    a.add_argument("--client", default="one")
    a.add_argument("--delay-ms", type=int, default=0, help="wait this long before replying")
    a.add_argument("--other-socket", action="store_true", help="send status and client replies from another port")
    o = a.parse_args()
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    s.bind((o.bind, o.port))
    other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    print("ready", flush=True)
    while True:
        query, sender = s.recvfrom(2048)
        print("query", query.hex(), flush=True)
        if len(query) < 9:
            continue
        if query[0] == 0:
            kinds, build, out = o.search, search_reply, s
        elif query[0] == 1 and len(query) >= 11:
            kinds, build, out = o.status, status_reply, other if o.other_socket else s
        elif query[0] == 3 and len(query) >= 11:
            kinds, build, out = o.client, client_reply, other if o.other_socket else s
        else:
            continue
        if o.delay_ms:
            time.sleep(o.delay_ms / 1000.0)
        for kind in kinds.split(","):
            if kind:
                out.sendto(build(kind, query), sender)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
