#!/usr/bin/env python3
"""Independent reader of the results archive's files, written from the file formats alone.

Usage: frx_reader.py --conversion OLD NEW [OLD NEW...]    checks each converted file against its source.
Usage: frx_reader.py --averages FOLDER HH:MM "YYYY-MM-DD HH:MM:SS"    recomputes every running and
closed average period of FOLDER from its ANALYSIS.DAT alone (contract time, time of the set-up) and
compares HOURST/DAYST/MONTHST<s>.DAT and LASTHDM.DAT with it byte for byte.
Usage: frx_reader.py FILE...    prints each file as frxdump does ("name value" lines, each
record's CRC verdict); a file it cannot decode gives one line on stderr and status 1.
The module is also used by the crash harness (read_file, crc16, chromatogram_complete).
"""
import functools
import math
import os
import struct
import sys

HEADER_LENGTH = 1024
HEADER_VERSION = 4003
CHROM_HEADER = 432
CHROM_TYPE = 0x7FFF0008

# name base, numbers, header ('none', 'checked', 'blank'), record length (0: chromatogram),
# ring size, dated, CRC at the end
FILES = [
    ("ANALYSIS", None, "checked", 478, 16800, True, True),
    ("ALARMLST", None, "none", 26, 1000, True, True),
    ("ALARMCHR", None, "none", 21, 5, True, True),
    ("HOURST", (1, 4), "checked", 917, 840, True, True),
    ("DAYST", (1, 4), "checked", 917, 35, True, True),
    ("MONTHST", (1, 4), "checked", 917, 12, True, True),
    ("LASTHDM", None, "blank", 2759, 4, True, False),
    ("CALIBR", (1, 2), "none", 550, 105, True, True),
    ("PARAMCHN", None, "none", 78, 400, True, True),
    ("POWERON", None, "none", 9, 10, True, True),
    ("CONFDATA", None, "none", 3760, 1, False, False),
    ("DISTASKS", None, "none", 2, 1, False, False),
    ("CHROM", None, "none", 0, 1, False, False),
    ("CHROMST", (1, 4), "none", 0, 1, False, False),
    ("CHROMCL", (1, 2), "none", 0, 1, False, False),
    ("CHROMAL", (1, 5), "none", 0, 1, False, False),
]


class Kind:
    def __init__(self, row):
        (self.base, self.numbers, self.header, self.length, self.slots, self.dated, self.crc) = row

    @property
    def header_length(self):
        return 0 if self.header == "none" else HEADER_LENGTH


class BadFile(Exception):
    pass


def kind_of(name):
    if not name.endswith(".DAT"):
        return None
    stem = name[:-4]
    for row in FILES:
        base, numbers = row[0], row[1]
        if not stem.startswith(base):
            continue
        rest = stem[len(base):]
        if numbers is None:
            if rest == "":
                return Kind(row)
        elif len(rest) == 1 and rest.isdigit() and numbers[0] <= int(rest) <= numbers[1]:
            return Kind(row)
    return None


def _crc_table():
    table = []
    for byte in range(256):
        crc = byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
        table.append(crc)
    return table


_TABLE = _crc_table()


@functools.lru_cache(maxsize=None)
def crc16(data):
    """CRC-16/MODBUS: reflected 0xA001, start 0xFFFF, no final XOR. data: bytes."""
    crc = 0xFFFF
    for byte in data:
        crc = (crc >> 8) ^ _TABLE[(crc ^ byte) & 0xFF]
    return crc


def date_text(raw):
    year, month, day, hour, minute, second = struct.unpack("<HBBBBB", raw[:7])
    return "%04d-%02d-%02d %02d:%02d:%02d" % (year, month, day, hour, minute, second)


class Record:
    def __init__(self, slot, raw, kind):
        self.slot = slot
        self.raw = raw
        self.date = date_text(raw) if kind.dated else None
        if kind.crc:
            self.stored_crc = struct.unpack("<H", raw[-2:])[0]
            self.crc_ok = crc16(bytes(raw[:-2])) == self.stored_crc
        else:
            self.stored_crc = None
            self.crc_ok = None


