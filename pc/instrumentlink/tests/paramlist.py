#!/usr/bin/env python3
"""Reads saved parameter lists: the 32-byte record of the client API, little-endian, in the order
Channel, Method, Step, ParmID (unsigned 32-bit), realvalue (double), intvalue (signed 32-bit),
ServiceStatus (unsigned 32-bit). Prints one line per record: the file's index, then the seven fields."""
import struct
import sys

RECORD = '<IIIIdiI'
assert struct.calcsize(RECORD) == 32

for index, path in enumerate(sys.argv[1:]):
    data = open(path, 'rb').read()
    if len(data) % 32:
        print('bad length', path, len(data))
        sys.exit(1)
    for i in range(len(data) // 32):
        ch, method, step, parm, real, integer, status = struct.unpack_from(RECORD, data, 32 * i)
        print(index, ch, method, step, parm, repr(real), integer, status)
