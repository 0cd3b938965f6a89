#!/usr/bin/env python3
"""Transcribes record tables from a Markdown document into app_layouts.json (run by hand, outside
the build; the document is not part of the repository).

A table is taken when a caption line names its size ("*CName*, 32 bytes:", "Base record, 129
bytes:", "Record 2 of `CName` (272 bytes):" or "Sample record of `CName` (2486 bytes):") and the
table has the columns Offset, Width, Type and Field. Fields are kept as written: name, offset, type
(Boolean, Byte, Integer, Long, Single, Double, "16 bits", text N, or "K x TYPE" for an array) and
width; "text, N characters" is written "text N" and an array's index range after its name is dropped.
A caption without a class name takes the last class named before it (with "Base" or "Ext" for a
base or extension record); a numbered record of a class is named with its number ("CName2").

With --interfaces it transcribes instead the interface orders, lines "- `_CName`: `A`, `B`, ...":
every name in backticks after the colon, in order, except those inside parentheses.

Usage: transcribe_layouts.py DOCUMENT [FIRST-LINE LAST-LINE]... > app_layouts.json
       transcribe_layouts.py --interfaces DOCUMENT [FIRST-LINE LAST-LINE]... > app_interfaces.json"""
import json
import re
import sys

CAPTION = re.compile(r"^(?:\*(?P<cls>\w+)\*|(?P<part>[A-Z][a-z]+) record),? (?P<size>\d+) bytes")
CLASS_NAME = re.compile(r"\*(C\w+)\*")
OF_CLASS = re.compile(r"^(?:(?:[A-Z][a-z]+ record)|Record (?P<num>\d+)) of `(?P<cls>C\w+)` \((?P<size>\d+) bytes")


def fieldType(written):
    text = re.match(r"^text,? (\d+)(?: characters)?$", written)
    return "text " + text.group(1) if text else written


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def transcribe(lines):
    layouts, current, klass = {}, None, None
    i = 0
    while i < len(lines):
        line = lines[i]
        named = None if line.startswith("|") else (CLASS_NAME.match(line) or re.search(r"`(C\w+)`", line))
        m = CAPTION.match(line) or OF_CLASS.match(line)
        if m:
            if "num" in m.groupdict() and m.group("cls"):
                klass = m.group("cls")
                current = klass + (m.group("num") or "")
            elif m.group("cls"):
                klass = m.group("cls")
                current = klass
            else:
                current = klass + {"Base": "Base", "Extension": "Ext"}.get(m.group("part"), "")
            size = int(m.group("size"))
            i += 1
            while i < len(lines) and not lines[i].startswith("|"):
                i += 1
            head = cells(lines[i])
            col = {name: head.index(name) for name in ("Offset", "Width", "Type", "Field")}
            fields = []
            i += 2
            while i < len(lines) and lines[i].startswith("|"):
                row = cells(lines[i])
                name = row[col["Field"]].replace("`", "")
                name = re.sub(r"^(low|high) byte of (\w+)$", r"\2.\1", name)
                name = re.sub(r"\(\d+-\d+\)$", "", name)
                fields.append([name, int(row[col["Offset"]]), fieldType(row[col["Type"]]), int(row[col["Width"]])])
                i += 1
            layouts[current] = {"size": size, "fields": fields}
            continue
        if named and not m:
            klass = named.group(1)
        i += 1
    return layouts


INTERFACE = re.compile(r"^- `_(C\w+)`: (.*)$")


def interfaces(lines):
    out = {}
    for line in lines:
        m = INTERFACE.match(line)
        if m:
            out[m.group(1)] = re.findall(r"`(\w+)`", re.sub(r"\([^)]*\)", "", m.group(2)))
    return out


def main(argv):
    kind = transcribe
    if len(argv) > 1 and argv[1] == "--interfaces":
        kind = interfaces
        argv = argv[:1] + argv[2:]
    with open(argv[1], encoding="utf-8") as f:
        lines = f.read().split("\n")
    ranges = [(int(argv[k]), int(argv[k + 1])) for k in range(2, len(argv), 2)] or [(1, len(lines))]
    layouts = {}
    for first, last in ranges:
        layouts.update(kind(lines[first - 1:last]))
    json.dump(layouts, sys.stdout, indent=1)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main(sys.argv)
