#!/usr/bin/env python3
"""A data-stream client written from the message tables alone (struct.pack, big-endian), used as the
peer of the 6121 server over loopback. The test process stores the points; this side waits for a
line on standard input where the test must act, and prints what it reached.

    ds_client.py PORT SCENARIO [6120-PORT]

Exits 0 when everything held, 1 with the first failure."""
import os
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Inst", "tests"))
import isrv_client  # noqa: E402  (the 6120 client, for the parameters the stream serves there)
from isrv_client import Failure, check  # noqa: E402

FRAME_MAGIC = 0x87654321
DS_MAGIC = 0xFEDCFEDC
CONN_DATASTREAM = 2
LOGIN_SIZE = 737
PORT = 0


def frame(payload, bytes_to_follow=None):
    n = len(payload) if bytes_to_follow is None else bytes_to_follow
    return struct.pack(">IIIII", FRAME_MAGIC, CONN_DATASTREAM, 0, 0, n) + payload


def request(service, sequence, body):
    return struct.pack(">IIIII", DS_MAGIC, 0, service, sequence, len(body)) + body


def connect_body(handle, password=b"secret"):
    login = bytearray(LOGIN_SIZE)
    login[1:1 + 6] = b"stream"
    login[81:81 + 8] = b"pyclient"
    login[401:401 + len(password)] = password
    return struct.pack(">II", handle, 0) + bytes(login)


def step(text):
    print(text, flush=True)


def wait_for_test():
    line = sys.stdin.readline()
    check(line != "", "the test went away")


class Client(isrv_client.Client):
    """The 6120 client's connection and byte reads, with the stream's messages on top."""

    def __init__(self, source="127.0.0.1", timeout=10.0):
        isrv_client.PORT = PORT
        super().__init__(source, timeout)
        self.pending = []  # data messages that came while a reply was awaited

    def message(self):
        """One message: (service, sequence, bytes to follow, whole payload)."""
        magic, ctype, _, fseq, n = struct.unpack(">IIIII", self.recv_exact(20))
        check(magic == FRAME_MAGIC and ctype == CONN_DATASTREAM and fseq == 0, "frame header")
        payload = self.recv_exact(n)
        rmagic, client, service, seq, follow = struct.unpack(">IIIII", payload[:20])
        check(rmagic == 0 and client == 0, "reply magic/client %x/%d" % (rmagic, client))
        check(follow == len(payload) - 20, "BytesToFollow %d for %d bytes" % (follow, len(payload)))
        return service, seq, follow, payload

    def call(self, service, body):
        self.sequence += 1
        self.sock.sendall(frame(request(service, self.sequence, body)))
        while True:
            rservice, seq, _, payload = self.message()
            if rservice != 20:
                break
            self.pending.append((rservice, seq, 1002, payload))  # data messages may come between
        check(seq == self.sequence, "reply sequence %d, expected %d" % (seq, self.sequence))
        check(rservice == service, "reply service %d to %d" % (rservice, service))
        return payload

    def connect(self, handle=0):
        payload = self.call(1, connect_body(handle))
        check(len(payload) == 48, "connect reply of %d bytes" % len(payload))
        status, issued = struct.unpack(">II", payload[20:28])
        check(payload[28:48] == bytes(20), "Ethernet address zeros")
        if status == 0:
            check(issued != 0, "a handle is issued")
            self.handle = issued
        return status

    def simple(self, service, handle=None):
        payload = self.call(service, struct.pack(">I", self.handle if handle is None else handle))
        check(len(payload) == 24, "reply of %d bytes" % len(payload))
        return struct.unpack(">I", payload[20:24])[0]

    def start(self, handle=None):
        return self.simple(100, handle)

    def data(self):
        """One data message: (sequence, [(c1, c2, c3, c4, seq, valid bits)])."""
        service, seq, follow, payload = self.pending.pop(0) if self.pending else self.message()
        check(service == 20, "data message expected, service %d" % service)
        check(len(payload) == 1022 and follow == 1002, "data message of %d bytes" % len(payload))
        (count,) = struct.unpack(">H", payload[20:22])
        check(1 <= count <= 50, "NumValidEntries %d" % count)
        entries = []
        for i in range(count):
            c1, c2, c3, c4, sv = struct.unpack(">iiiiI", payload[22 + 20 * i:42 + 20 * i])
            entries.append((c1, c2, c3, c4, sv & 0xFFFFFF, sv >> 24))
        check(payload[22 + 20 * count:] == bytes(1000 - 20 * count), "entries after the count are zero")
        return seq, entries

    def points(self, n):
        got = []
        while len(got) < n:
            got.extend(self.data()[1])
        return got


