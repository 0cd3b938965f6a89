#!/usr/bin/env python3
"""A peripheral-device client written from the message tables alone (struct.pack: big-endian, the
configure-port request's port id and baud rate little-endian), the peer of the 6122 server over
loopback. Ports 1-4 are pseudo-terminals whose far ends are ROOT/far1 .. ROOT/far4; the test process
put 20 bytes into the fake USB-serial adapters. Where the test must look, the script prints a line
and waits for one on standard input.

    pdev_client.py PORT ROOT SCENARIO [INST_PORT]

Exits 0 when everything held, 1 with the first failure."""
import os
import select
import socket
import struct
import sys
import threading
import time

FRAME_MAGIC = 0x87654321
PDEV_MAGIC = 0xFEDCFEDC
CONN_PDEV = 3
LOGIN_SIZE = 737
CREDENTIAL = b"Mekoru"

ESTABLISH, BREAK, CONFIGURE, WRITE, READ, CLOSE = 1, 10, 20, 30, 40, 50
LINE_LENGTH, INVALID_PORT, NOT_OPEN, ALREADY_OPEN, INVALID_HANDLE = 0xA0010, 0xA0011, 0xA0012, 0xA0013, 0xA0014
RESPONSE_BODY = {ESTABLISH: 28, BREAK: 4, CONFIGURE: 4, WRITE: 8, READ: 24, CLOSE: 4}

PORT = 0
ROOT = ""


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def step(text):
    print(text, flush=True)


def wait_for_test():
    check(sys.stdin.readline() != "", "the test went away")


def frame(payload):
    return struct.pack(">IIIII", FRAME_MAGIC, CONN_PDEV, 0, 0, len(payload)) + payload


def request(service, sequence, body):
    return struct.pack(">IIIII", PDEV_MAGIC, 0, service, sequence, len(body)) + body


def login(name=b"pyclient", password=b""):
    block = bytearray(LOGIN_SIZE)
    block[1:5] = b"pdev"
    block[81:81 + len(name)] = name
    block[161:167] = b"Zephyr"
    block[241:242] = b"0"
    block[321:325] = b"V0.0"
    block[401:401 + len(password)] = password
    return bytes(block)


def configure_body(handle, port, baud, term=b"\r"):
    return struct.pack(">I", handle) + struct.pack("<II", port, baud) + term + b"\0\0\0"


def write_body(handle, port, text, count):
    return struct.pack(">II", handle, port) + text[:16].ljust(16, b"\0") + struct.pack(">I", count)


class Client:
    def __init__(self, source="127.0.0.1", timeout=5.0):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        self.sock.bind((source, 0))
        self.sock.connect(("127.0.0.1", PORT))
        self.sequence = 0
        self.handle = 0

    def close(self):
        self.sock.close()

    def recv_exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise EOFError("connection closed after %d of %d bytes" % (len(data), n))
            data += chunk
        return data

    def call(self, service, body):
        self.sequence += 1
        self.sock.sendall(frame(request(service, self.sequence, body)))
        magic, ctype, _, fseq, n = struct.unpack(">IIIII", self.recv_exact(20))
        check(magic == FRAME_MAGIC and ctype == CONN_PDEV and fseq == 0, "frame header %x %d %d" % (magic, ctype, fseq))
        payload = self.recv_exact(n)
        rmagic, client, rservice, seq, follow = struct.unpack(">IIIII", payload[:20])
        check(rmagic == 0 and client == 0, "response magic/client %x %x" % (rmagic, client))
        check(rservice == service and seq == self.sequence, "service/sequence %d/%d" % (rservice, seq))
        check(follow == RESPONSE_BODY[service] == len(payload) - 20, "body of %d: %d" % (service, follow))
        return struct.unpack(">I", payload[20:24])[0], payload[20:]

    def connect(self, handle=0, password=b""):
        status, body = self.call(ESTABLISH, struct.pack(">II", handle, 0) + login(password=password))
        if status == 0:
            self.handle = struct.unpack(">I", body[4:8])[0]
            check(self.handle != 0, "handle 0 for a connection")
            check(body[8:28] == b"\0" * 20, "EthernetAddress %r" % body[8:28])
        return status

    def brk(self, handle=None):
        return self.call(BREAK, struct.pack(">I", self.handle if handle is None else handle))[0]

    def configure(self, port, baud=9600, handle=None):
        return self.call(CONFIGURE, configure_body(self.handle if handle is None else handle, port, baud))[0]

    def write(self, port, text, count=None, handle=None):
        h = self.handle if handle is None else handle
        status, body = self.call(WRITE, write_body(h, port, text, len(text) if count is None else count))
        return status, struct.unpack(">I", body[4:8])[0]

    def read(self, port, handle=None):
        status, body = self.call(READ, struct.pack(">II", self.handle if handle is None else handle, port))
        count = struct.unpack(">I", body[20:24])[0]
        check(count <= 16, "read count %d" % count)
        return status, body[4:4 + count]

    def close_port(self, port, handle=None):
        return self.call(CLOSE, struct.pack(">II", self.handle if handle is None else handle, port))[0]

    def closed(self, wait=3.0):
        self.sock.settimeout(wait)
        try:
            return self.sock.recv(4096) == b""
        except ConnectionResetError:
            return True
        except socket.timeout:
            return False


