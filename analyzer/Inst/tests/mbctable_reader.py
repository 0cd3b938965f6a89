#!/usr/bin/env python3
"""Reads a Modbus conversion-table file (MBCTABLE.DAT) from its layout alone: version 0x01000001,
an 8-byte date text, a signed row count, then 12-byte rows of three unsigned 32-bit fields, all
little-endian. Prints 'DATE text', 'ROWS n' and one 'ROW address parameter conversion' per row;
exit status 1 when the file does not hold what its header says."""
import struct
import sys


def main():
    data = open(sys.argv[1], "rb").read()
    if len(data) < 16:
        print("short header")
        return 1
    version, date, count = struct.unpack("<I8si", data[:16])
    if version != 0x01000001:
        print("version %#x" % version)
        return 1
    if len(data) != 16 + 12 * count:
        print("%d rows announced, %d bytes follow" % (count, len(data) - 16))
        return 1
    print("DATE", date.split(b"\0")[0].decode())
    print("ROWS", count)
    for i in range(count):
        print("ROW %d %d %#x" % struct.unpack("<III", data[16 + 12 * i:28 + 12 * i]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
