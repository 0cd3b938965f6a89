#!/usr/bin/env python3
"""Generates the parameter database's lookup tables from the "parameterDatabase" member of SystemEnums.json.

Usage: generate_tables.py TABLES_JSON SYSTEM_ENUMS_JSON OUT_CPP
TABLES_JSON holds the tables at its top level or under a "parameterDatabase" member, so the tables can
live in SystemEnums.json itself (then both arguments name that file).
Stops with an error when the data file contradicts itself or the shared enumerations: a record whose
fields leave gaps or overlap, a region map that does not cover the 684 blocks once, a table that does not
fit its blocks, an index name that differs from SYS_PDB_INDEX, or an index addressed twice or never."""
import json
import re
import sys

WIDTH = {"int32": 4, "uint8": 1, "double": 8, "char": 1}
KIND_SCALAR = {"channel0": [0], "channels1-4": [1, 2, 3, 4], "channel1": [1]}


def fail(msg):
    sys.exit("parameterDatabase tables: " + msg)


def field_width(ftype):
    """(element width, element count) of a field type such as double[6]."""
    m = re.fullmatch(r"(\w+)(?:\[(\d+)\])?", ftype)
    if not m or m.group(1) not in WIDTH:
        fail("unknown field type " + ftype)
    return WIDTH[m.group(1)], int(m.group(2) or 1)


def pdb_index_names(enums):
    for enum in enums["enumerations"]:
        if enum["type"] == "PDB_INDEX":
            names, value = {}, 0
            for item in enum["values"]:
                name, value = (item if isinstance(item, list) else (item, value))
                names[value] = name
                value += 1
            return names
    fail("SystemEnums.json has no PDB_INDEX")


def check_records(data):
    for rname, rec in data["records"].items():
        pos = 0
        for f in rec["fields"]:
            if f[0] != pos:
                fail("%s.%s at %d, expected %d" % (rname, f[1], f[0], pos))
            w, n = field_width(f[2])
            pos += w * n
        if pos != rec["size"]:
            fail("%s fields end at %d, size says %d" % (rname, pos, rec["size"]))


