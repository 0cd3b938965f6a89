#!/usr/bin/env python3
"""A parameter-and-command client written from the message layout alone (struct.pack, big-endian),
used as the peer of the 6120 server over loopback.

    isrv_client.py PORT SCENARIO [DICTIONARY_DIR]

DICTIONARY_DIR holds parameter_dictionary.py, the table generated from ParameterDictionary.json;
the golden scenario takes its numbers, defaults and limits from it.
Scenarios print what they check and exit 0 when everything held, 1 with the first failure."""
import select
import socket
import struct
import sys
import threading
import time

FRAME_MAGIC = 0x87654321
REQUEST_MAGIC = 0x30F830F8
CONN_INST = 1
LOGIN_SIZE = 737
CREDENTIAL = b"Mekoru"

PORT = 0
DICTIONARY = None


def parm(name):
    return DICTIONARY.PARAMETER_NUMBERS[name]


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def frame(payload, bytes_to_follow=None):
    n = len(payload) if bytes_to_follow is None else bytes_to_follow
    return struct.pack(">IIIII", FRAME_MAGIC, CONN_INST, 0, 0, n) + payload


def request(service, sequence, body):
    return struct.pack(">IIIII", REQUEST_MAGIC, 0, service, sequence, len(body)) + body


def login_body(handle, cls, name=b"pyclient", password=b""):
    login = bytearray(LOGIN_SIZE)
    login[1:1 + 7] = b"control"
    login[81:81 + len(name)] = name
    login[161:161 + 6] = b"Zephyr"
    login[241:242] = b"0"
    login[321:325] = b"V0.0"
    login[401:401 + len(password)] = password
    return struct.pack(">II", handle, cls) + bytes(login)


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
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise EOFError("connection closed after %d of %d bytes" % (len(data), n))
            data += chunk
        return data

    def reply(self):
        """One response frame: (frame header fields, service, sequence, status, body after the header)."""
        head = self.recv_exact(20)
        magic, ctype, handle, fseq, n = struct.unpack(">IIIII", head)
        payload = self.recv_exact(n)
        check(magic == FRAME_MAGIC, "frame magic %x" % magic)
        check(fseq == 0, "frame sequence %d" % fseq)
        rmagic, client, service, seq, follow = struct.unpack(">IIIII", payload[:20])
        check(rmagic == 0 and client == 0, "response magic/client %x %x" % (rmagic, client))
        check(follow == len(payload) - 20, "BytesToFollow %d for %d body bytes" % (follow, len(payload) - 20))
        status = struct.unpack(">I", payload[20:24])[0]
        return head, service, seq, status, payload[20:], payload

    def send(self, service, body):
        self.sequence += 1
        msg = request(service, self.sequence, body)
        self.sock.sendall(frame(msg))
        return msg

    def call(self, service, body):
        self.send(service, body)
        head, rservice, seq, status, body, payload = self.reply()
        check(seq == self.sequence, "sequence %d for %d" % (seq, self.sequence))
        return rservice, status, body, payload

    def login(self, cls, password=b""):
        service, status, body, _ = self.call(1, login_body(self.handle, cls, password=password))
        if status == 0:
            check(service == 1 and len(body) == 28, "login response %d/%d" % (service, len(body)))
            self.handle = struct.unpack(">I", body[4:8])[0]
            text = body[8:28].split(b"\0")[0].decode()
            check(len(text) == 17 and text.count(".") == 5, "ethernet address text %r" % text)
        else:
            check(service == 0 and len(body) == 4, "refusal shape %d/%d" % (service, len(body)))
        return status

    def read_param(self, parm, method=0, channel=0, step=0, handle=None):
        h = self.handle if handle is None else handle
        service, status, body, _ = self.call(200, struct.pack(">IIIII", h, method, channel, step, parm))
        if status == 0:
            check(service == 200 and len(body) == 16, "ReadParam response %d/%d" % (service, len(body)))
            real, integer = struct.unpack(">di", body[4:16])
            return status, real, integer
        return status, None, None

    def closed(self, wait=5.0):
        """True when the server ends the connection within `wait` seconds (nothing else arriving)."""
        self.sock.settimeout(wait)
        try:
            data = self.sock.recv(4096)
            return data == b""
        except ConnectionResetError:
            return True
        except socket.timeout:
            return False