class FileDump:
    """One decoded file: lines (name, value) in frxdump's order, plus records for checks."""

    def __init__(self, name):
        self.name = name
        self.lines = []
        self.records = []
        self.cut = 0
        self.header = None

    def add(self, name, value):
        self.lines.append((name, str(value)))


def chromatogram_complete(data):
    """True when data is one whole chromatogram file (type and size as its header says)."""
    if len(data) < CHROM_HEADER or struct.unpack_from("<I", data, 0)[0] != CHROM_TYPE:
        return False
    points = struct.unpack_from("<4i", data, 272)
    return min(points) >= 0 and len(data) == CHROM_HEADER + 4 * sum(points)


def _chromatogram(dump, data):
    if len(data) < CHROM_HEADER:
        raise BadFile("shorter than a chromatogram header (%d bytes)" % len(data))
    file_type, version = struct.unpack_from("<Ii", data, 0)
    if file_type != CHROM_TYPE:
        raise BadFile("not a chromatogram file (type %d)" % file_type)
    points = struct.unpack_from("<4i", data, 272)
    rates = struct.unpack_from("<4i", data, 288)
    for channel, n in enumerate(points):
        if n < 0:
            raise BadFile("negative sample count of channel %d" % (channel + 1))
    expected = CHROM_HEADER + 4 * sum(points)
    if expected != len(data):
        raise BadFile("size %d bytes, the header asks for %d" % (len(data), expected))
    dump.add("chrom.version", version)
    text = ""
    for b in data[8:16]:
        if b == 0:
            break
        text += chr(b) if 0x20 <= b < 0x7F else "?"
    dump.add("chrom.date", text)
    for channel, n in enumerate(points):
        dump.add("chrom.points%d" % (channel + 1), n)
    for channel, n in enumerate(rates):
        dump.add("chrom.rate%d" % (channel + 1), n)
    run = data[304:304 + 21]
    dump.add("chrom.injection", "%d.%d.%d %d:%d:%d" % (run[3], run[4], run[5], run[0], run[1], run[2]))
    dump.add("chrom.run_type", run[6])
    dump.add("chrom.calib_level", run[7])
    dump.add("chrom.stream", run[8])
    error, temperature = struct.unpack_from("<ii", run, 9)
    dump.add("chrom.error", error)
    dump.add("chrom.cabinet_temperature", temperature)


def _text(raw):
    out = ""
    for b in raw:
        if b == 0:
            break
        out += chr(b) if 0x20 <= b < 0x7F else "?"
    return out


def _real(v):
    return "nan" if math.isnan(v) else "%.6g" % v


def _crc_text(block, crc_offset):
    stored = block[crc_offset] | block[crc_offset + 1] << 8
    return "ok" if crc16(block[:crc_offset]) == stored else "bad"


