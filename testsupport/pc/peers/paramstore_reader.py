#!/usr/bin/env python3
"""Reads one record of the shared parameter store straight from its named memory.

Layout: 4 tables x 2000 records x 40 bytes; record (t, i) at t*80000 + i*40; byte 0 trigger bits,
bytes 1-31 the name (zero-ended), bytes 32-39 the value (IEEE 754 double, little-endian).
Usage: paramstore_reader.py SEGMENT TABLE INDEX  ->  "offset trigger name value"
"""
import mmap
import os
import struct
import sys


def main():
    segment, table, index = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    fd = os.open("/dev/shm/" + segment.lstrip("/"), os.O_RDONLY)
    try:
        memory = mmap.mmap(fd, 320000, prot=mmap.PROT_READ)
    finally:
        os.close(fd)
    offset = table * 80000 + index * 40
    record = memory[offset:offset + 40]
    trigger = record[0]
    name_field = record[1:32]
    name = name_field.split(b"\0", 1)[0].decode("latin-1")
    terminated = b"\0" in name_field
    (value,) = struct.unpack("<d", record[32:40])
    print(offset, trigger, name if terminated else "<unterminated>", repr(value))


if __name__ == "__main__":
    main()
