#!/usr/bin/env python3
"""Reads a chromatogram data file on its own, from the file layout alone, and prints what it holds.

Usage: chrom_reader.py FILE
Prints: "type T version V", "date <text>", "info <n spaces> <last byte>", "counts a b c d",
"rates a b c d", "run h m s day month year runtype level stream error temperature pressure",
"reserved-zero yes|no", then one line "ch<c> v1 v2 ..." per channel. Exit status 1 when the file
size does not match the counts."""
import struct
import sys

HEADER = 432


def main(argv):
    data = open(argv[1], "rb").read()
    ftype, version = struct.unpack_from("<II", data, 0)
    date = data[8:16]
    info = data[16:272]
    counts = struct.unpack_from("<4i", data, 272)
    rates = struct.unpack_from("<4i", data, 288)
    run = struct.unpack_from("<3B3BBBBiif", data, 304)
    reserved_zero = all(b == 0 for b in data[325:432])
    print("type 0x%08X version %d" % (ftype, version))
    print("date %s" % date.split(b"\0")[0].decode("ascii"))
    print("date-bytes %s" % date.hex())
    print("info %d %d" % (info[:255].count(b" "), info[255]))
    print("counts %d %d %d %d" % counts)
    print("rates %d %d %d %d" % rates)
    print("run %d %d %d %d %d %d %d %d %d %d %d %.3f" % run)
    print("reserved-zero %s" % ("yes" if reserved_zero else "no"))
    pos = HEADER
    for c, n in enumerate(counts):
        values = struct.unpack_from("<%di" % n, data, pos) if n else ()
        pos += 4 * n
        print("ch%d%s" % (c + 1, "".join(" %d" % v for v in values)))
    if pos != len(data):
        print("size %d, counts give %d" % (len(data), pos))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
