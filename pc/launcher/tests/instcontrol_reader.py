#!/usr/bin/env python3
"""Reads InstControl.dat by its layout, apart from the program's own code, and prints one line:
"<type hex> <version> <date> <info blanks> <slot> <slot> <slot> <slot>". Ends with status 1 and a
reason when the file is not 288 bytes long."""
import struct
import sys


def main():
    data = open(sys.argv[1], "rb").read()
    if len(data) != 288:
        sys.exit("%d bytes, not 288" % len(data))
    file_type, version, date = struct.unpack_from("<IId", data, 0)
    info = data[16:272]
    slots = struct.unpack_from("<4i", data, 272)
    blanks = "blank-info" if info == b" " * 256 else "info:%r" % info
    print("%08X %d %.6f %s %s" % (file_type, version, date, blanks, " ".join(str(s) for s in slots)))


if __name__ == "__main__":
    main()