def scenario_messages():
    a = Client()
    check(a.connect() == 0, "connect")
    step("connected")
    wait_for_test()  # the test stores 120 points at once
    check(a.start() == 0, "start collecting")
    counts = []
    for _ in range(3):
        seq, entries = a.data()
        check(seq == a.sequence, "data sequence %d, last request %d" % (seq, a.sequence))
        for c1, c2, c3, c4, n, bits in entries:
            check(bits == 0x0A, "channels 2 and 4 valid: bits %x" % bits)
            check(c2 == 50 * n and c4 == 100, "point %d values %d %d" % (n, c2, c4))
        counts.append(len(entries))
    check(counts == [50, 50, 20], "entries %s" % counts)
    step("three messages of 50, 50 and 20")
    # An unknown service gets no reply: the next reply is the stop's.
    a.sequence += 1
    a.sock.sendall(frame(request(55, a.sequence, b"")))
    check(a.simple(101) == 0, "stop collecting after an unknown service")
    # A request cut short of its body gets no reply either.
    a.sequence += 1
    a.sock.sendall(frame(request(100, a.sequence, b"\x00\x00")))
    check(a.simple(101) == 0, "stop after a short start")
    other = Client("127.0.0.3")
    check(other.start(0) == 4, "start with handle 0 unconnected: 4")
    check(other.connect() == 1024, "another address while one collects: 1024")
    check(a.simple(10, a.handle + 1) == 1003, "disconnect with a wrong handle: 1003")
    check(a.simple(10) == 0, "disconnect")
    check(a.connect(7) == 1003, "connect with a handle: 1003")
    check(other.connect() == 0, "the other address once the stream is free")
    step("statuses 4, 1003, 1024 and no reply")
    other.close()
    a.close()


def scenario_hosts():
    a = Client("127.0.0.1")
    check(a.connect() == 0 and a.start() == 0, "first host collects")
    b = Client("127.0.0.2")
    check(b.connect() == 1024, "second address refused")
    step("refused")
    wait_for_test()  # 10 points stored
    entries = a.points(10)
    check([e[4] for e in entries] == list(range(10)), "first host keeps its stream")
    c = Client("127.0.0.1")
    check(c.connect() == 0, "same address takes over")
    try:
        a.sock.settimeout(5.0)
        while True:
            a.message()
    except (EOFError, ConnectionResetError):
        pass
    check(c.start() == 0, "new host collects")
    entries = c.points(10)
    check([e[4] for e in entries] == list(range(10)), "late host gets the run from point 0")
    step("taken over")
    c.close()
    b.close()
    wait_for_test()  # 5 more points stored; the first host's slot is free again
    d = Client("127.0.0.1")
    check(d.connect() == 0 and d.start() == 0, "a host in a reused slot collects")
    entries = d.points(15)
    check([e[4] for e in entries] == list(range(15)), "a reused slot starts at point 0")
    step("reused slot from point 0")
    d.close()


def scenario_dropped():
    a = Client("127.0.0.1")
    check(a.connect() == 0 and a.start() == 0, "host collects")
    step("collecting")
    a.sock.settimeout(5.0)
    try:
        while True:
            a.message()
    except (EOFError, ConnectionResetError):
        pass
    step("dropped")


