#!/usr/bin/env python3
"""The parameter lists that the configuration and status transfers must send, typed from their tables,
compared with the lists a test saved as they reached the client library.

    config_status_requests.py CASE-JSON KIND:FILE ...
    config_status_requests.py --cases FILE

CASE-JSON names the operation and the configuration it runs on; each KIND:FILE is one list call in
order, KIND R (ReadParamList) or W (WriteParamList), FILE the raw records: 32 bytes each, little-endian,
Channel, Method, Step, ParmID (unsigned 32-bit), realvalue (double), intvalue (signed 32-bit),
ServiceStatus. Prints "ok", or every difference and exits 1. Written lists are compared with their
integer values; read lists by their addresses only."""
import json
import struct
import sys

RECORD = "<IIIIdiI"

# Firmware minima of the feature gates (x 10^7, as the checks compare them).
GATES = {"modbus": 20000100, "com4": 33027950, "usb": 33329938, "field_case": 40030405}


def gate(fw, name):
    return round(fw * 1e7) >= GATES[name]


def item(parm, channel=0, step=0, value=None):
    return (channel, 0, step, parm) if value is None else (channel, 0, step, parm, value)


def upload(c):
    fw, installed = c["firmware"], c["installed"]
    lists = [("R", [item(p) for p in (502, 503, 504, 505)])]
    l2 = []
    for n in installed:
        numbers = [219, 200, 879, 878, 701, 201] + (list(range(829, 869)) if c["names"] else []) + [870, 875]
        l2 += [item(p, n) for p in numbers]
    lists.append(("R", l2))
    l3 = [item(p) for p in (9, 602, 2, 3, 500, 501)]
    l3 += [item(505 + n) for n in installed]
    for n in installed:
        l3 += [item(p, n) for p in (826, 715, 827, 828)]
    l3.append(item(601))
    lists.append(("R", l3))
    l4 = [item(900, 0, 0 if c["wired"] else 1), item(901), item(902)]
    l4 += [item(p) for p in range(903, 943)]
    l4.append(item(59))
    if fw >= 1.22:
        l4.append(item(943))
    if fw >= 2.2:
        l4 += [item(p, 0, k) for p in (533, 534) for k in range(20)]
    lists.append(("R", l4))
    if fw >= 1.22:
        l5 = [item(p) for p in (38, 525, 10001, 521, 524, 11001, 8009, 8010, 8000)]
        if gate(fw, "modbus"):
            l5 += [item(p) for p in (8020, 8021, 8022)]
        if gate(fw, "com4"):
            l5 += [item(8500), item(8501)]
        if gate(fw, "usb"):
            l5.append(item(690))
        if gate(fw, "field_case"):
            l5.append(item(10101))
        l5 += [item(p) for p in (45, 85, 48, 42, 2046, 2047, 2048, 2049, 2050)]
        lists.append(("R", l5))
    boards = c["boards"]
    if 1 <= boards <= 8:
        lists.append(("R", [item(p, n) for n in range(1, boards + 1) for p in (43, 44)]))
    return lists


def bool_int(b):
    return 1 if b else 0


def download_user(c):
    flush = c["flush_cycles"]
    l = [item(9, value=bool_int(c["continuous_flow"])), item(2, value=bool_int(flush != 0))]
    if flush != 0:
        l.append(item(3, value=flush))
    if c["firmware"] >= 1.22:
        l.append(item(943, value=c["protocol"]))
    for ch in c["channels"]:
        if not ch["installed"]:
            continue
        n = ch["n"]
        l.append(item(200, n, value=bool_int(ch["disabled"])))
        l.append(item(219, n, value=bool_int(c["peak_simulation"])))
        if not ch["disabled"]:
            l.append(item(201, n, value=ch["carrier"]))
    return [("W", l)]