# ---------------------------------------------------------------------------------------------
def scenario_golden():
    # Request bytes of the layout's own examples, handle 7.
    rp = request(200, 5, struct.pack(">IIIII", 7, 1, 2, 0, 100))
    want = bytes.fromhex("30F830F8 00000000 000000C8 00000005 00000014"
                         "00000007 00000001 00000002 00000000 00000064".replace(" ", ""))
    check(rp == want, "ReadParam request bytes")
    wp = struct.pack(">IIIII", 7, 0, 1, 0, 202) + struct.pack(">d", 1.0) + struct.pack(">i", 0)
    check(wp[20:28] == bytes.fromhex("3FF0000000000000"), "WriteParam 1.0 at body offset 20")
    ro = request(250, 1, struct.pack("<II", 7, 3))
    check(ro[16:28] == bytes.fromhex("00000008 07000000 03000000".replace(" ", "")), "ReadObject request bytes")

    check(DICTIONARY is not None, "the golden scenario needs the generated dictionary")
    sample_line = parm("PARM_GS_SAMPLE_LINE_TEMP_ACTUAL")
    column = parm("PARM_CM_COLUMN_TEMP_SETPOINT")
    status_parm = parm("PARM_GS_INSTRUMENT_STATUS")
    check((sample_line, column, status_parm) == (100, 202, 102), "dictionary numbers")
    c = Client()
    check(c.login(0) == 0, "local controller login")
    # ReadParam answered with ServiceID 200, its sequence, a 16-byte body, frame magic and sequence 0.
    c.sequence = 41
    c.sock.sendall(frame(request(200, 42, struct.pack(">IIIII", c.handle, 1, 2, 0, sample_line))))
    head, service, seq, status, body, payload = c.reply()
    check(head[:4] == bytes.fromhex("87654321") and head[12:16] == b"\0\0\0\0", "frame header bytes")
    check(service == 200 and seq == 42 and len(body) == 16 and status == 0, "ReadParam reply %d %d %d" % (service, seq, len(body)))
    want = DICTIONARY.PARAMETERS[sample_line]["default"]
    check(struct.unpack(">d", body[4:12])[0] == want, "ReadParam value (default %r)" % want)

    def write_real(number, value):
        return c.call(205, struct.pack(">IIIII", c.handle, 0, 1, 0, number) + struct.pack(">d", value) + struct.pack(">i", 0))

    service, status, body, _ = write_real(column, 100.0)
    check(service == 205 and status == 0 and len(body) == 4, "WriteParam reply")
    check(c.read_param(column, channel=1)[1] == 100.0, "written value reads back")
    row = DICTIONARY.PARAMETERS[column]
    check(write_real(column, row["upper"] + 0.5)[1] == 18, "above the dictionary's upper limit")
    check(write_real(column, row["lower"] - 0.5)[1] == 19, "below the dictionary's lower limit")
    check(write_real(column, float("nan"))[1] == 18, "NaN is refused")
    check(c.read_param(column, channel=1)[1] == 100.0, "refused writes leave the value")

    service, status, body, payload = c.call(250, struct.pack("<II", c.handle, 3))
    check(service == 250 and status == 0, "ReadObject status")
    name_len, obj_len = struct.unpack("<II", body[4:12])
    check(body[12:12 + name_len] == b"SiteInfoTag", "ReadObject type name %r" % body[12:12 + name_len])
    check(len(body) == 12 + name_len + obj_len, "ReadObject length")
    service, status, body, _ = c.call(250, struct.pack("<II", c.handle, 99))
    check(service == 250 and status == 0 and len(body) == 12 and body[4:12] == b"\0" * 8, "ReadObject of 99")

    service, status, body, payload = c.call(400, struct.pack(">II", c.handle, 0))
    check(status == 0 and len(body) == 8 and struct.unpack(">I", body[4:8])[0] == 0, "empty list")

    items = b"".join(struct.pack(">IIII", 0, 0, 0, 102) for _ in range(199))
    msg = c.send(400, struct.pack(">II", c.handle, 199) + items)
    check(len(msg) == 3212, "199-item request is %d bytes" % len(msg))
    head, service, seq, status, body, payload = c.reply()
    check(len(payload) == 3212 and status == 0 and service == 400, "199-item reply %d bytes" % len(payload))
    for i in range(199):
        real, integer, st = struct.unpack(">dII", body[8 + 16 * i:24 + 16 * i])
        check(st == 0 and integer == DICTIONARY.PARAMETERS[status_parm]["default"], "item %d" % i)

    service, status, body, payload = c.call(400, struct.pack(">II", c.handle, 200) + items + struct.pack(">IIII", 0, 0, 0, 102))
    check(service == 0 and status == 27 and len(payload) == 24, "200 items refused with 27")

    c.send(251, b"")
    status, real, _ = c.read_param(102)
    check(status == 0, "the request after 251 gets its own answer first")

    service, status, body, payload = c.call(105, struct.pack(">III", c.handle, 0, 0))
    check(len(payload) == 24 and service == 0 and status == 1004, "105 refused with 1004 in 24 bytes")
    c.close()


