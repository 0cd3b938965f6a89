#!/usr/bin/env python3
"""A remote-file client written from the service's message tables alone (struct.pack, big-endian), used
as the peer of the 6123 server over loopback. The test process prepares the data folder and checks it
afterwards; this side speaks the protocol and checks every reply.

    rfile_client.py PORT FOLDER SCENARIO

Prints what it reached; exits 0 when everything held, 1 with the first failure."""
import os
import socket
import stat
import struct
import sys
import threading
import time

FRAME_MAGIC = 0x87654321
CONN_RFILE = 4
MAGIC = 0xABCDABCD
LOGIN_SIZE = 737
PORT = 0
FOLDER = ""

REQUEST_BODY = {1: 745, 2: 4, 10: 264, 11: 4, 12: 4, 13: 532, 14: 264, 20: 260, 21: 516}
REPLY_BODY = {1: 28, 12: 536, 13: 8, 14: 260}


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def step(text):
    print(text, flush=True)


def frame(payload):
    return struct.pack(">IIIII", FRAME_MAGIC, CONN_RFILE, 0, 0, len(payload)) + payload


def name_field(name):
    raw = name.encode("latin-1") if isinstance(name, str) else name
    return raw + bytes(256 - len(raw)) if len(raw) < 256 else raw[:256]


def login_block():
    login = bytearray(LOGIN_SIZE)
    login[1:8] = b"control"
    login[81:88] = b"notused"
    login[161:167] = b"Zephyr"
    login[241:242] = b"0"
    login[321:325] = b"V0.0"
    login[401:408] = b"notused"
    return bytes(login)


