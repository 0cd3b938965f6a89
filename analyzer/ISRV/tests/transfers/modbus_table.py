#!/usr/bin/env python3
"""The Modbus settings and conversion table as the PC moves them: the download writes the seven settings
as one list, clears the analyser's table (command 8001) and writes each line in use through 8004 (Method 0
appends a line for its corrected address and finds it back, Methods 2 and 3 set its parameter and packed
type word), in ascending corrected address; the PC then sends 8004 and 13. The upload reads the settings
and 8012 as one list, then each line's address, parameter and type word (Methods 1-3, Step = line).
A download with no line in use leaves the table empty. Every firmware gate is open."""
import transfer as t

# (register type, register, Modbus data type, parameter, parameter data type, location, peak), in the
# order of the PC's table; a download sorts them by corrected address.
LINES = [
    (2, 2, 1, 102, 0, 0, 0),     # holding register 2: instrument state, Int16
    (0, 5, 0, 16, 2, 0, 0),      # coil 5: start automation
    (3, 1, 3, 300, 1, 1, 0),     # input register 1: column temperature of channel 1, Float
    (2, 10, 3, 1203, 1, 2, -1),  # holding register 10: type word -64975
]
OFFSET = {0: 0, 1: 10000, 2: 40000, 3: 30000}
SETTINGS = [(8001, 17), (8002, 1), (8003, 1), (8011, 0), (2305, 60), (8023, 1), (8024, -1)]
READER_SETTINGS = [(8001, 18), (8002, 0), (8003, 0), (8011, 1), (2305, 30), (8023, 0), (8024, 1)]


def corrected(line):
    return OFFSET.get(line[0], 0) + line[1]


def type_word(line):
    _, _, mb_type, _, p_type, chan, peak = line
    word = p_type + 16 * mb_type + 256 * chan + 65536 * peak
    return (word + 2 ** 31) % 2 ** 32 - 2 ** 31


def settings_list(s, values):
    b = s.buffer
    b.clear()
    for number, value in values:
        b.add(number, integer=value)
    return s.write_list("Download Modbus Table")


def download(s, values, lines):
    settings_list(s, values)
    s.expect_command(8001)
    for line in sorted(lines, key=corrected):
        k = corrected(line)
        if s.write_param("append a line for %d" % k, 8004, 0, method=0, step=k) != 0:
            continue
        status, _, row = s.read(8004, step=k, method=0)
        t.check(status == 0 and row >= 1, "line of address %d: status %d, row %r" % (k, status, row))
        if s.write_param("parameter of line %d" % row, 8004, line[3], method=2, step=row) != 0:
            continue
        s.write_param("type word of line %d" % row, 8004, type_word(line), method=3, step=row)
    s.expect_command(8004)
    s.expect_command(13)


def upload(s):
    b = s.buffer
    b.clear()
    for number, _ in SETTINGS:
        b.add(number)
    b.add(8012)
    items = s.read_list("Upload Modbus Table")
    got = {"settings": [(r.number, r.integer) for r in items[:-1]], "lines": []}
    count = items[-1].integer if 0 <= items[-1].integer <= 1000 else 0
    for n in range(1, count + 1):
        b.clear()
        for method in (1, 2, 3):
            b.add(8004, step=n, method=method)
        address, parameter, word = [r.integer for r in s.read_list("Upload Modbus Table, line %d" % n)]
        peak = (word >> 16) & 0xFFFF
        got["lines"].append((address, parameter, word & 0xF, (word >> 4) & 0xF, (word >> 8) & 0xF,
                             peak - 0x10000 if peak >= 0x8000 else peak))
    return got


def expect(got, settings, lines):
    want = [(corrected(x), x[3], x[4], x[2], x[5], x[6]) for x in sorted(lines, key=corrected)]
    t.check(got["settings"] == settings, "settings %r, sent %r" % (got["settings"], settings))
    t.check(got["lines"] == want, "lines %r, sent %r" % (got["lines"], want))


def replay():
    s = t.Session()
    if not t.READER:
        s.step("a download with no line in use clears the table", lambda: download(s, SETTINGS, []))
        s.step("the empty table reads back", lambda: expect(upload(s), SETTINGS, []))
    # A reader runs after the controller: it finds, and leaves, what the controller's run wrote last.
    s.step("download of four lines, then 8004 and 13", lambda: download(s, READER_SETTINGS if t.READER else SETTINGS, LINES))
    s.step("the upload gives the settings and the lines in address order", lambda: expect(upload(s), SETTINGS, LINES))
    s.done()


if __name__ == "__main__":
    t.main(replay)