def scenario_stalled():
    """A host that stops reading: its receive buffer is small and it never reads."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    s.settimeout(10.0)
    s.connect(("127.0.0.1", PORT))
    stalled = Client.__new__(Client)
    stalled.sock, stalled.sequence, stalled.handle, stalled.pending = s, 0, 0, []
    check(stalled.connect() == 0 and stalled.start() == 0, "host collects")
    step("stalled")
    wait_for_test()  # the test saw the host dropped
    other = Client("127.0.0.2")
    check(other.connect() == 0, "the stream is free for another host")
    step("next host served")
    other.close()
    s.close()


def scenario_load(inst_port):
    main = Client("127.0.0.1", timeout=20.0)
    check(main.connect() == 0 and main.start() == 0, "collector")
    stop = threading.Event()
    errors = []
    answers = []  # 6120 round trips during the load, in seconds

    def inst_user():
        # 6120 shares the reactor with 6121: it must keep answering while the stream is loaded.
        try:
            isrv_client.PORT = inst_port
            inst = isrv_client.Client("127.0.0.10", timeout=2.0)
            check(inst.login(1) == 0, "6120 login")
            while not stop.is_set():
                begin = time.monotonic()
                status, _, active = inst.read_param(512)
                check(status == 0 and active == 1, "6120 read 512: status %d, value %r" % (status, active))
                answers.append(time.monotonic() - begin)
                time.sleep(0.005)
            inst.close()
        except (Failure, EOFError, OSError) as e:
            errors.append("6120: %r" % e)

    def nuisance(i):
        try:
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.settimeout(5.0)
            s.bind(("127.0.0.%d" % (2 + i % 50), 0))
            s.connect(("127.0.0.1", PORT))
            kind = i % 5
            if kind == 0:
                s.sendall(os.urandom(300))
            elif kind == 1:
                s.sendall(struct.pack(">IIIII", FRAME_MAGIC, CONN_DATASTREAM, 0, 0, 0xFFFFFFFF))
            elif kind == 2:
                s.sendall(frame(request(1, 1, connect_body(0)))[:11])  # cut mid-header
            elif kind == 3:
                s.sendall(frame(request(1, 1, connect_body(0)))[:400])  # cut mid-body
            else:
                s.sendall(frame(request(100, 1, struct.pack(">I", 0))))
            try:
                while s.recv(4096):
                    pass
            except OSError:
                pass
            s.close()
        except OSError as e:
            errors.append(str(e))

    threads = [threading.Thread(target=nuisance, args=(i,)) for i in range(110)]
    for t in threads:
        t.start()
    inst_thread = threading.Thread(target=inst_user)
    inst_thread.start()
    step("ready")
    expected = 0
    while expected < 120000:
        seq, entries = main.data()
        for e in entries:
            check(e[4] == expected, "point %d arrived as %d" % (expected, e[4]))
            expected += 1
    step("all 120000 points once, in order")
    for t in threads:
        t.join(20)
    stop.set()
    inst_thread.join(10)
    inst_errors = [e for e in errors if e.startswith("6120")]
    check(not inst_errors, inst_errors[0] if inst_errors else "")
    check(len(answers) > 10, "6120 answered only %d times during the load" % len(answers))
    answers.sort()
    step("6120 answered %d times, p50 %.1f ms, max %.1f ms"
         % (len(answers), 1000 * answers[len(answers) // 2], 1000 * answers[-1]))
    check(main.simple(10) == 0, "collector leaves")
    late = Client("127.0.0.9")
    check(late.connect() == 0, "a new host is served after the load")
    step("served after")
    late.close()
    main.close()


def scenario_legacy_held():
    """While the legacy serial sets hold their connection, a collecting host gets no data messages."""
    a = Client()
    check(a.connect() == 0 and a.start() == 0, "host collects")
    step("collecting")
    wait_for_test()  # the legacy connection is open and 20 points are stored
    a.sock.settimeout(1.5)
    try:
        a.message()
        check(False, "a data message came while the legacy connection was held")
    except socket.timeout:
        pass
    a.sock.settimeout(10.0)
    step("silent")
    wait_for_test()  # the legacy connection is closed
    got = a.points(20)
    check([p[4] for p in got] == list(range(20)), "points %s" % [p[4] for p in got])
    step("all 20 once it is closed")
    check(a.simple(10) == 0, "disconnect")
    a.close()


def scenario_core():
    """AnalyzerCore as started by `make run`: the stream answers, and 6120 reports it (512, 513)."""
    a = None
    for _ in range(100):  # the program may still be starting
        try:
            a = Client("127.0.0.1")
            break
        except OSError:
            time.sleep(0.1)
    check(a is not None, "no connection to 6121")
    check(a.connect() == 0 and a.start() == 0, "host collects")
    isrv_client.PORT = PORT - 1
    p = isrv_client.Client()
    check(p.login(1) == 0, "6120 login")
    check(p.read_param(512)[2] == 1, "512: a stream is active")
    check(p.read_param(513)[2] == 0x7F000001, "513: its host's address")
    check(a.simple(10) == 0, "disconnect")
    check(p.read_param(512)[2] == 0, "512 after the disconnect")
    step("6120 follows the stream")
    p.close()
    a.close()


if __name__ == "__main__":
    PORT = int(sys.argv[1])
    try:
        {"messages": scenario_messages, "hosts": scenario_hosts, "load": lambda: scenario_load(int(sys.argv[3])),
         "dropped": scenario_dropped, "stalled": scenario_stalled, "core": scenario_core,
         "legacy_held": scenario_legacy_held}[sys.argv[2]]()
    except (Failure, EOFError, OSError) as e:
        print("FAIL: %s" % e, flush=True)
        sys.exit(1)
    print("OK", flush=True)