def _configuration_fields(dump, name, r):
    f32 = lambda at: _real(struct.unpack_from("<f", r, at)[0])
    i32 = lambda at: struct.unpack_from("<i", r, at)[0]
    dump.add(name + "site_name", _text(r[0:20]))
    dump.add(name + "customer_id", _text(r[20:40]))
    dump.add(name + "serial_number", i32(40))
    dump.add(name + "tag_number", _text(r[44:64]))
    dump.add(name + "software_version", _real(struct.unpack_from("<d", r, 64)[0]))
    dump.add(name + "contract", "%d:%d:%d" % (r[72], r[73], r[74]))
    dump.add(name + "components", r[75])
    dump.add(name + "calculation_method", r[76])
    dump.add(name + "base_conditions", "%s %s %s" % (f32(77), f32(81), f32(85)))
    dump.add(name + "units", "%d density %d streams %d" % (r[89], r[90], r[91]))
    dump.add(name + "crc.site", _crc_text(r[0:94], 92))
    dump.add(name + "sample_line", "%s %d %s" % (f32(94), i32(98), _crc_text(r[94:104], 8)))
    for ch in range(2):
        c = 104 + 19 * ch
        dump.add(name + "channel%d" % (ch + 1), "%s %s %d %d %d %s" % (
            f32(c), f32(c + 4), i32(c + 8), i32(c + 12), r[c + 16], _crc_text(r[c:c + 19], 17)))
    for n in range(16):
        s = 142 + 24 * n
        dump.add(name + "stream%d" % (n + 1), "%d %s %d %s" % (
            r[s], _text(r[s + 1:s + 21]), r[s + 21], _crc_text(r[s:s + 24], 22)))
    for i in range(19):
        c = 526 + 21 * i
        if r[c] != 0:
            dump.add(name + "component%d" % (i + 1), _text(r[c + 1:c + 21]))
    dump.add(name + "crc.components", _crc_text(r[526:927], 399))
    g = 927
    dump.add(name + "calibration", "%d %d %d" % (r[g], r[g + 1], r[g + 2]))
    for gas in range(2):
        s = g + 3 + 728 * gas
        dump.add(name + "gas%d" % (gas + 1), "%d %d %s %d:%d" % (
            r[s], r[s + 1], _text(r[s + 2:s + 22]), r[s + 22], r[s + 23]))
        for i in range(19):
            c = s + 25 + 37 * i
            if r[c] == 0:
                continue
            dump.add(name + "gas%d.component%d" % (gas + 1, i + 1),
                     " ".join([str(r[c])] + [f32(c + 1 + 4 * k) for k in range(9)]))
    dump.add(name + "crc.calibration", _crc_text(r[g:g + 1461], 1459))
    al = 2388
    for bit in range(64):
        dump.add(name + "label%d" % bit, _text(r[al + 2 + 20 * bit:al + 22 + 20 * bit]))
    dump.add(name + "crc.alarming", _crc_text(r[al:al + 1284], 1282))
    dump.add(name + "calibration_method", "%d %s" % (r[3678], _crc_text(r[3672:3760], 86)))


def _reals(raw, at, count):
    return " ".join(_real(v) for v in struct.unpack_from("<%df" % count, raw, at))


def _alarm_fields(dump, name, raw, at):
    dump.add(name + "alarms", " ".join("0x%04x" % v for v in struct.unpack_from("<4H", raw, at)))
    cls, loc, nr = struct.unpack_from("<bbH", raw, at + 8)
    dump.add(name + "instrument", "%d %d %d" % (cls, loc, nr))


def _analysis_fields(dump, name, raw):
    dump.add(name + "analysis_nr", struct.unpack_from("<I", raw, 7)[0])
    dump.add(name + "stream", raw[11])
    dump.add(name + "properties", _reals(raw, 12, 50))
    dump.add(name + "sums", _reals(raw, 212, 2))
    _alarm_fields(dump, name, raw, 220)
    for i in range(19):
        dump.add(name + "component%d" % (i + 1), _reals(raw, 232 + 12 * i, 3))
    dump.add(name + "iso2016", _reals(raw, 460, 4))


def _average_fields(dump, name, raw):
    dump.add(name + "min", _reals(raw, 7, 71))
    dump.add(name + "max", _reals(raw, 291, 71))
    dump.add(name + "average", _reals(raw, 575, 71))
    dump.add(name + "analyses", "%d %d" % struct.unpack_from("<II", raw, 859))
    dump.add(name + "iso2016", _reals(raw, 867, 12))


