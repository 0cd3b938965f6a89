#!/usr/bin/env python3
"""The integrator transfers' tables, typed from the description of the transfers (not from the code).

    pekr_tables.py events CODE:INTEGER:REAL ...
        one line per argument: "N KIND INTEGER REAL", KIND i (integer value) or r (real value),
        the event number and the values as the PC keeps them.
    pekr_tables.py results SCENARIO.json LIST_FILE ...
        the saved lists of one integration-results upload (32-byte records, little-endian: Channel,
        Method, Step, ParmID, realvalue, intvalue, ServiceStatus) against the lists the scenario
        asks for; prints "ok" or the first difference.

    pekr_tables.py program0 CLIENT_DIR PORT CHANNEL N ...
        logs in to the analyser's parameter service (isrv_client.py from CLIENT_DIR) as a reader and
        reads program 0 of the channel: its size and each entry's integrator code (1156); "ok" when
        they are the codes of the PC's event numbers N in order.
    pekr_tables.py entries CLIENT_DIR PORT CHANNEL NAME:POINTS:FIRST_AREA ...
        the same login; "ok" when programs 1 and 2 of the channel hold one entry per argument and entry k
        carries the k-th name (1176-1195, one code per character), POINTS points (1257) and, when it
        has points, FIRST_AREA as the area of point 1 (1385, Method 1).
    pekr_tables.py peaks CLIENT_DIR PORT CHANNEL
        the same login; prints the channel's peak count (1202) and, per peak, "i area height seconds"
        (1203, 1204, and 1219 turned from minutes into seconds).

A scenario: {"gate": bool, "channels": [{"n": 1, "peaks": [[identified, row], ...],
"baselines": B, "windows": W}, ...]} with the used channels in order."""
import json
import struct
import sys

# code: (N or (on N, off N), kind) -- kind r: real value, i: integer value, none: no value,
# s: a switch (its value the on/off state; the PC keeps it only for negative peaks).
EVENTS = {
    0: (1, 'r'), 5: (2, 'r'), 1: (3, 'none'), 2: (4, 'none'), 101: (5, 'none'), 1000: ((6, 7), 's'),
    6: (8, 'r'), 402: (9, 'i'), 401: (10, 'r'), 404: (11, 'i'), 403: (12, 'i'), 10: ((13, 14), 's'),
    201: (15, 'none'), 202: (16, 'none'), 203: (17, 'none'), 104: ((18, 19), 's'), 501: ((20, 21), 's'),
    350: ((22, 23), 's'), 301: ((24, 25), 's'), 306: ((26, 27), 's'), 302: ((28, 29), 's'),
    307: ((30, 31), 's'), 303: ((32, 33), 's'), 304: ((34, 35), 's'), 351: (36, 'none'), 352: (37, 'none'),
    7: (38, 'i'), 320: ((39, 40), 's'), 321: ((41, 42), 's'), 322: ((43, 44), 's'), 323: ((45, 46), 's'),
    324: ((47, 48), 's'), 325: ((49, 50), 's'), 8: (51, 'r'),
}


def event(code, integer, real):
    if code not in EVENTS:
        return 0, 'i', integer, real
    n, kind = EVENTS[code]
    if kind == 's':
        number = n[0] if integer == 1 else n[1]
        return number, 'i', integer if code == 104 else 0, real
    if kind == 'none':
        return n, 'i', 0, real
    if kind == 'r':
        return n, 'r', integer, real * 60 if code == 0 else real
    return n, 'i', integer, real


RECORD = '<IIIIdiI'


