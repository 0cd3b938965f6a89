#!/usr/bin/env python3
"""A scripted data-stream server written from the message tables alone (struct.pack, big-endian), the
peer of the client library's data-stream tests.

    ds_server.py PORT

Listens on 127.0.0.1:PORT, prints "ready", and serves until killed. It checks the bytes of every request
(connect: 765 bytes, the login texts, the credential "secret"; the others: 24 bytes carrying the handle it
gave) and behaves by the client name of the connect:
  "plain": answers everything with 0;   "points-N": after every start answer pushes N points;
  "refuse": connect refused with 1024;   "silent": connect answered, nothing after it;
  "stale": a late reply before the answers of connect and start;   "newer": connect and disconnect
  answered with a higher sequence number;   "late5": start answered only by five late replies;
  "short-connect" / "short-start": an answer shorter than its service's;
  "h-KIND": after the start answer, a hostile message of KIND, then one good point (sequence 777);
  "early-N": before the start answer, 50 points of an earlier collection (the previous request's number,
  first point 1000), then N points pushed as the analyser does once collecting (the start's number).
Point i of a push: channels i, -i, 1000 i, 0x7FFFFFFF - i; sequence (0xFFFFF0 + i) mod 2^24; valid
bits i mod 16. Every push ends with "pushed N" on standard output; wrong request bytes go to standard
error as "FAULT: ...". """
import os
import socket
import struct
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from isrv_server import FRAME_MAGIC, LOGIN_SIZE, recv_exact, text  # noqa: E402  (the transport's framing)

DS_MAGIC = 0xFEDCFEDC
CONN_DATASTREAM = 2
HANDLE = 0x00ABCDEF
CONNECT, DISCONNECT, DATA, START, STOP = 1, 10, 20, 100, 101


def frame(payload, bytes_to_follow=None):
    n = len(payload) if bytes_to_follow is None else bytes_to_follow
    return struct.pack(">IIIII", FRAME_MAGIC, CONN_DATASTREAM, 0, 0, n) + payload


def reply(service, sequence, body):
    return frame(struct.pack(">IIIII", 0, 0, service, sequence, len(body)) + body)


def status_reply(service, sequence, status):
    return reply(service, sequence, struct.pack(">I", status))


def connect_reply(sequence, status):
    return reply(CONNECT, sequence, struct.pack(">II", status, HANDLE) + bytes(20))


def point(i):
    valid = i % 16
    seq = (0xFFFFF0 + i) & 0xFFFFFF
    return struct.pack(">iiiiI", i, -i, 1000 * i, 0x7FFFFFFF - i, seq | (valid << 24))


def data_message(points, count=None, sequence=0, size=None):
    """A data message of `points` (list of 20-byte entries), NumValidEntries `count`, `size` body bytes."""
    count = len(points) if count is None else count
    body = struct.pack(">H", count) + b"".join(points)
    body = body.ljust(1002, b"\0")
    if size is not None:
        body = body[:size]
    return frame(struct.pack(">IIIII", 0, 0, DATA, sequence, 1002) + body)


