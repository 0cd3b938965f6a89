#!/usr/bin/env python3
"""Generates SYS_Enums.h and SystemEnumTable.cpp from SystemEnums.json.

Usage: generate_header.py DATA_FILE HEADER_OUT TABLE_OUT
Stops with an error when an enumeration's listed count does not match its values,
when a value repeats inside one enumeration, or when a name repeats."""
import json
import sys

FIELD_TYPES = {"i_t": "std::int32_t", "r_t": "double", "bool": "bool"}


def enumerators(enum):
    """(name, value) pairs in list order, with the implicit counting of the data file."""
    prefix = enum.get("enumeratorPrefix", "SYS_" + enum["type"])
    result, nextValue = [], 0
    for item in enum["values"]:
        if isinstance(item, list):
            name, value = item
        else:
            name, value = item, nextValue
        result.append((prefix + "_" + name + "_e", value))
        nextValue = value + 1
    return prefix, result


def runs(values):
    """Conditions for sorted values, one per run of consecutive numbers."""
    result, start = [], 0
    for i in range(1, len(values) + 1):
        if i == len(values) or values[i] != values[i - 1] + 1:
            lo, hi = values[start], values[i - 1]
            result.append("v == %d" % lo if lo == hi else "(v >= %d && v <= %d)" % (lo, hi))
            start = i
    return result


def check(enums):
    seen = set()
    for enum in enums:
        _, items = enumerators(enum)
        if len(items) != enum["count"]:
            sys.exit("%s: %d values listed, count says %d" % (enum["type"], len(items), enum["count"]))
        values = [v for _, v in items]
        if len(set(values)) != len(values) or min(values) < 0:
            sys.exit("%s: repeated or negative value" % enum["type"])
        for name, _ in items:
            if name in seen:
                sys.exit("name %s defined twice" % name)
            seen.add(name)


def header(data):
    out = ["#pragma once",
           "// Generated from SystemEnums.json by tools/generate_header.py: edit the data file, not this header.",
           "#include <cstdint>", ""]
    for enum in data["enumerations"]:
        prefix, items = enumerators(enum)
        typeName = "SYS_%s_t" % enum["type"]
        out.append("// %s" % enum["about"])
        out.append("enum %s : std::int32_t {" % typeName)
        out.append("  %s__UNINITIALIZED__e = -1," % prefix)
        for name, value in items:
            out.append("  %s = %d," % (name, value))
        out.append("};")
        out.append("constexpr int %s_COUNT = %d;" % (typeName[:-2], len(items)))
        cases = " || ".join(runs(sorted([-1] + [v for _, v in items])))
        out.append("// True for -1 (never set) and every enumerator's value.")
        out.append("constexpr bool %s_isDefined(std::int32_t v) { return %s; }" % (typeName[:-2], cases))
        out.append("")
    for struct in data.get("structures", []):
        out.append("struct %s {" % struct["type"])
        for name, ftype in struct["fields"]:
            out.append("  %s %s;" % (FIELD_TYPES.get(ftype, ftype), name))
        out.append("};")
        out.append("")
    return "\n".join(out)


def table(data):
    out = ["// Generated from SystemEnums.json by tools/generate_header.py: edit the data file, not this file.",
           '#include "SystemEnumTable.h"', "", "namespace {", "const SysEnumerator kEnumerators[] = {"]
    count = 0
    for enum in data["enumerations"]:
        prefix, items = enumerators(enum)
        typeName = "SYS_%s_t" % enum["type"]
        out.append('  {"%s", "%s__UNINITIALIZED__e", -1},' % (typeName, prefix))
        for name, value in items:
            out.append('  {"%s", "%s", %d},' % (typeName, name, value))
        count += len(items) + 1
    out += ["};", "}  // namespace", "",
            "const SysEnumerator* sysEnumerators(std::size_t* count) {",
            "  *count = sizeof(kEnumerators) / sizeof(kEnumerators[0]);",
            "  return kEnumerators;",
            "}", ""]
    return "\n".join(out)


def writeIfChanged(path, text):
    try:
        with open(path) as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w") as f:
        f.write(text)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        data = json.load(f)
    check(data["enumerations"])
    writeIfChanged(sys.argv[2], header(data) + "\n")
    writeIfChanged(sys.argv[3], table(data))


if __name__ == "__main__":
    main()