def scenario_logins():
    # A fresh session names no valid handle; after login only its own handle works.
    a = Client("127.0.0.2")
    check(a.read_param(102, handle=0)[0] == 1003, "ReadParam before login")
    check(a.login(1) == 0, "reader login from .2")
    check(a.read_param(102)[0] == 0, "own handle")
    check(a.read_param(102, handle=a.handle + 1)[0] == 1003, "another handle")
    service, status, body, payload = a.call(1, login_body(0, 1))
    check(status == 1003 and service == 0, "login again naming 0")
    check(a.login(1) == 0, "second reader login on the same session")
    a.close()

    # Controllers from remote hosts need the credential; without it nothing is replaced.
    c1 = Client("127.0.0.2")
    check(c1.login(0) == 1, "controller from .2 without the credential")
    check(c1.login(0, CREDENTIAL) == 0, "controller from .2 with the credential")
    c2 = Client("127.0.0.2")
    check(c2.login(0, b"wrong") == 1, "wrong credential")
    check(c1.read_param(102)[0] == 0, "first controller still served")
    check(c2.login(0, CREDENTIAL) == 0, "second controller from the same host")
    check(c1.closed(), "the replaced controller's connection is closed")
    c3 = Client("127.0.0.3")
    check(c3.login(0, CREDENTIAL) == 5, "controller from .3 while .2 controls")
    check(c3.login(4) == 1, "reader plus from .3")
    c2.call(10, struct.pack(">I", c2.handle))
    # A developer blocks a controller even from its own host.
    d = Client("127.0.0.3")
    check(d.login(2, CREDENTIAL) == 0, "developer from .3")
    check(c3.login(0, CREDENTIAL) == 5, "controller from .3 while a developer is logged in there")
    for c in (c2, c3, d):
        c.close()


def scenario_local_address():
    """The settings file names 127.0.0.2 as the local control address: a controller from there needs
    no credential, one from 127.0.0.1 now does."""
    a = Client("127.0.0.1")
    check(a.login(0) == 1, "controller from .1 without the credential")
    a.close()
    b = Client("127.0.0.2")
    check(b.login(0) == 0, "controller from the local control address without the credential")
    b.close()


def scenario_frames():
    # A frame cut in its header and finished later is answered.
    c = Client()
    check(c.login(1) == 0, "login")
    msg = frame(request(200, 9, struct.pack(">IIIII", c.handle, 0, 0, 0, 102)))
    c.sock.sendall(msg[:7])
    time.sleep(0.3)
    c.sock.sendall(msg[7:30])
    time.sleep(0.3)
    c.sock.sendall(msg[30:])
    head, service, seq, status, body, payload = c.reply()
    check(seq == 9 and status == 0, "a frame sent in three pieces")
    # The largest request frame is read; one byte more ends the connection.
    big = request(200, 10, struct.pack(">IIIII", c.handle, 0, 0, 0, 102) + b"\0" * (5628 - 40))
    check(len(big) == 5628, "largest request")
    c.sock.sendall(frame(big))
    head, service, seq, status, body, payload = c.reply()
    check(seq == 10 and status == 0, "a 5628-byte request is answered")
    c.sock.sendall(frame(big + b"\0"))
    check(c.closed(), "a 5629-byte request ends the connection")

    for name, data in [("garbage", b"GET / HTTP/1.0\r\n\r\n"),
                       ("bytes to follow 0xFFFFFFFF", frame(b"", 0xFFFFFFFF))]:
        c = Client()
        c.sock.sendall(data)
        check(c.closed(), name + " ends the connection")

    # A frame that stops mid-header or mid-payload ends its connection after about 3 s. Both stall at
    # once, each on its own connection; each end is timed from its own stall as it comes.
    stalled = {}
    for name, cut in [("mid-header", 10), ("mid-payload", 30)]:
        c = Client()
        c.sock.sendall(frame(request(1, 1, login_body(0, 1)))[:cut])
        stalled[c.sock] = (name, c, time.monotonic())
    deadline = time.monotonic() + 8.0
    while stalled:
        ready, _, _ = select.select(list(stalled), [], [], max(0.0, deadline - time.monotonic()))
        check(ready, ", ".join(name for name, _, _ in stalled.values()) + " stall ends the connection")
        for sock in ready:
            name, c, start = stalled.pop(sock)
            took = time.monotonic() - start
            check(c.closed(wait=0.1), name + " stall ends the connection")
            check(2.5 < took < 6.0, "%s stall ended after %.1f s" % (name, took))


