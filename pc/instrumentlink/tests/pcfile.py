#!/usr/bin/env python3
"""Reader of the PC suite's binary records, written from the record tables (never from the C++ code).

A layout is a list of (name, type) in file order, packed without padding, little-endian:
  bool  16-bit field, printed as its raw signed value (True is -1)
  i16 / i32  signed integers;  f64  IEEE-754 double;  u8  unsigned byte
  ("text", n)  n single-byte characters, printed as the hex of the raw field
  (type, count)  an array of count elements, printed as name[k] with k from 0

Usage:
  pcfile.py decode LAYOUT FILE [OFFSET]   one line per field: name, offset, value (tab-separated)
  pcfile.py size LAYOUT                   the layout's size in bytes
Exit status 1 with one line on standard error when the file is shorter than the layout."""
import struct
import sys

SCALARS = {"bool": ("<h", 2), "i16": ("<h", 2), "i32": ("<i", 4), "f64": ("<d", 8), "u8": ("<B", 1)}

# A test record with one field of every kind (the record kit's own test).
TEST_RECORD = [
    ("Flag", "bool"), ("Count", "i16"), ("Total", "i32"), ("Level", "f64"), ("Revision", "u8"),
    ("Name", ("text", 10)), ("Comment", ("text", 256)), ("Slots", ("i16", 3)), ("Tags", (("text", 5), 2)),
]

LAYOUTS = {
    "TestRecord": TEST_RECORD,
}


def fieldSize(ftype):
    if isinstance(ftype, str):
        return SCALARS[ftype][1]
    if ftype[0] == "text":
        return ftype[1]
    return fieldSize(ftype[0]) * ftype[1]


def size(layout):
    return sum(fieldSize(t) for _, t in layout)


def isArray(ftype):
    return not isinstance(ftype, str) and ftype[0] != "text"


def decodeField(name, ftype, data, offset, out):
    if isArray(ftype):
        element, count = ftype
        for k in range(count):
            decodeField("%s[%d]" % (name, k), element, data, offset + k * fieldSize(element), out)
        return
    if isinstance(ftype, str):
        fmt, width = SCALARS[ftype]
        value = struct.unpack_from(fmt, data, offset)[0]
        out.append((name, offset, repr(float(value)) if ftype == "f64" else str(value)))
    else:
        out.append((name, offset, data[offset:offset + ftype[1]].hex()))


def decode(layout, data, base=0):
    if len(data) < base + size(layout):
        raise ValueError("file of %d bytes ends inside the record at %d (%d bytes)" % (len(data), base, size(layout)))
    out, offset = [], base
    for name, ftype in layout:
        decodeField(name, ftype, data, offset, out)
        offset += fieldSize(ftype)
    return out


def main(argv):
    if len(argv) >= 3 and argv[1] == "size" and argv[2] in LAYOUTS:
        print(size(LAYOUTS[argv[2]]))
        return 0
    if len(argv) in (4, 5) and argv[1] == "decode" and argv[2] in LAYOUTS:
        with open(argv[3], "rb") as f:
            data = f.read()
        try:
            lines = decode(LAYOUTS[argv[2]], data, int(argv[4]) if len(argv) == 5 else 0)
        except ValueError as e:
            sys.stderr.write("pcfile: %s\n" % e)
            return 1
        for name, offset, value in lines:
            print("%s\t%d\t%s" % (name, offset, value))
        return 0
    sys.stderr.write("pcfile: usage: pcfile.py decode LAYOUT FILE [OFFSET] | size LAYOUT\n")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