def download_automation(c):
    fw, a = c["firmware"], c
    l = [item(525, value=1 if a["sampler"] > 0 and not a["external_stream"] else 0), item(38, value=a["sampler"]),
         item(524, value=a["max_streams"]), item(10001, value=a["selector_port"]), item(11001, value=a["lcd_port"])]
    if gate(fw, "field_case"):
        l.append(item(10101, value=a["field_case_port"]))
    l += [item(8009, value=a["modbus_port"]), item(8010, value=a["modbus_redundant"]),
          item(8000, value=a["baudrate"])]
    if gate(fw, "modbus"):
        l += [item(8020, value=a["databits"]), item(8021, value=a["stopbits"]), item(8022, value=a["parity"])]
    if gate(fw, "com4"):
        l += [item(8500, value=a["com3"]), item(8501, value=a["com4"])]
    l.append(item(521, value=bool_int(a["external_ready"])))
    for p, key in ((2046, "alarms"), (2047, "timed"), (2048, "inputs"), (2049, "outputs"), (2050, "analog")):
        l.append(item(p, value=a[key]))
    second = [item(2000, value=a["inputs"])]
    if a["first_write_ok"]:
        s = a["first_input"]
        for j in range(1, 17):
            if j > a["inputs"]:
                break
            second.append(item(2054, j, value=s if 0 <= s <= 64 else 0))
            s += 1
    return [("W", l), ("W", second)]


def status(c):
    l = [item(102), item(132), item(161)]
    if c["heated"]:
        l += [item(100), item(101)]
    for ch in c["channels"]:
        if not ch["installed"]:
            continue
        n = ch["n"]
        l += [item(300, n), item(301, n)]
        if ch["injector"]:
            l += [item(302, n), item(303, n)]
        l += [item(304, n), item(305, n), item(307, n)]
    return [("R", l)]


def status_advanced(c):
    l = [item(p) for p in (103, 104, 105, 106, 131, 126, 127, 130)]
    l += [item(2209, k) for k in range(1, 7)]
    l.append(item(96))
    for ch in c["channels"]:
        if ch["installed"]:
            l += [item(p, ch["n"]) for p in (308, 313, 314, 312, 309, 310)]
    return [("R", l)]


def status_setpoints(c):
    l = [item(1)] if c["heated"] else []
    for ch in c["channels"]:
        if not ch["installed"]:
            continue
        n = ch["n"]
        l.append(item(202, n))
        if ch["injector"]:
            l.append(item(203, n))
        if ch["egc"]:
            l.append(item(209, n))
        l.append(item(215, n))
    return [("R", l)] if l else []


def usb(c):
    lists = [("R", [item(690), item(13000), item(13001)])]
    if c["actual"] > 0:
        for e in range(min(15, c["maximum"])):
            lists.append(("R", [item(13002, e, k) for k in range(20)] + [item(13003, e)]))
    return lists


OPERATIONS = {"upload": upload, "download_user": download_user, "download_automation": download_automation,
              "status": status, "status_advanced": status_advanced, "status_setpoints": status_setpoints,
              "usb": usb}


def decode(kind, path):
    data = open(path, "rb").read()
    if len(data) % 32:
        sys.exit("bad length %s %d" % (path, len(data)))
    out = []
    for i in range(len(data) // 32):
        ch, method, step, parm, _real, integer, _status = struct.unpack_from(RECORD, data, 32 * i)
        out.append((ch, method, step, parm, integer) if kind == "W" else (ch, method, step, parm))
    return kind, out


def check(case, calls):
    want = OPERATIONS[case["op"]](case)
    got = [decode(*arg.split(":", 1)) for arg in calls]
    wrong = []
    if len(got) != len(want):
        wrong.append("%d calls, expected %d" % (len(got), len(want)))
    for k, (g, w) in enumerate(zip(got, want)):
        if g[0] != w[0]:
            wrong.append("call %d is %s, expected %s" % (k, g[0], w[0]))
        if g[1] != w[1]:
            wrong.append("call %d: %d items, expected %d" % (k, len(g[1]), len(w[1])))
            for i, (a, b) in enumerate(zip(g[1], w[1])):
                if a != b:
                    wrong.append("  first difference at %d: %r, expected %r" % (i, a, b))
                    break
    return wrong


def main():
    """Either one case (CASE-JSON KIND:FILE ...) or --cases FILE: a case per line, its label, the JSON and
    its calls separated by tabs; prints the differences of each case under its label, then "checked N"."""
    if sys.argv[1] == "--cases":
        lines = [l.rstrip("\n").split("\t") for l in open(sys.argv[2]) if l.strip()]
        failed = False
        for fields in lines:
            wrong = check(json.loads(fields[1]), fields[2:])
            for w in wrong:
                print("%s: %s" % (fields[0], w))
            failed = failed or bool(wrong)
        print("checked %d" % len(lines))
        sys.exit(1 if failed else 0)
    wrong = check(json.loads(sys.argv[1]), sys.argv[2:])
    print("\n".join(wrong) if wrong else "ok")
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