def scenario_timeout():
    c = Client()
    check(c.login(4) == 0, "reader-plus login")
    print("handle %d" % c.handle, flush=True)
    sys.stdin.readline()
    def write_timeout(client, seconds):
        service, status, body, _ = client.call(205, struct.pack(">IIIII", client.handle, 0, 0, 0, 223) + struct.pack(">d", 0.0) + struct.pack(">i", seconds))
        check(status == 0, "writing 223 = %d" % seconds)

    check(c.read_param(223) == (0, 60.0, 60), "its own time-out reads 60 s before it is set")
    write_timeout(c, 0)
    check(c.read_param(223) == (0, 0.0, 0), "its own time-out reads 0 once switched off")
    # The first client now stays silent with its time-out off while a second one is kept open and then
    # left to time out: some 6 s.
    d = Client()
    check(d.login(4) == 0, "second reader-plus login")
    write_timeout(d, 2)
    check(d.read_param(223) == (0, 2.0, 2), "its own time-out reads back as written")
    check(c.read_param(223) == (0, 0.0, 0), "the other connection's time-out is its own")
    # A request every half second keeps it open for twice the time-out; a late wake-up of this client
    # on a loaded machine would need to pass 1.5 s to close it.
    kept = time.monotonic()
    while time.monotonic() - kept < 4.0:
        time.sleep(0.5)
        check(d.read_param(102)[0] == 0, "request within the time-out")
    # The server restarts its clock after the last request arrived, so no load can make the close come
    # less than the time-out after `sent`; the upper check counts from the answer, as load only adds.
    sent = time.monotonic()
    check(d.read_param(102)[0] == 0, "last request")
    answered = time.monotonic()
    check(d.closed(wait=6.0), "a silent client is disconnected")
    closed = time.monotonic()
    check(closed - sent >= 1.95, "disconnected %.2f s after the last request was sent" % (closed - sent))
    check(closed - answered < 4.5, "disconnected %.2f s after the last answer" % (closed - answered))
    check(not c.closed(wait=0.1), "no time-out while it is 0")


def scenario_stress(held=0):
    """110 readers and 4 bad clients at once; `held` parameter-server connections are taken by the
    analyser itself (a reader whose login is refused for that counts as refused)."""
    clients = 110
    requests_each = 200
    results = {}
    bad_closed = []
    lock = threading.Lock()
    start = threading.Barrier(clients + 4)

    def reader(i):
        try:
            c = Client(timeout=30.0)
        except OSError as e:
            with lock:
                results[i] = "connect failed %s" % e
            start.abort()
            return
        try:
            start.wait(timeout=60)
        except threading.BrokenBarrierError:
            pass
        try:
            if c.login(1) != 0:
                with lock:
                    results[i] = "login refused"
                return
        except (EOFError, ConnectionResetError):
            with lock:
                results[i] = "no session"
            c.close()
            return
        ok = 0
        try:
            for n in range(requests_each):
                status, real, integer = c.read_param(1196, channel=1, step=i)
                if status == 0 and real == i * 1.5 and integer == i:
                    ok += 1
        except Exception as e:  # noqa: BLE001
            with lock:
                results[i] = "failed after %d: %r" % (ok, e)
            return
        with lock:
            results[i] = ok
        c.close()

    def bad(data):
        c = Client()
        try:
            start.wait(timeout=60)
        except threading.BrokenBarrierError:
            pass
        c.sock.sendall(data)
        with lock:
            bad_closed.append(c.closed(wait=8.0))
        c.close()

    threads = [threading.Thread(target=reader, args=(i,)) for i in range(clients)]
    login = frame(request(1, 1, login_body(0, 1)))
    threads += [threading.Thread(target=bad, args=(d,)) for d in
                (b"\x00garbage\x87\x87", frame(b"", 0xFFFFFFFF), login[:11], login[:300])]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    served = [i for i, r in results.items() if r == requests_each]
    refused = [i for i, r in results.items() if r == "no session" or (held and r == "login refused")]
    other = {i: r for i, r in results.items() if i not in served and i not in refused}
    print("served %d refused %d other %s bad closed %s" % (len(served), len(refused), other, bad_closed))
    check(not other, "every served client got every answer right")
    check(len(served) + len(refused) == clients, "every client accounted for")
    check(len(refused) >= 10 and len(served) >= 100 - 4, "pool of 100: %d served" % len(served))
    check(bad_closed == [True] * 4, "bad clients were closed")
    c = Client()
    check(c.login(1) == 0, "a new client is served after")
    check(c.read_param(102)[0] == 0, "and answered")


