#!/usr/bin/env python3
"""Checks a parameter database file against the block layout, independently of the program.

Usage: pdb_checker.py FILE [--write-count N] [--zero-data-except BLOCK:OFFSET ...]
The file must hold 684 blocks of 512 bytes. In every block the little-endian word at 504 must equal
the sum of bytes 0-503; with --write-count, the word at 508 must equal N; with --zero-data-except,
every data byte must be zero except those listed. Prints one line per fault; exit status 1 on any."""
import struct
import sys

BLOCK, DATA, COUNT = 512, 504, 684


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    path, rest = argv[1], argv[2:]
    want_count, allowed, zero_check = None, set(), False
    i = 0
    while i < len(rest):
        if rest[i] == "--write-count":
            want_count = int(rest[i + 1])
            i += 2
        elif rest[i] == "--zero-data-except":
            zero_check = True
            i += 1
            while i < len(rest) and not rest[i].startswith("--"):
                b, o = rest[i].split(":")
                allowed.add((int(b), int(o)))
                i += 1
        else:
            sys.exit("unknown option " + rest[i])
    data = open(path, "rb").read()
    faults = []
    if len(data) != BLOCK * COUNT:
        faults.append("size %d, expected %d" % (len(data), BLOCK * COUNT))
    for b in range(len(data) // BLOCK):
        blk = data[b * BLOCK:(b + 1) * BLOCK]
        checksum, writes = struct.unpack_from("<II", blk, DATA)
        if checksum != sum(blk[:DATA]):
            faults.append("block %d: checksum %d, data sums to %d" % (b, checksum, sum(blk[:DATA])))
        if want_count is not None and writes != want_count:
            faults.append("block %d: write count %d, expected %d" % (b, writes, want_count))
        if zero_check:
            for o in range(DATA):
                if blk[o] and (b, o) not in allowed:
                    faults.append("block %d: data byte %d is %d" % (b, o, blk[o]))
    for f in faults[:50]:
        print(f)
    print("%d blocks checked, %d faults" % (len(data) // BLOCK, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