def read_lists(paths):
    lists = []
    for path in paths:
        data = open(path, 'rb').read()
        lists.append([struct.unpack_from(RECORD, data, 32 * i)[:4] for i in range(len(data) // 32)])
    return lists


def expected(scenario):
    """Lists of (Channel, Method, Step, ParmID)."""
    gate = scenario['gate']
    chans = scenario['channels']
    out = [[(0, 0, 0, 1101)] + [(c['n'], 0, 0, p) for c in chans for p in (1202, 1214, 1215, 1249, 1335)]]
    # Pass 2: two items per peak, at most 99 peaks to a list (a list of 200 items is refused).
    for c in chans:
        peaks = len(c['peaks'])
        for start in range(1, peaks + 1, 99):
            out.append([(c['n'], 0, i, p) for i in range(start, min(peaks, start + 98) + 1) for p in (1209, 1218)])
    for c in chans:
        n = c['n']
        for i, (identified, row) in enumerate(c['peaks'], 1):
            lst = [(n, 0, i, p) for p in (1203, 1204, 1219, 1207, 1208, 1161, 1163, 1205, 1206)]
            if identified:
                lst += [(n, 0, row, p) for p in range(1176, 1196)]
            lst += [(n, 0, i, p) for p in (1211, 1318, 1324, 1379)]
            if gate and identified:
                lst.append((n, 0, row, 1402))
            lst += [(n, 0, i, p) for p in (1330, 1332, 1333, 1334)]
            if c['baselines'] >= i:
                lst += [(n, 0, i, p) for p in (1250, 1251, 1252, 1253, 1254, 1255, 1256)]
            out.append(lst)
    for c in chans:
        if c['windows'] > 0:
            out.append([(c['n'], 0, i, p) for i in range(1, c['windows'] + 1) for p in (1336, 1337)])
    return out


def code_of(number):
    for code, (n, kind) in EVENTS.items():
        if n == number or (kind == 's' and number in n):
            return code
    return None


def client(directory, port):
    sys.path.insert(0, directory)
    import isrv_client
    isrv_client.PORT = port
    return isrv_client.logged_in_when_up()


def program0(directory, port, channel, numbers):
    c = client(directory, port)
    _, status, body, _ = c.call(225, struct.pack('>IIII', c.handle, 0, channel, 0))
    if status != 0:
        return 'ReadProgramInfo status %d' % status
    used, _maximum = struct.unpack('>II', body[4:12])
    if used != len(numbers):
        return 'program 0 holds %d entries, expected %d' % (used, len(numbers))
    for e, n in enumerate(numbers, 1):
        status, _real, code = c.read_param(1156, channel=channel, step=e)
        if status != 0 or code != code_of(n):
            return 'entry %d: status %d code %s, expected %s (event %d)' % (e, status, code, code_of(n), n)
    return 'ok'


def entries(directory, port, channel, rows):
    c = client(directory, port)
    for program in (1, 2):
        _, status, body, _ = c.call(225, struct.pack('>IIII', c.handle, 0, channel, program))
        if status != 0:
            return 'ReadProgramInfo %d status %d' % (program, status)
        used, _maximum = struct.unpack('>II', body[4:12])
        if used != len(rows):
            return 'program %d holds %d entries, expected %d' % (program, used, len(rows))
    for k, (name, points, area) in enumerate(rows, 1):
        codes = [c.read_param(1176 + j, channel=channel, step=k)[2] for j in range(20)]
        got = ''.join(map(chr, codes[:codes.index(0)] if 0 in codes else codes))
        if got != name:
            return 'entry %d: name %r, expected %r' % (k, got, name)
        count = c.read_param(1257, channel=channel, step=k)[2]
        if count != points:
            return 'entry %d: %d points, expected %d' % (k, count, points)
        if points > 0:
            first = c.read_param(1385, method=1, channel=channel, step=k)[1]
            if first != area:
                return 'entry %d: first area %r, expected %r' % (k, first, area)
    return 'ok'


def peaks(directory, port, channel):
    c = client(directory, port)
    _, _, count = c.read_param(1202, channel=channel)
    print(count)
    for i in range(1, count + 1):
        area = c.read_param(1203, channel=channel, step=i)[1]
        height = c.read_param(1204, channel=channel, step=i)[1]
        minutes = c.read_param(1219, channel=channel, step=i)[1]
        print(i, repr(area), repr(height), repr(minutes * 60))


def main():
    if sys.argv[1] == 'program0':
        print(program0(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), [int(n) for n in sys.argv[5:]]))
        return 0
    if sys.argv[1] == 'entries':
        rows = [(a.split(':')[0], int(a.split(':')[1]), float(a.split(':')[2])) for a in sys.argv[5:]]
        print(entries(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), rows))
        return 0
    if sys.argv[1] == 'peaks':
        peaks(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
        return 0
    if sys.argv[1] == 'events':
        for arg in sys.argv[2:]:
            code, integer, real = arg.split(':')
            n, kind, i, r = event(int(code), int(integer), float(real))
            print(n, kind, i, repr(float(r)))
        return 0
    scenario = json.load(open(sys.argv[2]))
    got = read_lists(sys.argv[3:])
    want = expected(scenario)
    if len(got) != len(want):
        print('lists: %d, expected %d' % (len(got), len(want)))
    for k, (g, w) in enumerate(zip(got, want)):
        if g != w:
            for j in range(max(len(g), len(w))):
                a = g[j] if j < len(g) else None
                b = w[j] if j < len(w) else None
                if a != b:
                    print('list %d item %d: %s, expected %s' % (k, j, a, b))
                    return 1
    if len(got) != len(want):
        return 1
    print('ok')
    return 0


if __name__ == '__main__':
    sys.exit(main())
