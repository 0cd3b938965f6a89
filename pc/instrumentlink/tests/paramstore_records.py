#!/usr/bin/env python3
"""Lists every written record of the shared parameter store, read straight from its named memory.

The store is one block of 320000 bytes: 4 instruments x 2000 addresses x 40-byte records, the record
of instrument i and address a at byte i * 80000 + a * 40. A record: byte 0 the trigger bits, bytes
1-31 the name (single-byte Windows-1252 text ended by a NUL, at most 24 characters), bytes 32-39 the
value (IEEE 754 double, little-endian). A record whose 40 bytes are all zero was never written.

Usage: paramstore_records.py SHM_NAME
Prints one line per written record:  INSTRUMENT ADDRESS TRIGGER VALUE NAME
where VALUE is Python's repr of the double and NAME a JSON string; a name field without its NUL,
or a name longer than 24 characters, is reported on standard error and makes the status 1.
"""
import json
import mmap
import os
import struct
import sys

INSTRUMENTS = 4
ADDRESSES = 2000
RECORD = 40
BLOCK = INSTRUMENTS * ADDRESSES * RECORD
NAME_MAX = 24


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: paramstore_records.py SHM_NAME")
    sys.stdout.reconfigure(encoding="utf-8")
    fd = os.open("/dev/shm/" + sys.argv[1].lstrip("/"), os.O_RDONLY)
    try:
        memory = mmap.mmap(fd, BLOCK, prot=mmap.PROT_READ)
    finally:
        os.close(fd)
    bad = False
    for instrument in range(INSTRUMENTS):
        for address in range(ADDRESSES):
            offset = instrument * ADDRESSES * RECORD + address * RECORD
            record = memory[offset:offset + RECORD]
            if not any(record):
                continue
            trigger = record[0]
            field = record[1:32]
            if b"\0" not in field:
                print("%d %d: name without its NUL" % (instrument, address), file=sys.stderr)
                bad = True
                continue
            raw = field.split(b"\0", 1)[0]
            if len(raw) > NAME_MAX:
                print("%d %d: name of %d characters" % (instrument, address, len(raw)), file=sys.stderr)
                bad = True
            name = raw.decode("cp1252", errors="backslashreplace")
            (value,) = struct.unpack("<d", record[32:40])
            print(instrument, address, trigger, repr(value), json.dumps(name, ensure_ascii=False))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
