#!/usr/bin/env python3
"""A scripted peripheral-device server written from the message tables alone, the peer of the client
library's tests. It prints one line per connection and per request it received.

    pdev_server.py PORT MODE

MODE "plain" answers every request; "stale" sends a response with an older sequence number before
each answer; "busy" answers every establish with 1024. Write-line answers 655376 for a count above
16; read-line hands out "XYZ" followed by garbage up to the 16 bytes."""
import socket
import struct
import sys
import threading

FRAME_MAGIC = 0x87654321
BODY = {1: 28, 10: 4, 20: 4, 30: 8, 40: 24, 50: 4}


def recv_exact(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def respond(conn, service, seq, status, extra=b""):
    body = struct.pack(">I", status) + extra
    body = body.ljust(BODY.get(service, 4), b"\0")
    msg = struct.pack(">IIIII", 0, 0, service, seq, len(body)) + body
    conn.sendall(struct.pack(">IIIII", FRAME_MAGIC, 3, 0, 0, len(msg)) + msg)


def serve(conn, number, mode):
    print("connection %d" % number, flush=True)
    try:
        while True:
            _, ctype, _, _, n = struct.unpack(">IIIII", recv_exact(conn, 20))
            msg = recv_exact(conn, n)
            magic, client, service, seq, follow = struct.unpack(">IIIII", msg[:20])
            body = msg[20:]
            ok = magic == 0xFEDCFEDC and client == 0 and ctype == 3 and follow == len(body)
            print("request %d service %d seq %d size %d %s" % (number, service, seq, len(msg), "ok" if ok else "BAD"),
                  flush=True)
            if mode == "stale":
                respond(conn, service, seq - 1, 0)
            if service == 1:
                login = body[8:]
                print("login service=%s name=%s module=%s" % (login[1:81].split(b"\0")[0].decode(),
                      login[81:161].split(b"\0")[0].decode(), login[161:241].split(b"\0")[0].decode()), flush=True)
                if mode == "busy":
                    respond(conn, 1, seq, 1024)
                else:
                    respond(conn, 1, seq, 0, struct.pack(">I", 0x4400 + number) + b"E" * 20)  # no NUL in the text
            elif service == 20:
                handle = struct.unpack(">I", body[:4])[0]
                port, baud = struct.unpack("<II", body[4:12])
                print("configure handle=%x port=%d baud=%d term=%d" % (handle, port, baud, body[12]), flush=True)
                respond(conn, 20, seq, 0)
            elif service == 30:
                handle, port = struct.unpack(">II", body[:8])
                count = struct.unpack(">I", body[24:28])[0]
                print("write port=%d line=%s count=%d" % (port, body[8:24].hex(), count), flush=True)
                respond(conn, 30, seq, 0xA0010 if count > 16 or count == 0 else 0,
                        struct.pack(">I", 0 if count > 16 else count))
            elif service == 40:
                respond(conn, 40, seq, 0, b"XYZ\0" + b"\xff" * 12 + struct.pack(">I", 3))
            else:
                respond(conn, service, seq, 0)
    except (EOFError, OSError):
        print("closed %d" % number, flush=True)


def main():
    port, mode = int(sys.argv[1]), sys.argv[2]
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", port))
    srv.listen(16)
    print("listening", flush=True)
    number = 0
    while True:
        conn, _ = srv.accept()
        number += 1
        threading.Thread(target=serve, args=(conn, number, mode), daemon=True).start()


if __name__ == "__main__":
    main()