class Session:
    def __init__(self, conn):
        self.conn = conn
        self.name = ""
        self.last_sequence = None

    def fault(self, what):
        sys.stderr.write("FAULT: %s\n" % what)
        sys.stderr.flush()

    def send(self, data):
        self.conn.sendall(data)

    def read_request(self):
        head = recv_exact(self.conn, 20)
        magic, _, _, _, length = struct.unpack(">IIIII", head)
        if magic != FRAME_MAGIC:
            self.fault("frame magic %x" % magic)
        payload = recv_exact(self.conn, length)
        if len(payload) < 20:
            self.fault("request of %d bytes" % len(payload))
            return None, None, payload
        magic, client, service, sequence, follow = struct.unpack(">IIIII", payload[:20])
        if magic != DS_MAGIC or client != 0:
            self.fault("request header magic %x client %d" % (magic, client))
        if follow != len(payload) - 20:
            self.fault("BytesToFollow %d for %d bytes" % (follow, len(payload) - 20))
        if self.last_sequence is not None and sequence != self.last_sequence + 1:
            self.fault("sequence %d after %d" % (sequence, self.last_sequence))
        self.last_sequence = sequence
        return service, sequence, payload

    def check_connect(self, sequence, payload):
        if len(payload) != 765:
            self.fault("connect of %d bytes" % len(payload))
            return
        handle, cls = struct.unpack(">II", payload[20:28])
        login = payload[28:28 + LOGIN_SIZE]
        fields = [(1, 80, b"datastream"), (81, 80, None), (161, 80, b"Zephyr"), (241, 80, b"0"),
                  (321, 80, b"V0.0"), (401, 80, b"secret"), (481, 256, b"")]
        if handle != 0 or cls != 0 or login[0] != 0:
            self.fault("connect handle %d class %d module %d" % (handle, cls, login[0]))
        for offset, size, want in fields:
            field = login[offset:offset + size]
            value = text(field)
            if want is not None and value != want:
                self.fault("login field at %d: %r" % (offset, value))
            if field[len(value):] != bytes(size - len(value)):
                self.fault("login field at %d not zero-filled" % offset)
        self.name = text(login[81:161]).decode()
        if self.name.startswith("first") and sequence != 1:
            self.fault("first connect with sequence %d" % sequence)

    def push(self, count, first=0, sequence=None):
        for at in range(first, first + count, 50):
            n = min(50, first + count - at)
            self.send(data_message([point(i) for i in range(at, at + n)],
                                   sequence=self.last_sequence if sequence is None else sequence))
        print("pushed %d" % count, flush=True)

    def hostile(self, kind, sequence):
        sentinel = data_message([struct.pack(">iiiiI", 7, 7, 7, 7, 777 | (0xF << 24))])
        fifty = [point(i) for i in range(50)]
        if kind == "garbage":
            self.send(b"\x13" * 300)
        elif kind == "truncated":
            self.send(data_message(fifty)[:100])
            self.conn.shutdown(socket.SHUT_WR)
        elif kind == "oversize":
            self.send(frame(bytes(20), 5000))
        elif kind == "tiny":
            self.send(frame(bytes(10)))
            self.send(sentinel)
        elif kind.startswith("nve"):
            self.send(data_message(fifty, count=int(kind[3:])))
            self.send(sentinel)
        elif kind == "short-entries":
            self.send(frame(data_message(fifty)[20:20 + 20 + 2 + 3 * 20 + 10]))
            self.send(sentinel)
        elif kind == "other-service":
            self.send(reply(77, sequence, struct.pack(">I", 9)))
            self.send(sentinel)
        elif kind == "higher-sequence":
            self.send(data_message(fifty, sequence=sequence + 100))
            self.send(sentinel)
        print("pushed hostile", flush=True)

    def serve(self):
        while True:
            service, sequence, payload = self.read_request()
            if service is None:
                continue
            name = self.name
            if service == CONNECT:
                self.check_connect(sequence, payload)
                name = self.name
                if name == "refuse":
                    self.send(connect_reply(sequence, 1024))
                    try:
                        if self.conn.recv(1) != b"":
                            self.fault("data after a refused connect")
                    except OSError:
                        pass
                    print("closed after refusal", flush=True)
                    return
                if name == "stale":
                    self.send(connect_reply(0, 1003))
                if name == "short-connect":
                    self.send(status_reply(CONNECT, sequence, 0))
                    continue
                self.send(connect_reply(sequence + 1 if name == "newer" else sequence, 0))
                continue
            if len(payload) != 24 or struct.unpack(">I", payload[20:24])[0] != HANDLE:
                self.fault("service %d request of %d bytes, handle %r" % (service, len(payload), payload[20:24]))
            if name == "silent":
                continue
            if service == START:
                if name == "stale":
                    self.send(status_reply(START, sequence - 1, 0))
                if name == "late5":
                    for _ in range(5):
                        self.send(status_reply(START, sequence - 1, 0))
                    continue
                if name == "short-start":
                    self.send(reply(START, sequence, b""))
                    continue
                if name == "hangup":
                    # The analyser gone right after the start: the connection closes unanswered.
                    self.send(status_reply(START, sequence, 0))
                    print("hung up", flush=True)
                    return
                if name.startswith("early-"):
                    self.push(50, first=1000, sequence=sequence - 1)
                    self.push(int(name[6:]))
                self.send(status_reply(START, sequence, 0))
                if name.startswith("points-"):
                    self.push(int(name[7:]))
                elif name.startswith("h-"):
                    self.hostile(name[2:], sequence)
            elif service == STOP:
                self.send(status_reply(STOP, sequence, 0))
            elif service == DISCONNECT:
                self.send(status_reply(DISCONNECT, sequence + 1 if name == "newer" else sequence, 0))
            else:
                self.fault("unknown service %d" % service)


def handle(conn):
    try:
        Session(conn).serve()
    except (EOFError, ConnectionError, OSError):
        pass
    finally:
        conn.close()


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", int(sys.argv[1])))
    listener.listen(8)
    print("ready", flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=handle, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