def tables_of(data):
    """Addressable tables in region order; appsharedmdb contributes its three parts."""
    tables = []
    expect = 0
    for reg in data["regions"]:
        if reg["first"] != expect:
            fail("region %s starts at block %d, expected %d" % (reg["name"], reg["first"], expect))
        expect += reg["blocks"]
        channels = reg.get("channels", 0)
        if channels and reg["blocks"] % channels:
            fail("region %s: blocks not divisible by channels" % reg["name"])
        perChan = reg["blocks"] // channels if channels else reg["blocks"]
        parts = reg.get("parts") or [dict(name=reg["name"], record=reg["record"], offset=0, perBlock=reg["perBlock"])]
        used = 0
        for part in parts:
            size = data["records"][part["record"]]["size"]
            if part["offset"] < used:
                fail("part %s overlaps" % part["name"])
            used = part["offset"] + size * part["perBlock"]
            if used > data["dataBytes"]:
                fail("table %s does not fit the %d data bytes of a block" % (part["name"], data["dataBytes"]))
            t = dict(name=part["name"], region=reg["name"], record=part["record"], first=reg["first"],
                     blocksPerChannel=perChan, channels=channels, size=size, perBlock=part["perBlock"],
                     offset=part["offset"], rows=part["perBlock"] * perChan, points=reg.get("points"))
            if t["points"]:
                p = t["points"]
                total = p["channels"] * p["rowsPerChannel"] * p["pointsPerRow"]
                if total > t["rows"]:
                    fail("calibration points do not fit region %s" % reg["name"])
                t["channels"] = p["channels"]
            tables.append(t)
    if expect != data["blockCount"]:
        fail("regions cover %d blocks, expected %d" % (expect, data["blockCount"]))
    return tables


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    data = json.load(open(sys.argv[1]))
    data = data.get("parameterDatabase", data)
    names = pdb_index_names(json.load(open(sys.argv[2])))
    check_records(data)
    tables = tables_of(data)
    tindex = {t["name"]: i for i, t in enumerate(tables)}

    scalars, tablefields, indexed, seen = [], {}, [], {}

    def claim(idx, name, kind):
        if names.get(idx) != name:
            fail("index %d is %s in SystemEnums.json, not %s" % (idx, names.get(idx), name))
        if idx in seen and not (kind == "indexed" and seen[idx] == "indexed"):
            fail("index %d (%s) addressed twice" % (idx, name))
        seen[idx] = kind

    for ti, t in enumerate(tables):
        rec = data["records"][t["record"]]
        for f in rec["fields"]:
            off, fname, ftype, idx, iname, kind = f[:6]
            w, n = field_width(ftype)
            if kind == "none":
                continue
            if kind in KIND_SCALAR:
                if t["perBlock"] != 1:
                    fail("scalar field %s in a table" % fname)
                claim(idx, iname, "scalar")
                for ch in KIND_SCALAR[kind]:
                    blk = t["first"] + (ch - 1 if t["channels"] else 0) * t["blocksPerChannel"]
                    scalars.append((idx, ch, blk * data["blockSize"] + t["offset"] + off, w, iname))
            elif kind == "table":
                claim(idx, iname, "table")
                tablefields[idx] = (ti, off, w)
            elif kind == "tablePerElement":
                for e in range(n):
                    claim(idx + e, re.sub(r"\d+$", str(e + 1), iname), "table")
                    tablefields[idx + e] = (ti, off + e * w, w)
            elif kind == "indexed":
                claim(idx, iname, "indexed")
                firstElem = f[6]
                lastElem = firstElem + n - 1
                if t["points"]:
                    lastElem = firstElem + t["points"]["pointsPerRow"] - 1
                indexed.append((idx, ti, off, w, firstElem, lastElem, 1 if t["points"] else 0))
            else:
                fail("unknown kind " + kind)
    missing = [i for i in names if i not in seen]
    if missing:
        fail("indexes never addressed: %s" % missing)
    if len(scalars) != 293:
        fail("%d scalar rows, expected 293" % len(scalars))

    sysrec = data["records"][data["regions"][0]["record"]]
    fieldpos = {f[1]: (f[0], field_width(f[2])[0] * field_width(f[2])[1]) for f in sysrec["fields"]}
    ranges = []
    for name in data["solutionLoad"]["systemFields"]:
        if name not in fieldpos:
            fail("solutionLoad: no system field " + name)
        start, width = fieldpos[name]
        if ranges and ranges[-1][1] == start:
            ranges[-1][1] = start + width
        else:
            ranges.append([start, start + width])
    regions = {r["name"]: r for r in data["regions"]}
    whole = []
    for name in data["solutionLoad"]["wholeRegions"]:
        if name not in regions:
            fail("solutionLoad: no region " + name)
        whole.append((regions[name]["first"], regions[name]["blocks"], name))

    out = ["// Generated from SystemEnums.json (parameterDatabase) by tools/generate_tables.py: edit the data file, not this file.",
           '#include "PdbLayout.h"', "", "namespace pmech {", ""]
    out.append("const PdbTable kPdbTables[] = {")
    for t in tables:
        p = t["points"] or {"pointsPerRow": 0, "rowsPerChannel": 0}
        out.append('  {"%s", %d, %d, %d, %d, %d, %d, %d, %d, %d},' % (
            t["name"], t["first"], t["blocksPerChannel"], t["channels"], t["size"], t["perBlock"], t["offset"],
            t["rows"], p["rowsPerChannel"], p["pointsPerRow"]))
    out += ["};", "const int kPdbTableCount = %d;" % len(tables), ""]
    out.append("const PdbScalarRow kPdbScalarRows[] = {")
    for idx, ch, pos, w, iname in scalars:
        out.append("  {%d, %d, %d, %d},  // %s" % (idx, ch, pos, w, iname))
    out += ["};", "const int kPdbScalarRowCount = %d;" % len(scalars), ""]
    out.append("const PdbTableField kPdbTableFields[%d] = {" % len(names))
    for i in range(len(names)):
        ti, off, w = tablefields.get(i, (-1, 0, 0))
        out.append("  {%d, %d, %d},  // %d %s" % (ti, off, w, i, names[i]))
    out += ["};", ""]
    out.append("const PdbIndexedField kPdbIndexedFields[] = {")
    for row in indexed:
        out.append("  {%d, %d, %d, %d, %d, %d, %s}," % (row[:6] + ("true" if row[6] else "false",)))
    out += ["};", "const int kPdbIndexedFieldCount = %d;" % len(indexed), ""]
    out.append("const PdbByteRange kSolutionSystemRanges[] = {")
    for a, b in ranges:
        out.append("  {%d, %d}," % (a, b))
    out += ["};", "const int kSolutionSystemRangeCount = %d;" % len(ranges), ""]
    out.append("const PdbBlockRange kSolutionWholeRegions[] = {")
    for first, count, name in whole:
        out.append("  {%d, %d},  // %s" % (first, count, name))
    out += ["};", "const int kSolutionWholeRegionCount = %d;" % len(whole), "", "}  // namespace pmech", ""]
    text = "\n".join(out)
    try:
        if open(sys.argv[3]).read() == text:
            return
    except OSError:
        pass
    open(sys.argv[3], "w").write(text)


if __name__ == "__main__":
    main()
