#!/usr/bin/env python3
"""A resource-location client written from the datagram layouts alone: the discovery client's 9- and
11-byte queries and the server's request rows, against the UDP server on loopback. A controller logs
in to 6120 from 127.0.0.2, a data stream connects to 6121 from 127.0.0.3, and a hundred connections
fill the 6120 pool, so that the replies change with what the servers hold.

    rlp_client.py UDP_PORT INST_PORT DS_PORT HOSTNAME SCENARIO

Exits 0 when everything held, 1 with the first failure."""
import os
import random
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Inst", "tests"))
import isrv_client  # noqa: E402
from isrv_client import Failure, check  # noqa: E402

UDP_PORT = INST_PORT = DS_PORT = 0
HOSTNAME = b""


def step(text):
    print("%.2f %s" % (time.monotonic() % 1000, text), flush=True)


def search(msg_id, port=6130):
    return struct.pack("<BBH", 0, 0, msg_id) + struct.pack(">BBH", 6, 5, port) + b"\x01"


def status_query(msg_id, selector=1, low=15):
    return struct.pack("<BBH", 1, 0, msg_id) + struct.pack(">BBH", 6, 7, 6130) + bytes([3, selector, low])


def client_query(msg_id, which):
    return struct.pack("<BBH", 3, 0, msg_id) + struct.pack(">BBH", 6, 7, 6130) + bytes([4, 0, which])


class Udp:
    def __init__(self):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))

    def ask(self, data, wait=1.0):
        self.sock.sendto(data, ("127.0.0.1", UDP_PORT))
        self.sock.settimeout(wait)
        try:
            reply, sender = self.sock.recvfrom(2048)
            check(sender[1] == UDP_PORT, "reply from port %d" % sender[1])
            return reply
        except socket.timeout:
            return None


def expect(what, got, wanted):
    check(got == wanted, "%s: %r, wanted %r" % (what, got, wanted))
    step("ok %s" % what)


def status_of(reply):
    check(reply is not None and len(reply) >= 14, "status reply %r" % reply)
    texts = reply[11:].split(b"\0")
    return reply[10], texts[0], texts[1], texts[2], len(reply)


def clients_of(reply):
    check(reply is not None and len(reply) == 16, "connection-client reply %r" % reply)
    check(reply[0] == 5 and reply[1] == 0 and reply[8] == 4, "reply head %r" % reply[:9])
    count = reply[11]
    return count, tuple(reply[12:16]) if count else None


def ds_connect(source):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.settimeout(5)
    sock.bind((source, 0))
    sock.connect(("127.0.0.1", DS_PORT))
    login = bytearray(737)
    login[1:7] = b"stream"
    body = struct.pack(">II", 0, 0) + bytes(login)
    msg = struct.pack(">IIIII", 0xFEDCFEDC, 0, 1, 1, len(body)) + body
    sock.sendall(struct.pack(">IIIII", 0x87654321, 2, 0, 0, len(msg)) + msg)
    head = sock.recv(20, socket.MSG_WAITALL)
    n = struct.unpack(">IIIII", head)[4]
    payload = sock.recv(n, socket.MSG_WAITALL)
    check(struct.unpack(">I", payload[20:24])[0] == 0, "data stream connected")
    return sock


