#!/usr/bin/env python3
"""Generates InstrumentLinkEnums.h and InstrumentLinkEnumTable.cpp from InstrumentLinkEnums.json.

Usage: generate_enums.py DATA_FILE HEADER_OUT TABLE_OUT
Stops with one line on standard error and status 1 when a name is not an identifier, when a name
appears twice in one enumeration or in two enumerations (the constants share one scope, as the
clients use them unqualified), when an enumeration is named twice or is empty, or when a value is
not an integer that fits 32 signed bits. Values may repeat within an enumeration."""
import json
import re
import sys

IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
INT32_MIN, INT32_MAX = -2**31, 2**31 - 1


def fail(message):
    sys.stderr.write("generate_enums: %s\n" % message)
    sys.exit(1)


def check(enums):
    enumNames, constantOwner = set(), {}
    for enum in enums:
        name = enum.get("name")
        if not isinstance(name, str) or not IDENT.match(name):
            fail("enumeration name %r is not an identifier" % (name,))
        if name in enumNames:
            fail("enumeration %s given twice" % name)
        enumNames.add(name)
        values = enum.get("values")
        if not isinstance(values, list) or not values:
            fail("%s: no constants" % name)
        inThis = set()
        for item in values:
            if not isinstance(item, list) or len(item) != 2:
                fail("%s: %r is not a [NAME, value] pair" % (name, item))
            constant, value = item
            if not isinstance(constant, str) or not IDENT.match(constant):
                fail("%s: constant name %r is not an identifier" % (name, constant))
            if constant in inThis:
                fail("%s: constant %s given twice" % (name, constant))
            inThis.add(constant)
            if constant in constantOwner:
                fail("constant %s in both %s and %s" % (constant, constantOwner[constant], name))
            constantOwner[constant] = name
            if isinstance(value, bool) or not isinstance(value, int):
                fail("%s.%s: value %r is not an integer" % (name, constant, value))
            if value < INT32_MIN or value > INT32_MAX:
                fail("%s.%s: value %d does not fit 32 signed bits" % (name, constant, value))


def literal(value):
    # -2147483648 is not a literal of int in C++; write it as an expression.
    return "(-2147483647 - 1)" if value == INT32_MIN else str(value)


def header(data):
    out = ["#pragma once",
           "// Generated from InstrumentLinkEnums.json by tools/generate_enums.py: edit the data file, not this header.",
           "#include <cstddef>", "#include <cstdint>", ""]
    group = None
    for enum in data["enumerations"]:
        if enum.get("group") != group:
            group = enum.get("group")
            out.append("// ---- %s" % group)
        out.append("enum %s : std::int32_t {" % enum["name"])
        for constant, value in enum["values"]:
            out.append("  %s = %s," % (constant, literal(value)))
        out.append("};")
    out += ["",
            "// Every constant of every enumeration, in the data file's order.",
            "struct InstrumentLinkEnumerator {",
            "  const char* enumeration;",
            "  const char* name;",
            "  std::int32_t value;",
            "};",
            "const InstrumentLinkEnumerator* instrumentLinkEnumerators(std::size_t* count);", ""]
    return "\n".join(out)


def table(data):
    out = ["// Generated from InstrumentLinkEnums.json by tools/generate_enums.py: edit the data file, not this file.",
           '#include "InstrumentLinkEnums.h"', "", "namespace {", "const InstrumentLinkEnumerator kEnumerators[] = {"]
    for enum in data["enumerations"]:
        for constant, value in enum["values"]:
            out.append('  {"%s", "%s", %s},' % (enum["name"], constant, literal(value)))
    out += ["};", "}  // namespace", "",
            "const InstrumentLinkEnumerator* instrumentLinkEnumerators(std::size_t* count) {",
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
        fail("usage: generate_enums.py DATA_FILE HEADER_OUT TABLE_OUT")
    try:
        with open(sys.argv[1]) as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        fail("%s: %s" % (sys.argv[1], e))
    if not isinstance(data, dict) or not isinstance(data.get("enumerations"), list):
        fail("%s: no list of enumerations" % sys.argv[1])
    check(data["enumerations"])
    writeIfChanged(sys.argv[2], header(data))
    writeIfChanged(sys.argv[3], table(data))


if __name__ == "__main__":
    main()
