#!/usr/bin/env python3
"""A scripted parameter-and-command server written from the message tables alone (struct.pack,
big-endian; ReadObject's fields least significant byte first), the peer of the client library's tests.

    isrv_server.py PORT

Listens on 127.0.0.1:PORT, prints "ready", and serves until killed. It checks the bytes of every request
it understands and behaves by what the client asks for, so one test drives each case:
  login name "silent": login answered, nothing after it;   login name "refused": status 5;
  ReadParam parameter 100: the bytes must be those of method 1, channel 2, step 0 (answer 2.5 / 3);
  ReadParam 901 late answer first, 902 higher sequence, 903 short reply, 904 never, 905 garbage,
  906 length beyond the frame limit, 907 truncated frame and close, 908 refusal 1003, 909 twice;
  ReadObject 3: the request bytes are checked, the type is unknown; 98: lengths beyond the bytes;
  ReadParamList whose first parameter is 950: one item fewer than asked; else parameter + 0.5.
A request whose bytes are wrong is answered with status 4242, and the fault goes to standard error.

    isrv_server.py PORT SCRIPT.json

answers the list calls as the script tells instead (the method check above is off) and records each of
them. SCRIPT: {"log": DIR, "values": [[parm, channel, step, real, integer, status], ...],
"lists": {"K": {"status": N} | {"short": true} | {"garbage": true}}}. An item the script does not name
reads 0.0 / 0 with status 0; the K-th list call (from 0, over every connection) answers as given: a
whole-list status and no items, one item fewer, or bytes that are no frame. Each list call is written to
DIR/K.R (read) or DIR/K.W (write) as the 32-byte records of the client API (little-endian Channel, Method,
Step, ParmID, realvalue, intvalue, ServiceStatus) with the values a write carried."""
import json
import socket
import struct
import sys
import threading

FRAME_MAGIC = 0x87654321
REQUEST_MAGIC = 0x30F830F8
LOGIN_SIZE = 737


def frame(payload, bytes_to_follow=None):
    n = len(payload) if bytes_to_follow is None else bytes_to_follow
    return struct.pack(">IIIII", FRAME_MAGIC, 1, 0, 0, n) + payload


def response(service, sequence, body):
    return frame(struct.pack(">IIIII", 0, 0, service, sequence, len(body)) + body)