def scenario_stress_one_held():
    scenario_stress(held=1)


def logged_in_when_up():
    """A client logged in as controller, once the program (which may still be starting) accepts."""
    c = None
    for _ in range(100):
        try:
            c = Client()
            break
        except OSError:
            time.sleep(0.1)
    check(c is not None, "no connection")
    check(c.login(1) == 0, "login")
    return c


def scenario_values():
    """Prints parameter 104 and the site text (object 2) for the caller to compare."""
    c = logged_in_when_up()
    status, real, integer = c.read_param(104)
    check(status == 0, "ReadParam 104")
    service, status, body, _ = c.call(250, struct.pack("<II", c.handle, 2))
    name_len, obj_len = struct.unpack("<II", body[4:12])
    print("104=%r site=%r" % (real, body[12 + name_len:]))


def scenario_firmware():
    """Prints the main-processor firmware number (parameter 500), exactly as received."""
    c = logged_in_when_up()
    status, real, _ = c.read_param(500)
    check(status == 0, "ReadParam 500 status %d" % status)
    print("500=%r" % real)


def scenario_modbus_table():
    """As the workbench: writes three Modbus table rows through parameter 8004 (method = item,
    step = row) as controller, saves them with command 8004 and reads the count back."""
    c = Client()
    check(c.login(0) == 0, "controller login")

    def write(method, step, value):
        return c.call(205, struct.pack(">IIIII", c.handle, method, 0, step, 8004) + struct.pack(">d", value) +
                      struct.pack(">i", value))[1]

    rows = [(40001, 1, 0x31), (40003, 39, 0x10), (40004, 1, 0x41)]
    for address, parameter, conversion in rows:
        check(write(0, address, 0) == 0, "place row %d" % address)
        status, _, row = c.read_param(8004, method=0, step=address)
        check(status == 0, "row number of %d" % address)
        check(write(2, row, parameter) == 0 and write(3, row, conversion) == 0, "fill row %d" % row)
    check(c.read_param(8012)[2] == 3, "three rows")
    check(c.read_param(8004, method=3, step=1)[2] == 0x31, "conversion of row 1")
    check(c.read_param(8004, method=0, step=40002)[0] == 1, "no row at 40002")
    service, status, _, _ = c.call(300, struct.pack(">III", c.handle, 0, 8004))
    check(status == 0, "save command %d" % status)
    c.close()
    r = Client()
    check(r.login(1) == 0, "reader login")
    check(r.call(205, struct.pack(">IIIII", r.handle, 0, 0, 1, 8004) + struct.pack(">di", 0.0, 1))[1] == 7,
          "a reader may not edit the table")
    print("modbus table written")


if __name__ == "__main__":
    PORT = int(sys.argv[1])
    if len(sys.argv) > 3:
        sys.path.insert(0, sys.argv[3])
        import parameter_dictionary as DICTIONARY
    try:
        globals()["scenario_" + sys.argv[2]]()
    except (Failure, EOFError, OSError) as e:
        print("FAIL: %s" % e, file=sys.stderr)
        sys.exit(1)
    print("ok")