class FarEnd:
    """The far end of port N's pseudo-terminal."""

    def __init__(self, n):
        self.fd = os.open(os.path.join(ROOT, "far%d" % n), os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)

    def drain(self, wait=0.3):
        data = b""
        end = time.monotonic() + wait
        while time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], max(0.0, end - time.monotonic()))
            if ready:
                data += os.read(self.fd, 4096)
        return data

    def until(self, n, wait=3.0):
        """At least n bytes, or what came within `wait`."""
        data = b""
        end = time.monotonic() + wait
        while len(data) < n and time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], max(0.0, end - time.monotonic()))
            if ready:
                data += os.read(self.fd, 4096)
        return data

    def send(self, data):
        os.write(self.fd, data)
        time.sleep(0.1)  # through the pty


def expect(what, got, wanted):
    check(got == wanted, "%s: %r, wanted %r" % (what, got, wanted))
    step("ok %s" % what)


# ---------------------------------------------------------------------------------------------

def scenario_server():
    # The wire form of the configure-port request: port id 1 and 9600 baud least significant byte first.
    body = configure_body(5, 1, 9600)
    expect("configure bytes", (body[4:8], body[8:12]), (b"\x01\0\0\0", b"\x80\x25\0\0"))
    far1 = FarEnd(1)
    a = Client()
    expect("connect with handle 7", a.connect(handle=7), 1003)
    expect("connect", a.connect(), 0)
    b = Client()
    expect("second host", b.connect(), 1024)
    expect("break with a wrong handle", a.brk(a.handle + 1), 1003)
    expect("configure port 6", a.configure(6), INVALID_PORT)
    expect("configure port 0", a.configure(0), INVALID_PORT)
    expect("configure with a wrong handle", a.configure(1, handle=a.handle ^ 0x100), INVALID_HANDLE)
    expect("configure port 1 (still connected after the wrong break)", a.configure(1), 0)
    expect("configure port 1 again", a.configure(1), 0)
    expect("17 bytes", a.write(1, b"ABCDEFGHIJKLMNOPQ"), (LINE_LENGTH, 0))
    expect("count 0", a.write(1, b"ABC", count=0), (LINE_LENGTH, 0))
    expect("nothing written", far1.drain(), b"")
    expect("ABC", a.write(1, b"ABC"), (0, 3))
    expect("ABC at the far end", far1.until(3), b"ABC")
    start = time.monotonic()
    expect("read with nothing there", a.read(1), (0, b""))
    check(time.monotonic() - start < 0.5, "the read waited %.3f s" % (time.monotonic() - start))
    far1.send(b"0123456789abcdefWXYZ")
    time.sleep(0.2)
    parts = []
    end = time.monotonic() + 3.0
    while sum(len(p) for p in parts) < 20 and time.monotonic() < end:
        status, part = a.read(1)
        check(status == 0, "read status %d" % status)
        if part:
            parts.append(part)
    expect("20 far-end bytes in reads of at most 16", (b"".join(parts), max(len(p) for p in parts)),
           (b"0123456789abcdefWXYZ", 16))
    expect("write to port 3 not open", a.write(3, b"x"), (NOT_OPEN, 0))
    expect("read port 4 not open", a.read(4), (NOT_OPEN, b""))
    expect("read port 9", a.read(9), (INVALID_PORT, b""))
    expect("read with a wrong handle", a.read(1, handle=0), (INVALID_HANDLE, b""))
    expect("close port 2 not open", a.close_port(2), NOT_OPEN)
    expect("port 3 held by the display", a.configure(3), ALREADY_OPEN)
    expect("port 2 with a wrong handle", a.configure(2, handle=1), INVALID_HANDLE)
    step("check field case still connected")
    wait_for_test()
    expect("port 2 taken over", a.configure(2), 0)
    expect("configure port 5", a.configure(5), 0)
    expect("port 5 first read", a.read(5), (0, b"ABCDEFGHIJKLMNOP"))
    expect("port 5 rest", a.read(5), (0, b"QRST"))
    expect("port 5 empty", a.read(5), (0, b""))
    expect("port 5 write", a.write(5, b"S01\r"), (0, 4))
    expect("close port 5", a.close_port(5), 1)
    expect("port 5 closed", a.read(5), (NOT_OPEN, b""))
    # A host that drops its connection: the next one connects and finds its ports closed.
    a.close()
    time.sleep(0.2)
    expect("next host after a drop", b.connect(), 0)
    expect("port 1 opened afresh", b.configure(1), 0)
    expect("ABC from the next host", b.write(1, b"ABC"), (0, 3))
    expect("ABC at the far end again", far1.until(3), b"ABC")
    expect("break", b.brk(), 0)
    expect("break again", b.brk(), 1003)
    expect("configure after break", b.configure(1), INVALID_HANDLE)
    # A host elsewhere needs the control credential.
    c = Client(source="127.0.0.2")
    expect("remote host without credential", c.connect(), 1003)
    expect("remote host with credential", c.connect(password=CREDENTIAL), 0)
    step("check remote host")
    wait_for_test()
    expect("break remote", c.brk(), 0)
    b.close()
    c.close()