def _record_fields(dump, base, slot, raw):
    """The fields of the record kinds that have their own layout."""
    name = "record.%d." % slot
    if base == "ALARMLST":
        dump.add(name + "stream", _text(raw[7:11]))
        _alarm_fields(dump, name, raw, 12)
    elif base == "ANALYSIS":
        _analysis_fields(dump, name, raw)
    elif base in ("HOURST", "DAYST", "MONTHST"):
        _average_fields(dump, name, raw)
    elif base == "LASTHDM":
        dump.add(name + "stream", raw[7])
        for p, period in enumerate(("hour", "day", "month")):
            block = raw[8 + 917 * p:8 + 917 * (p + 1)]
            dump.add(name + period + ".start", date_text(block))
            dump.add(name + period + ".crc", _crc_text(block, 915))
            _average_fields(dump, name + period + ".", block)
    elif base == "CALIBR":
        dump.add(name + "analysis_nr", struct.unpack_from("<I", raw, 7)[0])
        dump.add(name + "cal_stream", raw[11])
        dump.add(name + "cal_alarms", "0x%08x" % struct.unpack_from("<I", raw, 12)[0])
        for i in range(19):
            dump.add(name + "component%d" % (i + 1), _reals(raw, 16 + 28 * i, 7))
    elif base == "PARAMCHN":
        dump.add(name + "stream", _text(raw[7:11]))
        dump.add(name + "label", _text(raw[11:36]))
        dump.add(name + "old", _text(raw[36:56]))
        dump.add(name + "new", _text(raw[56:76]))
    elif base == "ALARMCHR":
        dump.add(name + "copy", _text(raw[7:19]))
    elif base == "CONFDATA":
        _configuration_fields(dump, name, raw)
    elif base == "DISTASKS":
        dump.add(name + "disable_power_on", raw[0])
        dump.add(name + "disable_parameter_changes", raw[1])


def decode(name, data, fields=True):
    """Decodes a file's bytes; raises BadFile with the reason. Without fields only the headers, the
    records (with their CRC verdicts) and the cut are decoded: what the crash harness checks."""
    kind = kind_of(name)
    if kind is None:
        raise BadFile("not an archive file name")
    dump = FileDump(name)
    dump.add("file", name)
    dump.add("size", len(data))
    if kind.length == 0:
        _chromatogram(dump, data)
        return dump
    header = kind.header_length
    if kind.header == "checked":
        if not data:
            raise BadFile("empty file, header missing")
        if len(data) < HEADER_LENGTH:
            raise BadFile("shorter than its header (%d bytes)" % len(data))
        stored = struct.unpack_from("<H", data, 1022)[0]
        total = sum(data[:1022]) & 0xFFFF
        if total != stored:
            raise BadFile("header checksum 0x%04x does not match 0x%04x" % (stored, total))
        version, length = struct.unpack_from("<HH", data, 2)
        if length == 0:
            raise BadFile("header names record length 0")
        if version != HEADER_VERSION:
            raise BadFile("header version %d, expected %d" % (version, HEADER_VERSION))
        if length != kind.length:
            raise BadFile("header record length %d, expected %d" % (length, kind.length))
        dump.header = (version, length, stored)
        dump.add("header.version", version)
        dump.add("header.record_length", length)
        dump.add("header.checksum", "0x%04x" % stored)
    elif kind.header == "blank" and 0 < len(data) < HEADER_LENGTH:
        raise BadFile("shorter than its header (%d bytes)" % len(data))
    body = max(0, len(data) - header)
    whole = body // kind.length
    if whole > kind.slots:
        raise BadFile("%d records, more than the ring's %d" % (whole, kind.slots))
    dump.add("records", whole)
    for slot in range(1, whole + 1):
        start = header + (slot - 1) * kind.length
        rec = Record(slot, data[start:start + kind.length], kind)
        dump.records.append(rec)
        if rec.date is not None:
            dump.add("record.%d.date" % slot, rec.date)
        if rec.crc_ok is not None:
            dump.add("record.%d.crc" % slot, "0x%04x %s" % (rec.stored_crc, "ok" if rec.crc_ok else "bad"))
        if rec.date is None and rec.crc_ok is None:
            shown = rec.raw[:64].hex() + ("..." if kind.length > 64 else "")
            dump.add("record.%d.bytes" % slot, shown)
        if fields:
            _record_fields(dump, kind.base, slot, rec.raw)
    dump.cut = body % kind.length
    if dump.cut:
        dump.add("record.%d.cut" % (whole + 1), dump.cut)
    return dump


