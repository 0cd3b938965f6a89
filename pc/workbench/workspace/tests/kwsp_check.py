#!/usr/bin/env python3
"""Reader and writer of the workspace file (.kwsp), written from the file's tables (never from the
C++ code). Little-endian, no padding.

  file:   0 header (272) | 272 Chrom1 | 356 Chrom2 | 440 Chrom3 | 524 Chrom4 (84 each)
          | 608 Show (185) | 793 MainScreen | 877 InstMethod | 961 InstStatus
          | 1045 IntegrationReport | 1129 AnyAppReport | 1213 Sequence (84 each)  = 1297 bytes
  header: FileType i32, FileVersion i32, FileDate f64 (OLE date), Info 256 single-byte characters
  window record (84): WindowState, Top, Left, Height, Width (i32 each), Reserved 64 bytes
  flags record (185): 36 Booleans (i16, True = -1) at the offsets below, Reserved 113 bytes

Usage:
  kwsp_check.py decode FILE   one "NAME VALUE" line per field (flags as raw i16, reserved as hex,
                              Header.Info as "blank" when all 256 are blanks, else hex)
  kwsp_check.py fill FILE     writes a workspace file (version 1) with a distinct value in every field
                              and every reserved byte, then prints it as decode does
Exit status 1 with one line on standard error when the file is not 1297 bytes.
"""
import struct
import sys

HEADER = 272
WINDOW_RECORD = 84
FLAGS_RECORD = 185
FILE_SIZE = 1297

# Flag offsets within the flags record.
FLAGS = [
    ("InstStatus", 0), ("InstMethod", 2), ("InstChanChrom1", 4), ("InstChanChrom2", 6), ("InstChanChrom3", 8),
    ("InstChanChrom4", 10), ("IntegrationReport", 12), ("Sequence", 14), ("IntEvents", 16), ("PkTable", 18),
    ("AppNorm", 20), ("EMMet", 22), ("AppIO", 24), ("AppVerf", 26), ("AppAlarm", 28), ("AppLUI", 30),
    ("ModbusTable", 32), ("MetAdvanced", 34), ("CalibTable", 36), ("AutoFTP", 38), ("DateTime", 40),
    ("SiteInfo", 42), ("Reprocess", 44), ("AnyAppReport", 46), ("TimedRelays", 48), ("AppAnIn", 50),
    ("AppDigIn", 52), ("MetProperties", 54), ("UpdateCalLevel", 56), ("DiagReport", 58), ("ChromHeader", 60),
    ("ErrorDialog", 62), ("IOService", 64), ("IOTest", 66), ("StreamReport", 68), ("AutoUSB", 70),
]
FLAGS_RESERVED = (72, 113)

# Records in file order: (name, offset, kind).
RECORDS = [
    ("Chrom1", 272, "window"), ("Chrom2", 356, "window"), ("Chrom3", 440, "window"), ("Chrom4", 524, "window"),
    ("Show", 608, "flags"), ("MainScreen", 793, "window"), ("InstMethod", 877, "window"),
    ("InstStatus", 961, "window"), ("IntegrationReport", 1045, "window"), ("AnyAppReport", 1129, "window"),
    ("Sequence", 1213, "window"),
]
WINDOW_FIELDS = ["WindowState", "Top", "Left", "Height", "Width"]


def decode(data):
    lines = []
    file_type, version, date = struct.unpack_from("<iid", data, 0)
    info = data[16:272]
    lines.append(("Header.FileType", "0x%08X" % (file_type & 0xFFFFFFFF)))
    lines.append(("Header.FileVersion", str(version)))
    lines.append(("Header.FileDate", repr(date)))
    lines.append(("Header.Info", "blank" if info == b" " * 256 else info.hex()))
    for name, offset, kind in RECORDS:
        if kind == "window":
            values = struct.unpack_from("<5i", data, offset)
            for field, value in zip(WINDOW_FIELDS, values):
                lines.append(("%s.%s" % (name, field), str(value)))
            lines.append(("%s.Reserved" % name, data[offset + 20:offset + 84].hex()))
        else:
            for flag, flag_offset in FLAGS:
                (value,) = struct.unpack_from("<h", data, offset + flag_offset)
                lines.append(("%s.%s" % (name, flag), str(value)))
            start, length = FLAGS_RESERVED
            lines.append(("%s.Reserved" % name, data[offset + start:offset + start + length].hex()))
    return lines


def fill(path):
    data = bytearray(FILE_SIZE)
    struct.pack_into("<iid", data, 0, 0x7FFF0003, 1, 45000.5)
    data[16:272] = b" " * 256
    for index, (name, offset, kind) in enumerate(RECORDS):
        if kind == "window":
            # State 0 so that every record is applied; coordinates distinct per record and field.
            struct.pack_into("<5i", data, offset, 0, 1000 * (index + 1) + 1, 1000 * (index + 1) + 2,
                             1000 * (index + 1) + 3, 1000 * (index + 1) + 4)
            data[offset + 20:offset + 84] = bytes((0x20 + index * 7 + k) & 0xFF or 1 for k in range(64))
        else:
            # The flags at even positions True, the others False, so neighbours differ.
            for position, (flag, flag_offset) in enumerate(FLAGS):
                struct.pack_into("<h", data, offset + flag_offset, -1 if position % 2 == 0 else 0)
            start, length = FLAGS_RESERVED
            data[offset + start:offset + start + length] = bytes((0x40 + k) & 0xFF or 1 for k in range(length))
    with open(path, "wb") as f:
        f.write(bytes(data))
    return bytes(data)


def main(argv):
    if len(argv) != 3 or argv[1] not in ("decode", "fill"):
        sys.stderr.write(__doc__)
        return 2
    if argv[1] == "fill":
        data = fill(argv[2])
    else:
        with open(argv[2], "rb") as f:
            data = f.read()
    if len(data) != FILE_SIZE:
        sys.stderr.write("%s: %d bytes, a workspace file has %d\n" % (argv[2], len(data), FILE_SIZE))
        return 1
    for name, value in decode(data):
        print("%s %s" % (name, value))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