def scenario_load(inst_port):
    """Garbage, cut frames and 110 connections while one host uses port 1 and 6120 keeps answering."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Inst", "tests"))
    import isrv_client
    isrv_client.PORT = inst_port
    far1 = FarEnd(1)
    a = Client()
    expect("connect", a.connect(), 0)
    expect("configure port 1", a.configure(1), 0)
    stop = threading.Event()
    errors = []

    def line_user():
        n = 0
        try:
            while not stop.is_set():
                text = b"L%05d" % n
                check(a.write(1, text) == (0, len(text)), "write %d" % n)
                got = far1.until(len(text))
                check(got == text, "line %d arrived as %r" % (n, got))
                far1.send(b"R%05d" % n)
                back = b""
                end = time.monotonic() + 3.0
                while len(back) < 6 and time.monotonic() < end:
                    status, part = a.read(1)
                    check(status == 0, "read %d: status %d" % (n, status))
                    back += part
                check(back == b"R%05d" % n, "read %d: %r" % (n, back))
                n += 1
        except Exception as e:  # noqa: BLE001
            errors.append("line user: %r" % e)

    def inst_user():
        try:
            inst = isrv_client.Client(timeout=2.0)
            answers = 0
            while not stop.is_set():
                inst.read_param(1)  # any status: an answer within the time-out
                answers += 1
            inst.close()
            check(answers > 10, "6120 answered %d times" % answers)
        except Exception as e:  # noqa: BLE001
            errors.append("6120: %r" % e)

    threads = [threading.Thread(target=line_user), threading.Thread(target=inst_user)]
    for t in threads:
        t.start()
    socks = []
    for i in range(110):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.settimeout(2.0)
        s.connect(("127.0.0.1", PORT))
        socks.append(s)
        time.sleep(0.005)  # the listener's backlog is short: let the reactor accept
    junk = [
        b"\x00" * 64,
        b"garbage that is not a frame at all",
        struct.pack(">IIIII", FRAME_MAGIC, CONN_PDEV, 0, 0, 100000),           # announces too much
        struct.pack(">IIIII", FRAME_MAGIC, CONN_PDEV, 0, 0, 24) + b"\x01\x02",  # cut frame
        frame(request(WRITE, 1, b"\0" * 8)),                                     # body shorter than its service's
        frame(request(77, 1, b"")),                                              # unknown service
        frame(request(ESTABLISH, 1, struct.pack(">II", 0, 0) + login())),       # may take the second record
    ]
    for i, s in enumerate(socks):
        try:
            s.sendall(junk[i % len(junk)])
        except OSError:
            pass
    time.sleep(1.0)
    for s in socks:
        s.close()
    time.sleep(0.5)
    stop.set()
    for t in threads:
        t.join()
    check(not errors, "; ".join(errors))
    expect("still connected after the load", a.write(1, b"END"), (0, 3))
    expect("END at the far end", far1.until(3), b"END")
    expect("break", a.brk(), 0)
    a.close()


def main():
    global PORT, ROOT
    PORT = int(sys.argv[1])
    ROOT = sys.argv[2]
    scenario = sys.argv[3]
    try:
        if scenario == "server":
            scenario_server()
        elif scenario == "load":
            scenario_load(int(sys.argv[4]))
        else:
            raise Failure("unknown scenario " + scenario)
    except (Failure, OSError, EOFError) as e:
        print("FAILED: %s" % e, flush=True)
        return 1
    print("done", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