# Averages recomputed from ANALYSIS.DAT alone: the running records of every period and stream as
# the average task must have left them in HOURST/DAYST/MONTHST and LASTHDM.DAT.
AMM_LENGTH = 917
PERIODS = (("HOURST", 840), ("DAYST", 35), ("MONTHST", 12))
# (offset in the analysis record, offset in an xAMMData block) of every averaged value
AMM_VALUES = [(12 + 4 * k, 4 * k) for k in range(52)] + [(232 + 12 * i + 8, 208 + 4 * i) for i in range(19)]
AMM_ISO = [(460 + 4 * j, 4 * j) for j in range(4)]


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def _add_months(t, n):
    month = t.month - 1 + n
    year = t.year + month // 12
    month = month % 12 + 1
    first = t.replace(year=year, month=month, day=1)
    import datetime
    return first + datetime.timedelta(days=t.day - 1)


def window_start(t, period, contract):
    import datetime
    if period == 0:
        return t.replace(minute=0, second=0)
    if period == 1:
        s = t.replace(hour=contract[0], minute=contract[1], second=0)
        return s - datetime.timedelta(days=1) if t < s else s
    s = t.replace(day=1, hour=contract[0], minute=contract[1], second=0)
    return _add_months(s, -1) if t < s else s


def window_over(start, t, period):
    if start > t:
        return True
    d = (t - start).total_seconds()
    if period == 0:
        return d >= 3600
    if period == 1:
        return d >= 86400
    return d >= (_add_months(start, 1) - start).total_seconds()


def _date_of(raw):
    import datetime
    y, mo, d, h, mi, s = struct.unpack_from("<HBBBBB", raw, 0)
    return datetime.datetime(y, mo, d, h, mi, s)


def _fresh(start):
    r = bytearray(AMM_LENGTH)
    struct.pack_into("<HBBBBB", r, 0, start.year, start.month, start.day, start.hour, start.minute, start.second)
    struct.pack_into("<H", r, 915, crc16(bytes(r[:915])))
    return r


def _add(r, a):
    n = struct.unpack_from("<I", r, 859)[0]
    pairs = [(ao, 7 + o, 291 + o, 575 + o) for ao, o in AMM_VALUES] + \
            [(ao, 867 + o, 883 + o, 899 + o) for ao, o in AMM_ISO]
    for ao, mn, mx, av in pairs:
        x = struct.unpack_from("<f", a, ao)[0]
        if n == 0:
            lo = hi = avg = x
        else:
            avg = struct.unpack_from("<f", r, av)[0]
            avg = f32(f32(x + f32(f32(n) * avg)) / f32(n + 1))
            lo, hi = struct.unpack_from("<f", r, mn)[0], struct.unpack_from("<f", r, mx)[0]
            lo = x if x < lo else lo
            hi = x if x > hi else hi
        struct.pack_into("<f", r, mn, lo)
        struct.pack_into("<f", r, mx, hi)
        struct.pack_into("<f", r, av, avg)
    struct.pack_into("<I", r, 859, n + 1)