def scenario_queries():
    u = Udp()
    q = search(0x1234)
    expect("search query bytes", q, bytes([0, 0, 0x34, 0x12, 6, 5, 0x17, 0xF2, 1]))
    r = u.ask(q)
    expect("search reply", r, bytes([4]) + q[1:])
    expect("search for 6121 ignored", u.ask(search(7, 6121), 0.15), None)
    expect("search with id[0] 2 ignored", u.ask(search(7)[:8] + b"\x02", 0.15), None)
    expect("status with id[2] low bits 0 ignored", u.ask(status_query(8, 1, 0x10), 0.15), None)
    host = HOSTNAME
    expect("status while free (selector 1)", status_of(u.ask(status_query(9))),
           (0x0F, b"6120", b"V0.01", host, 8 + 3 + 5 + 6 + len(host) + 2))
    expect("status with selector 0", status_of(u.ask(status_query(9, 0)))[0], 0x0F)
    # Short datagrams are judged by what they hold only; the reply after a long one carries only its own bytes.
    for n in (5, 6, 7, 8):
        expect("%d bytes ignored" % n, u.ask(search(3)[:n], 0.15), None)
    expect("status of 10 bytes ignored", u.ask(status_query(3)[:10], 0.15), None)
    expect("client query of 10 bytes ignored", u.ask(client_query(3, 16)[:10], 0.15), None)
    expect("search after the long reply", len(u.ask(search(0x55))), 9)
    expect("no data stream", clients_of(u.ask(client_query(10, 32))), (0, None))
    expect("no controller", clients_of(u.ask(client_query(11, 16))), (0, None))
    expect("unknown type ignored", u.ask(bytes([2]) + q[1:] + b"\0\0", 0.15), None)

    # A controller from 127.0.0.2.
    isrv_client.PORT = INST_PORT
    ctl = isrv_client.Client(source="127.0.0.2")
    check(ctl.login(0, isrv_client.CREDENTIAL) == 0, "controller login")
    expect("status with a controller", status_of(u.ask(status_query(12)))[0], 0)
    expect("controller's address", clients_of(u.ask(client_query(13, 16))), (1, (127, 0, 0, 2)))
    expect("low selector bits: the controller", clients_of(u.ask(client_query(14, 1))), (1, (127, 0, 0, 2)))
    expect("selector 0x40: none", clients_of(u.ask(client_query(15, 0x40))), (0, None))
    ctl.close()
    time.sleep(0.3)
    expect("free again", status_of(u.ask(status_query(16)))[0], 0x0F)

    # A data stream from 127.0.0.3.
    ds = ds_connect("127.0.0.3")
    expect("status with a data stream", status_of(u.ask(status_query(17)))[0], 0)
    expect("data stream's address", clients_of(u.ask(client_query(18, 32))), (1, (127, 0, 0, 3)))
    expect("low selector bits: the data stream", clients_of(u.ask(client_query(19, 2))), (1, (127, 0, 0, 3)))
    expect("selector 0x10 without a controller", clients_of(u.ask(client_query(20, 16))), (0, None))
    ds.close()
    time.sleep(0.3)
    expect("free after the stream", status_of(u.ask(status_query(21)))[0], 0x0F)

    # A full 6120 pool.
    pool = []
    for _ in range(100):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.connect(("127.0.0.1", INST_PORT))
        pool.append(s)
        time.sleep(0.01)  # the listener's backlog is short: let the reactor accept
    time.sleep(0.5)
    expect("status with a full pool", status_of(u.ask(status_query(22)))[0], 0)
    for s in pool:
        s.close()
    time.sleep(0.5)
    expect("free after the pool", status_of(u.ask(status_query(23)))[0], 0x0F)


def scenario_load():
    """10,000 datagrams, garbage and valid, from 100 sockets: answers only to valid ones, at most 20 a second."""
    rnd = random.Random(7)
    socks = [Udp() for _ in range(100)]
    valid_ids = set()
    start = time.monotonic()
    sent_valid = 0
    for i in range(10000):
        s = socks[i % 100]
        if i % 10 == 0:
            mid = i
            valid_ids.add(mid & 0xFFFF)
            s.sock.sendto([search, lambda m: status_query(m), lambda m: client_query(m, 16)][i % 3](mid),
                          ("127.0.0.1", UDP_PORT))
            sent_valid += 1
        else:
            junk = bytes(rnd.getrandbits(8) for _ in range(rnd.randint(0, 600)))
            s.sock.sendto(junk, ("127.0.0.1", UDP_PORT))
        if i % 500 == 0:
            time.sleep(0.05)  # spread over about a second
    time.sleep(1.5)
    elapsed = time.monotonic() - start
    answers = 0
    for s in socks:
        s.sock.setblocking(False)
        while True:
            try:
                reply = s.sock.recv(2048)
            except BlockingIOError:
                break
            answers += 1
            check(len(reply) >= 9 and reply[0] in (4, 5), "answer %r" % reply[:12])
            check(struct.unpack("<H", reply[2:4])[0] in valid_ids, "answer to a query never sent")
    check(0 < answers <= 20 * (int(elapsed) + 2), "%d answers in %.1f s" % (answers, elapsed))
    step("answers %d of %d valid in %.1f s" % (answers, sent_valid, elapsed))
    time.sleep(1.1)
    expect("answered after the load", len(Udp().ask(search(0x77)) or b""), 9)


def main():
    global UDP_PORT, INST_PORT, DS_PORT, HOSTNAME
    UDP_PORT, INST_PORT, DS_PORT = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    HOSTNAME = sys.argv[4].encode()
    try:
        {"queries": scenario_queries, "load": scenario_load}[sys.argv[5]]()
    except (Failure, OSError, EOFError, KeyError) as e:
        print("FAILED: %r" % e, flush=True)
        return 1
    print("done", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
