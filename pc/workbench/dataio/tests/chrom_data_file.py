"""The chromatogram data file (".kdat", the instrument's CHROM.DAT) written and read from its layout
table: the 272-byte common header (int32 type 0x7FFF0008, int32 version 1, an 8-byte OLE date and
256 information characters), the 160-byte run record at 272, then the int32 little-endian points of
channels 1 to 4."""
import struct

TYPE = 0x7FFF0008
HEADER = 272
RECORD = 160
POINTS_AT = HEADER + RECORD


def write(points, freq=(100, 0, 0, 0), tail=bytes(128), file_type=TYPE, version=1, date=46000.5,
          info=b" " * 256, info_block=None, counts=None):
    """A file's bytes from the points of up to four channels; `tail` is the record's bytes 32-159 (run
    information, spare, reserved text); `info_block` replaces date and text with 264 bytes of its own
    (the instrument's date digits); `counts` replaces the points' own counts (a crafted file)."""
    assert len(tail) == 128 and len(info) == 256
    points = list(points) + [[]] * (4 - len(points))
    counts = counts if counts is not None else [len(p) for p in points]
    block = info_block if info_block is not None else struct.pack("<d", date) + info
    assert len(block) == 264
    out = struct.pack("<ii", file_type, version) + block
    out += struct.pack("<4i", *counts) + struct.pack("<4i", *freq) + tail
    for channel in points:
        out += struct.pack("<%di" % len(channel), *channel)
    return out


def read(data):
    """The fields of a file's bytes; raises ValueError when its size does not follow its counts."""
    if len(data) < POINTS_AT:
        raise ValueError("%d bytes: shorter than header and record" % len(data))
    file_type, version = struct.unpack_from("<ii", data, 0)
    (date,) = struct.unpack_from("<d", data, 8)
    counts = list(struct.unpack_from("<4i", data, HEADER))
    freq = list(struct.unpack_from("<4i", data, HEADER + 16))
    hour, minute, second, day, month, year, run_type, level, stream = data[HEADER + 32:HEADER + 41]
    error, temperature = struct.unpack_from("<ii", data, HEADER + 41)
    (pressure,) = struct.unpack_from("<f", data, HEADER + 49)
    expected = POINTS_AT + 4 * sum(counts)
    if len(data) != expected:
        raise ValueError("size %d, counts %s give %d" % (len(data), counts, expected))
    points, at = [], POINTS_AT
    for n in counts:
        points.append(list(struct.unpack_from("<%di" % n, data, at)))
        at += 4 * n
    return {
        "type": file_type, "version": version, "date": date, "info": data[16:HEADER],
        "counts": counts, "freq": freq, "time": (hour, minute, second), "date_bytes": (day, month, year),
        "run_type": run_type, "level": level, "stream": stream, "error": error, "temperature": temperature,
        "pressure": pressure, "calib_method": data[HEADER + 53], "spare": data[HEADER + 54],
        "reserved": data[HEADER + 55:HEADER + RECORD], "tail": data[HEADER + 32:HEADER + RECORD], "points": points,
    }