def recompute_averages(folder, contract, setup):
    """Compares the average files of folder with what ANALYSIS.DAT says; a list of mismatches."""
    analysis = read_file(os.path.join(folder, "ANALYSIS.DAT"))
    running = [[_fresh(window_start(setup, p, contract)) for _ in range(4)] for p in range(3)]
    slot = [1, 1, 1]
    written = [[{} for _ in range(4)] for _ in range(3)]
    last = {s: [bytes(running[p][s - 1]) for p in range(3)] for s in range(1, 5)}
    for rec in analysis.records:
        a = rec.raw
        t = _date_of(a)
        s = a[11]
        valid = struct.unpack_from("<4H", a, 220) == (0, 0, 0, 0) and struct.unpack_from("<b", a, 228)[0] == 0
        for p in range(3):
            if window_over(_date_of(running[p][0]), t, p):
                start = window_start(t, p, contract)
                running[p] = [_fresh(start) for _ in range(4)]
                slot[p] = slot[p] % PERIODS[p][1] + 1
            if not 1 <= s <= 4:
                continue
            r = running[p][s - 1]
            if valid:
                _add(r, a)
            else:
                struct.pack_into("<I", r, 863, struct.unpack_from("<I", r, 863)[0] + 1)
            struct.pack_into("<H", r, 915, crc16(bytes(r[:915])))
            written[p][s - 1][slot[p]] = bytes(r)
        if 1 <= s <= 4:
            last[s] = [bytes(running[p][s - 1]) for p in range(3)]
    problems = []
    for p, (base, _) in enumerate(PERIODS):
        for s in range(1, 5):
            name = "%s%d.DAT" % (base, s)
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            slots = (len(data) - HEADER_LENGTH) // AMM_LENGTH
            expected_slots = max(written[p][s - 1]) if written[p][s - 1] else 0
            if slots != expected_slots:
                problems.append("%s: %d slots, expected %d" % (name, slots, expected_slots))
            for n in range(1, slots + 1):
                got = data[HEADER_LENGTH + (n - 1) * AMM_LENGTH:HEADER_LENGTH + n * AMM_LENGTH]
                want = written[p][s - 1].get(n, bytes(AMM_LENGTH))
                if got != want:
                    problems.append("%s: slot %d differs" % (name, n))
    with open(os.path.join(folder, "LASTHDM.DAT"), "rb") as f:
        data = f.read()
    for s in range(1, 5):
        rec = data[HEADER_LENGTH + (s - 1) * 2759:HEADER_LENGTH + s * 2759]
        if len(rec) != 2759 or rec[7] != s or rec[8:] != b"".join(last[s]):
            problems.append("LASTHDM.DAT: stream %d differs" % s)
    return problems


def read_file(path, fields=True):
    with open(path, "rb") as f:
        data = f.read()
    return decode(os.path.basename(path), data, fields)


# Conversions of older files, rebuilt from the old file alone: the converted file must hold exactly
# these records (the current header, then one record per whole old record, each with a fresh CRC).
OLD_ANALYSIS_LENGTH = 286
OLD_AVERAGE_LENGTH = 341
# old offset -> new offset of the six values that moved into the "_act" fields
OLD_ANALYSIS_MOVED = ((12, 12), (16, 16), (20, 108), (24, 156), (28, 168), (32, 176))
OLD_AMM_MOVED = ((0, 0), (4, 4), (8, 96), (12, 144), (16, 156), (20, 164))


def _old_header(data):
    """(version, record length) of a valid header at the start, else None."""
    if len(data) < HEADER_LENGTH:
        return None
    if sum(data[:1022]) & 0xFFFF != struct.unpack_from("<H", data, 1022)[0]:
        return None
    return struct.unpack_from("<HH", data, 2)


def _sealed(rec):
    return bytes(rec[:-2]) + struct.pack("<H", crc16(bytes(rec[:-2])))