def recv_exact(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def text(field):
    return field.split(b"\0", 1)[0]


class Connection:
    def __init__(self, conn):
        self.conn = conn
        self.silent = False
        self.faults = []

    def fault(self, what):
        self.faults.append(what)
        sys.stderr.write("FAULT: %s\n" % what)
        sys.stderr.flush()

    def send(self, data):
        self.conn.sendall(data)

    def read_request(self):
        header = recv_exact(self.conn, 20)
        magic, ctype, _handle, seq, n = struct.unpack(">IIIII", header)
        if magic != FRAME_MAGIC or ctype != 1 or seq != 0:
            self.fault("frame header %r" % header)
        payload = recv_exact(self.conn, n)
        rmagic, client, service, sequence, follow = struct.unpack(">IIIII", payload[:20])
        if rmagic != REQUEST_MAGIC or client != 0 or follow != len(payload) - 20:
            self.fault("request header %r" % payload[:20])
        return service, sequence, payload[20:]

    def login(self, seq, body):
        handle, cls = struct.unpack(">II", body[:8])
        login = body[8:]
        ok = len(body) == 745 and handle == 0 and login[0] == 0
        ok = ok and text(login[1:81]) == b"control" and text(login[161:241]) == b"Zephyr"
        ok = ok and text(login[241:321]) == b"0" and text(login[321:401]) == b"V0.0"
        ok = ok and login[481:737] == bytes(256)
        name = text(login[81:161])
        if not ok:
            self.fault("login block")
            self.send(response(0, seq, struct.pack(">I", 4242)))
            return
        if name == b"refused":
            self.send(response(0, seq, struct.pack(">I", 5)))
            return
        self.silent = name == b"silent"
        # The Ethernet text fills its field with no terminator: the client must end it itself.
        self.send(response(1, seq, struct.pack(">II", 0, 7) + b"00.11.22.33.44.55ABC"))
        sys.stdout.write("login class=%d name=%s credential=%s\n" % (cls, name.decode(), text(login[401:481]).decode()))
        sys.stdout.flush()

    def read_param(self, seq, body):
        handle, method, channel, step, parm = struct.unpack(">IIIII", body)
        if handle != 7:
            self.fault("ReadParam handle %d" % handle)
        value = lambda s, r, i: response(200, s, struct.pack(">Idi", 0, r, i))
        if parm == 100:
            if (method, channel, step) != (1, 2, 0) or len(body) != 20:
                self.fault("ReadParam bytes %r" % body)
                self.send(response(200, seq, struct.pack(">Idi", 4242, 0, 0)))
                return True
            self.send(value(seq, 2.5, 3))
        elif parm == 901:
            self.send(value(seq - 1, 9.75, 9) + value(seq, 1.5, 1))
        elif parm == 902:
            self.send(value(seq + 1, 4.5, 4))
        elif parm == 903:
            self.send(response(200, seq, struct.pack(">Id", 0, 8.5)))
        elif parm == 904:
            pass
        elif parm == 905:
            self.send(b"garbage that is no frame at all")
        elif parm == 906:
            self.send(struct.pack(">IIIII", FRAME_MAGIC, 1, 0, 0, 1000000))
        elif parm == 907:
            self.send(value(seq, 6.5, 6)[:30])
            return False
        elif parm == 908:
            self.send(response(0, seq, struct.pack(">I", 1003)))
        elif parm == 909:
            self.send(value(seq, 7.5, 7) + value(seq, 7.5, 7))
        else:
            self.send(value(seq, parm + 0.25, parm))
        return True

    def read_object(self, seq, body):
        if len(body) != 8:
            self.fault("ReadObject size %d" % len(body))
        handle, parm = struct.unpack("<II", body)
        if handle != 7:
            self.fault("ReadObject handle bytes %r" % body)
        if parm == 98:
            self.send(response(250, seq, struct.pack(">I", 0) + struct.pack("<II", 10, 500) + b"SiteInfoTag"))
        else:
            name = b"NoSuchType"
            self.send(response(250, seq, struct.pack(">I", 0) + struct.pack("<II", len(name), 4) + name + b"\1\2\3\4"))

    def scripted_list(self, service, seq, body):
        handle, items = struct.unpack(">II", body[:8])
        size = 16 if service == 400 else 28
        if len(body) != 8 + size * items:
            self.fault("list size %d for %d items" % (len(body), items))
        with SCRIPT["lock"]:
            k = SCRIPT["calls"]
            SCRIPT["calls"] += 1
        saved = b""
        answers = []
        for i in range(items):
            at = 8 + size * i
            method, channel, step, parm = struct.unpack(">IIII", body[at:at + 16])
            real, integer = struct.unpack(">di", body[at + 16:at + 28]) if service == 500 else (0.0, 0)
            saved += struct.pack("<IIIIdiI", channel, method, step, parm, real, integer, 0)
            answers.append(SCRIPT["values"].get((parm, channel, step), (0.0, 0, 0)))
        with open("%s/%d.%s" % (SCRIPT["log"], k, "R" if service == 400 else "W"), "wb") as f:
            f.write(saved)
        how = SCRIPT["lists"].get(str(k), {})
        if "status" in how:
            self.send(response(service, seq, struct.pack(">II", how["status"], 0)))
            return
        if how.get("garbage"):
            self.send(b"garbage that is no frame at all")
            return
        if how.get("short"):
            answers = answers[:-1]
        failed = any(a[2] != 0 for a in answers)
        if service == 400:
            out = b"".join(struct.pack(">diI", *a) for a in answers)
        else:
            out = b"".join(struct.pack(">I", a[2]) for a in answers)
        self.send(response(service, seq, struct.pack(">II", 28 if failed else 0, len(answers)) + out))

    def param_list(self, service, seq, body):
        if SCRIPT is not None:
            self.scripted_list(service, seq, body)
            return
        handle, items = struct.unpack(">II", body[:8])
        size = 16 if service == 400 else 28
        if len(body) != 8 + size * items:
            self.fault("list size %d for %d items" % (len(body), items))
        records = [struct.unpack(">IIII", body[8 + size * i:8 + size * i + 16]) for i in range(items)]
        # Method first, then channel: the tests send method = 10 * channel + 1.
        for method, channel, _step, _parm in records:
            if method != 10 * channel + 1:
                self.fault("list record method %d channel %d" % (method, channel))
        answered = items
        if items > 0 and records[0][3] == 950:
            answered = items - 1
        if service == 400:
            out = b"".join(struct.pack(">diI", r[3] + 0.5, r[3], 0) for r in records[:answered])
        else:
            out = b"".join(struct.pack(">I", 0) for _ in records[:answered])
        self.send(response(service, seq, struct.pack(">II", 0, answered) + out))

    def serve(self):
        try:
            while True:
                service, seq, body = self.read_request()
                sys.stdout.write("request service=%d\n" % service)
                sys.stdout.flush()
                if service == 1:
                    self.login(seq, body)
                    continue
                if self.silent:
                    continue
                if service == 200:
                    if not self.read_param(seq, body):
                        break
                elif service == 250:
                    self.read_object(seq, body)
                elif service in (400, 500):
                    self.param_list(service, seq, body)
                else:
                    self.send(response(service, seq, struct.pack(">I", 0)))
        except (EOFError, ConnectionError, struct.error):
            pass
        finally:
            self.conn.close()


SCRIPT = None


def load_script(path):
    with open(path) as f:
        script = json.load(f)
    return {"log": script["log"], "lists": script.get("lists", {}), "calls": 0, "lock": threading.Lock(),
            "values": {(v[0], v[1], v[2]): (float(v[3]), int(v[4]), int(v[5])) for v in script.get("values", [])}}


def main():
    global SCRIPT
    if len(sys.argv) > 2:
        SCRIPT = load_script(sys.argv[2])
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", int(sys.argv[1])))
    listener.listen(16)
    print("ready", flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=Connection(conn).serve, daemon=True).start()


if __name__ == "__main__":
    main()