class Client:
    def __init__(self, source="127.0.0.1", timeout=10.0):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        self.sock.bind((source, 0))
        self.sock.connect(("127.0.0.1", PORT))
        self.sequence = 0
        self.handle = 0

    def close(self):
        self.sock.close()

    def recv_exact(self, n):
        data = bytearray()
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise EOFError("connection closed after %d of %d bytes" % (len(data), n))
            data += chunk
        return bytes(data)

    def send(self, service, body, sequence=None):
        self.sequence += 1
        seq = self.sequence if sequence is None else sequence
        self.sock.sendall(frame(struct.pack(">IIIII", MAGIC, 0, service, seq, len(body)) + body))

    def reply(self):
        magic, ctype, _, fseq, n = struct.unpack(">IIIII", self.recv_exact(20))
        check(magic == FRAME_MAGIC and ctype == CONN_RFILE and fseq == 0, "frame header %x %d %d" % (magic, ctype, fseq))
        payload = self.recv_exact(n)
        rmagic, client, service, seq, follow = struct.unpack(">IIIII", payload[:20])
        check(rmagic == 0 and client == 0, "reply magic/client %x/%d" % (rmagic, client))
        check(follow == len(payload) - 20, "BytesToFollow %d for %d bytes" % (follow, len(payload) - 20))
        check(follow == REPLY_BODY.get(service, 4), "reply body %d for service %d" % (follow, service))
        status = struct.unpack(">I", payload[20:24])[0]
        return service, seq, status, payload[20:]

    def call(self, service, body):
        self.send(service, body)
        rservice, seq, status, rbody = self.reply()
        check(rservice == service, "reply service %d to %d" % (rservice, service))
        check(seq == self.sequence, "reply sequence %d, expected %d" % (seq, self.sequence))
        return status, rbody

    # -- services ---------------------------------------------------------------------------
    def connect(self, handle=0):
        status, body = self.call(1, struct.pack(">II", handle, 0) + login_block())
        if status == 0:
            self.handle = struct.unpack(">I", body[4:8])[0]
            check(self.handle != 0, "connect handle 0")
            check(body[14:28] == bytes(14), "Ethernet address field: 6 bytes, then zeros")
        return status

    def disconnect(self):
        status, _ = self.call(2, struct.pack(">I", self.handle))
        return status

    def open(self, name, attributes):
        status, _ = self.call(10, struct.pack(">II", self.handle, attributes) + name_field(name))
        return status

    def close_file(self):
        return self.call(11, struct.pack(">I", self.handle))[0]

    def read_block(self):
        status, body = self.call(12, struct.pack(">I", self.handle))
        n, _, _, txid = struct.unpack(">IIII", body[8:24])
        check(n <= 512, "block of %d bytes" % n)
        return status, body[24:24 + n], txid

    def write_block(self, data, count=None):
        n = len(data) if count is None else count
        block = struct.pack(">IIII", n, 0, 0, 0) + data + bytes(max(0, 512 - len(data)))
        status, body = self.call(13, struct.pack(">I", self.handle) + block)
        return status, struct.unpack(">I", body[4:8])[0]

    def directory(self, top, pattern="*.*"):
        status, body = self.call(14, struct.pack(">II", self.handle, top) + name_field(pattern))
        return status, body[4:260].split(b"\0")[0].decode("latin-1")

    def delete(self, name):
        return self.call(20, struct.pack(">I", self.handle) + name_field(name))[0]

    def rename(self, old, new):
        return self.call(21, struct.pack(">I", self.handle) + name_field(old) + name_field(new))[0]

    # -- whole files ------------------------------------------------------------------------
    def put(self, name, data):
        check(self.open(name, 1) == 0, "open %s for writing" % name)
        for i in range(0, len(data), 512):
            status, written = self.write_block(data[i:i + 512])
            check(status == 0 and written == len(data[i:i + 512]), "write block %d: %d/%d" % (i // 512, status, written))
        check(self.close_file() == 0, "close %s" % name)

    def get(self, name):
        check(self.open(name, 2) == 0, "open %s for reading" % name)
        data = bytearray()
        while True:
            status, block, _ = self.read_block()
            check(status == 0, "read status %d" % status)
            data += block
            if len(block) < 512:
                break
        check(self.close_file() == 0, "close %s" % name)
        return bytes(data)

    def closed(self, wait=5.0):
        self.sock.settimeout(wait)
        try:
            return self.sock.recv(4096) == b""
        except (ConnectionResetError, BrokenPipeError):
            return True
        except socket.timeout:
            return False


def folder(name):
    return os.path.join(FOLDER, name)


def pattern(n):
    return bytes((i * 7 + i // 251) & 0xFF for i in range(n))


# ---------------------------------------------------------------------------------------------
def scenario_blocks():
    c = Client()
    check(c.connect() == 0, "connect")
    with open(folder("F1100"), "wb") as f:
        f.write(pattern(1100))
    check(c.open("F1100", 2) == 0, "open for reading")
    sizes, data, txids = [], b"", set()
    for _ in range(4):
        status, block, txid = c.read_block()
        check(status == 0, "read status %d" % status)
        sizes.append(len(block))
        data += block
        txids.add(txid)
    check(sizes == [512, 512, 76, 0], "block sizes %s" % sizes)
    check(data == pattern(1100), "contents")
    check(txids == {1}, "transaction ids %s" % txids)
    check(c.close_file() == 0, "close")
    check(c.close_file() != 0, "second close has no file")
    check(c.open("F1100", 2) == 0 and c.read_block()[2] == 2, "second open: transaction 2")
    step("blocks")

    check(c.open("MISSING.DAT", 2) == 10101, "missing file")
    with open(folder("LONG.TXT"), "wb") as f:
        f.write(b"x" * 3000)
    check(c.open("LONG.TXT", 1) == 0, "open for writing")
    check(c.write_block(b"abc") == (0, 3), "write")
    check(c.close_file() == 0, "close written")
    check(open(folder("LONG.TXT"), "rb").read() == b"abc", "open for writing truncates")
    step("truncate")

    # Above 512 is refused even when the request carries the bytes.
    for count, sent in ((513, 512), (0xFFFFFFFF, 512), (513, 600), (600, 600)):
        check(c.open("LONG.TXT", 1) == 0, "open")
        check(c.write_block(b"z" * sent, count) == (10108, 0), "ulNumOfBytes %d refused" % count)
        check(c.close_file() == 0, "close")
        check(os.path.getsize(folder("LONG.TXT")) == 0, "nothing written for %d" % count)
    step("oversize")

    c.put("UPDATE.SH", b"#!/bin/sh\necho hi\n")
    c.put("TMP.BIN", b"\x7fELF")
    check(c.rename("TMP.BIN", "GO.EXE") == 0, "rename")
    for n in ("UPDATE.SH", "GO.EXE"):
        mode = stat.S_IMODE(os.stat(folder(n)).st_mode)
        check(mode == 0o644, "%s mode %o" % (n, mode))
    check(c.delete("GO.EXE") == 0 and not os.path.exists(folder("GO.EXE")), "delete")
    check(c.delete("GO.EXE") == 10101, "delete of a missing file")
    step("modes")

    expected = sorted(os.listdir(FOLDER))
    listed = []
    status, entry = c.directory(1, "*.TXT")
    while status == 0:
        listed.append(entry)
        status, entry = c.directory(0, "")
    check(status == 10116 and entry == "", "end of listing %d %r" % (status, entry))
    check(sorted(listed) == expected, "listing %s, folder %s" % (listed, expected))
    check(c.directory(0)[0] == 10108, "next after the end")
    step("listing")

    status, body = c.call(15, struct.pack(">I", c.handle))
    check(status == 4 and len(body) == 4, "unknown service %d/%d" % (status, len(body)))
    wrong = (c.handle + 1) & 0xFFFFFFFF
    status, body = c.call(10, struct.pack(">II", wrong, 2) + name_field("F1100"))
    check(status == 3, "bad handle %d" % status)
    step("statuses")

    # Requests cut short touch no file and answer 10108 in their own shape.
    for service, body in ((10, struct.pack(">II", c.handle, 1) + b"CUT.DAT\0"),
                          (20, struct.pack(">I", c.handle) + b"F1100"),
                          (21, struct.pack(">I", c.handle) + name_field("F1100") + b"X"),
                          (14, struct.pack(">II", c.handle, 1)),
                          (13, struct.pack(">IIII", c.handle, 100, 0, 0) + b"q" * 50),
                          (1, struct.pack(">II", 0, 0))):
        status, _ = c.call(service, body)
        check(status == 10108, "short request to %d: %d" % (service, status))
    check(not os.path.exists(folder("CUT.DAT")) and os.path.exists(folder("F1100")), "no file touched")
    step("short")

    other = Client("127.0.0.2")
    check(other.connect() == 2, "second host refused")
    check(other.open("F1100", 2) == 3 and other.delete("F1100") == 3, "a refused host with handle 0 gets 3")
    check(other.directory(1)[0] == 3, "and no listing")
    check(c.get("F1100") == pattern(1100), "first host unaffected")
    check(c.disconnect() == 0, "disconnect")
    check(other.connect() == 0, "second host after the first disconnected")
    check(other.disconnect() == 0, "second host disconnect")
    step("hosts")


def scenario_roundtrip():
    c = Client()
    check(c.connect() == 0, "connect")
    for n in (0, 1, 511, 512, 513, 1920000):
        data = pattern(n)
        c.put("RT.DAT", data)
        with open(folder("RT.DAT"), "rb") as f:
            check(f.read() == data, "stored %d bytes" % n)
        check(c.get("RT.DAT") == data, "read back %d bytes" % n)
    c.disconnect()
    step("roundtrip")


NAMES = ["../x", "/etc/passwd", FOLDER + "/../outside.txt", "a/b", ".", "..", "", b"n" * 256, "bad\x01name",
         "tab\tname", "LINK"]


def scenario_confined():
    c = Client()
    check(c.connect() == 0, "connect")
    for name in NAMES:
        check(c.open(name, 1) == 10101, "open %r for writing" % name)
        check(c.open(name, 2) == 10101, "open %r for reading" % name)
        if name != "LINK":
            check(c.delete(name) == 10108, "delete %r" % name)
            check(c.rename(name, "OK.DAT") == 10108, "rename from %r" % name)
            check(c.rename("INSIDE.DAT", name) == 10108, "rename to %r" % name)
    check(os.path.exists(folder("INSIDE.DAT")), "inside file left")
    step("refused")
    # The link itself may be renamed and deleted (it stays a link in the folder).
    check(c.rename("LINK", "LINK2") == 0 and os.path.islink(folder("LINK2")), "rename the link")
    check(c.delete("LINK2") == 0 and not os.path.lexists(folder("LINK2")), "delete the link")
    c.disconnect()
    step("confined")


def scenario_load():
    data = pattern(1920000)
    results = {}

    def copier():
        c = Client()
        check(c.connect() == 0, "copier connect")
        step("copier connected")
        copier_in.set()
        c.put("BIG.DAT", data)
        results["copy"] = c.get("BIG.DAT") == data
        # The session is held until every other host has tried: one that comes after it ends is served.
        others_done.wait(60)
        c.disconnect()
        c.close()

    def nuisance(i):
        try:
            cl = Client("127.0.0.%d" % (2 + i % 200), timeout=10.0)
            kind = i % 5
            if kind == 0:
                cl.sock.sendall(os.urandom(300))
            elif kind == 1:
                cl.sock.sendall(frame(struct.pack(">IIIII", MAGIC, 0, 1, 1, 745))[:13])  # cut in the header
            elif kind == 2:
                cl.sock.sendall(frame(struct.pack(">IIIII", MAGIC, 0, 10, 1, 264) + bytes(264))[:100])  # cut mid-body
            else:
                try:
                    status = cl.connect()
                    results.setdefault("refused", []).append(status)
                except (EOFError, ConnectionResetError, BrokenPipeError):
                    results.setdefault("closed", 0)
                    results["closed"] = results.get("closed", 0) + 1
            time.sleep(0.5)
            cl.close()
        except (OSError, EOFError):
            results["closed"] = results.get("closed", 0) + 1

    copier_in, others_done = threading.Event(), threading.Event()
    t = threading.Thread(target=copier)
    t.start()
    copier_in.wait(20)
    threads = [threading.Thread(target=nuisance, args=(i,)) for i in range(110)]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    others_done.set()
    t.join()
    check(results.get("copy") is True, "the copy came back identical")
    check(all(s == 2 for s in results.get("refused", [])), "others refused with 2: %s" % results.get("refused"))
    step("load: refused %d, closed %d" % (len(results.get("refused", [])), results.get("closed", 0)))
    c = Client()
    check(c.connect() == 0, "a new host is served after the first left")
    c.disconnect()
    step("load")


def scenario_hosts_lost():
    c = Client()
    check(c.connect() == 0, "connect")
    check(c.open("HALF.DAT", 1) == 0, "open")
    check(c.write_block(b"h" * 100) == (0, 100), "write")
    c.close()  # gone without a disconnect
    deadline = time.time() + 5
    while True:
        d = Client("127.0.0.3")
        status = d.connect()
        if status == 0 or time.time() > deadline:
            break
        d.close()
        time.sleep(0.05)
    check(status == 0, "the service is free again: %d" % status)
    check(d.get("HALF.DAT") == b"h" * 100, "the lost host's file was closed with its bytes")
    check(d.disconnect() == 0, "disconnect")
    step("hosts_lost")


def scenario_reopen():
    c = Client()
    check(c.connect() == 0, "connect")
    for i in range(20):
        check(c.open("R%d.DAT" % (i % 3), 1) == 0, "open %d without a close" % i)
    c.write_block(b"last")
    check(c.close_file() == 0, "close the last")
    check(c.close_file() == 10006, "nothing left open")
    check(c.disconnect() == 0, "disconnect")
    step("reopen")


def main():
    global PORT, FOLDER
    PORT = int(sys.argv[1])
    FOLDER = sys.argv[2]
    try:
        globals()["scenario_" + sys.argv[3]]()
    except (Failure, EOFError, OSError) as e:
        print("FAILED: %s" % e, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