def expected_conversion(base, old):
    """The records a conversion of the old file must give, as bytes each."""
    length = 478 if base == "ANALYSIS" else AMM_LENGTH
    header = _old_header(old)
    records = []
    if header is not None:
        old_length = header[1]
        if old_length == 0:
            raise BadFile("old header names record length 0")
        kept = min(old_length - 2, length - 2)
        for i in range((len(old) - HEADER_LENGTH) // old_length):
            o = old[HEADER_LENGTH + i * old_length:HEADER_LENGTH + (i + 1) * old_length]
            rec = bytearray(length)
            rec[:kept] = o[:kept]
            records.append(_sealed(rec))
        return records
    if base == "ANALYSIS":
        for i in range(len(old) // OLD_ANALYSIS_LENGTH):
            o = old[i * OLD_ANALYSIS_LENGTH:(i + 1) * OLD_ANALYSIS_LENGTH]
            rec = bytearray(length)
            rec[0:12] = o[0:12]
            for f, t in OLD_ANALYSIS_MOVED:
                rec[t:t + 4] = o[f:f + 4]
            rec[212:220] = o[36:44]    # total area, unnormalised sum
            rec[220:232] = o[44:56]    # alarm status
            rec[232:460] = o[56:284]   # components
            records.append(_sealed(rec))
        return records
    for i in range(len(old) // OLD_AVERAGE_LENGTH):
        o = old[i * OLD_AVERAGE_LENGTH:(i + 1) * OLD_AVERAGE_LENGTH]
        rec = bytearray(length)
        rec[0:7] = o[0:7]
        for ob, nb in ((7, 7), (115, 291), (223, 575)):  # minima, maxima, averages
            for f, t in OLD_AMM_MOVED:
                rec[nb + t:nb + t + 4] = o[ob + f:ob + f + 4]
            rec[nb + 200:nb + 284] = o[ob + 24:ob + 108]  # total area, unnormalised sum, 19 concentrations
        rec[859:867] = o[331:339]  # analysis counts
        records.append(_sealed(rec))
    return records


def check_conversion(old_path, new_path):
    """Problems of a converted file against its source, one line each; empty when it matches."""
    with open(old_path, "rb") as f:
        old = f.read()
    with open(new_path, "rb") as f:
        new = f.read()
    kind = kind_of(os.path.basename(new_path))
    try:
        dump = decode(os.path.basename(new_path), new, fields=False)
        want = expected_conversion(kind.base, old)
    except BadFile as e:
        return ["%s: %s" % (new_path, e)]
    problems = []
    if len(dump.records) != len(want) or dump.cut:
        problems.append("%d records (%d bytes cut), expected %d" % (len(dump.records), dump.cut, len(want)))
    for i, (rec, expect) in enumerate(zip(dump.records, want)):
        got = bytes(rec.raw)
        if got != expect:
            first = next(k for k in range(len(expect)) if got[k] != expect[k])
            problems.append("record %d differs from byte %d" % (i + 1, first))
    return problems


def main(argv):
    if len(argv) == 5 and argv[1] == "--averages":
        import datetime
        contract = tuple(int(v) for v in argv[3].split(":"))
        setup = datetime.datetime.strptime(argv[4], "%Y-%m-%d %H:%M:%S")
        problems = recompute_averages(argv[2], contract, setup)
        for p in problems:
            sys.stdout.write(p + "\n")
        sys.stdout.write("averages %s\n" % ("differ" if problems else "match"))
        return 1 if problems else 0
    if len(argv) >= 4 and len(argv) % 2 == 0 and argv[1] == "--conversion":
        status = 0
        for old, new in zip(argv[2::2], argv[3::2]):
            problems = check_conversion(old, new)
            for p in problems:
                sys.stdout.write(p + "\n")
            sys.stdout.write("conversion %s\n" % ("differs" if problems else "matches"))
            status = 1 if problems else status
        return status
    if len(argv) < 2:
        sys.stderr.write("usage: frx_reader.py FILE...\n")
        return 2
    status = 0
    for path in argv[1:]:
        try:
            dump = read_file(path)
        except OSError:
            sys.stderr.write("frx_reader: %s: cannot be opened\n" % path)
            status = 1
            continue
        except BadFile as e:
            sys.stderr.write("frx_reader: %s: %s\n" % (path, e))
            status = 1
            continue
        for name, value in dump.lines:
            sys.stdout.write("%s %s\n" % (name, value))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
