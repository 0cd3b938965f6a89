#!/usr/bin/env python3
"""A BOOTP client (RFC 951 layout, vendor area with the RFC 1497 cookie 99.130.83.99).

For each case (a line "TAG ARGS..." on standard input) it sends one request to the server port,
prints "sent TAG", then "result TAG" and what came back on the client port as one JSON object. Request fields come from the options; the rest of the 300 bytes (or --size) is a pattern,
so a reply that keeps the request's bytes shows it.
"""
import argparse
import json
import shlex
import socket
import struct
import sys
import time


def parser():
    a = argparse.ArgumentParser()
    a.add_argument("--size", type=int, default=300)
    a.add_argument("--op", type=int, default=1)
    a.add_argument("--htype", type=int, default=1)
    a.add_argument("--hlen", type=int, default=6)
    a.add_argument("--cookie", default="99.130.83.99")
    a.add_argument("--file", default="")
    a.add_argument("--sname", default="")
    a.add_argument("--at251", default="", help="text placed at offset 251")
    a.add_argument("--ciaddr", default="0.0.0.0")
    a.add_argument("--giaddr", default="0.0.0.0")
    a.add_argument("--chaddr", default="02:00:5e:10:20:30")
    a.add_argument("--empty-first", action="store_true")
    a.add_argument("--server-port", type=int, default=67)
    a.add_argument("--client-port", type=int, default=68)
    a.add_argument("--target", default="255.255.255.255")
    a.add_argument("--wait-ms", type=int, default=1000)
    a.add_argument("--capture", action="store_true",
                   help="take the reply off the wire (a relayed reply goes to the relay's port 67)")
    return a


def run_case(o, tag):

    request = bytearray((i * 7 + 3) & 0xFF for i in range(max(o.size, 0)))
    def put(offset, data):
        end = min(len(request), offset + len(data))
        request[offset:end] = data[: end - offset]
    put(0, bytes([o.op, o.htype, o.hlen, 0]))
    put(4, struct.pack(">I", 0x12345678))             # xid
    put(8, struct.pack(">HH", 3, 0))                  # secs, reserved
    put(12, socket.inet_aton(o.ciaddr))
    put(16, bytes(8))                                 # yiaddr, siaddr
    put(24, socket.inet_aton(o.giaddr))
    put(28, bytes.fromhex(o.chaddr.replace(":", "")).ljust(16, b"\0"))
    put(44, o.sname.encode().ljust(64, b"\0"))
    put(108, o.file.encode().ljust(128, b"\0"))
    put(236, socket.inet_aton(o.cookie))
    if o.at251:
        put(251, o.at251.encode())

    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    s.bind(("0.0.0.0", o.client_port))
    try:
        return exchange(o, tag, s, request)
    finally:
        s.close()


def captured_reply(capture, wait_ms):
    """The first IPv4/UDP datagram from port 67 whose BOOTP op is 2 (a reply), and where it went."""
    deadline = time.monotonic() + wait_ms / 1000.0
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            raise socket.timeout()
        capture.settimeout(left)
        packet = capture.recv(65536)
        if len(packet) < 20 or packet[0] >> 4 != 4 or packet[9] != 17:
            continue
        ihl = (packet[0] & 0x0F) * 4
        src_port, dst_port, length = struct.unpack(">HHH", packet[ihl:ihl + 6])
        payload = packet[ihl + 8:ihl + length]
        if src_port == 67 and payload[:1] == b"\x02":
            return payload, socket.inet_ntoa(packet[16:20]) + ":" + str(dst_port)


def exchange(o, tag, s, request):
    if o.empty_first:
        s.sendto(b"", (o.target, o.server_port))
        time.sleep(0.05)
    capture = None
    if o.capture:
        capture = socket.socket(socket.AF_PACKET, socket.SOCK_DGRAM, socket.htons(0x0800))
    sent_at = time.monotonic()
    s.sendto(bytes(request), (o.target, o.server_port))
    print("sent " + tag, flush=True)
    s.settimeout(o.wait_ms / 1000.0)
    out = {"replied": False}
    try:
        if capture is not None:
            reply, to = captured_reply(capture, o.wait_ms)
        else:
            while True:
                reply, sender = s.recvfrom(2048)
                if reply == bytes(request):
                    continue  # our own broadcast looped back
                break
            to = None
        r = reply
        # Walk the options (RFC 1497: code, length, data; 0 pads, 255 ends).
        end, at = -1, 240
        while at < len(r):
            if r[at] == 255:
                end = at
                break
            at += 1 if r[at] == 0 else 2 + (r[at + 1] if at + 1 < len(r) else 0)
        out = {
            "replied": True,
            "ms": round((time.monotonic() - sent_at) * 1000, 3),
            "length": len(r),
            "op": r[0], "htype": r[1], "hlen": r[2],
            "xid": struct.unpack(">I", r[4:8])[0],
            "ciaddr": socket.inet_ntoa(r[12:16]),
            "yiaddr": socket.inet_ntoa(r[16:20]),
            "siaddr": socket.inet_ntoa(r[20:24]),
            "giaddr": socket.inet_ntoa(r[24:28]),
            "chaddr": r[28:34].hex(":"),
            "file0": r[108],
            "file_rest_kept": r[109:236] == request[109:236],
            "cookie": socket.inet_ntoa(r[236:240]),
            "options": r[240:end + 1].hex() if end >= 0 else r[240:300].hex(),
            "end_at": end,
            "rest_kept": end >= 0 and r[end + 1:300] == request[end + 1:300],
        }
        if to is not None:
            out["to"] = to
    except socket.timeout:
        pass
    print("result " + tag + " " + json.dumps(out, sort_keys=True), flush=True)


def main():
    """One case per line of standard input: "TAG ARGS..."; an empty line ends."""
    for line in sys.stdin:
        words = shlex.split(line)
        if not words:
            break
        run_case(parser().parse_args(words[1:]), words[0])


if __name__ == "__main__":
    main()
