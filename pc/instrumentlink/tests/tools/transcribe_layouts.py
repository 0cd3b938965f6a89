#!/usr/bin/env python3
"""Transcribes record tables from a Markdown document into app_layouts.json (run by hand, outside
the build; the document is not part of the repository).

A table is taken when a caption line names its size ("*CName*, 32 bytes:" or "Base record, 129
bytes:") and the table has the columns Offset, Width, Type and Field. Fields are kept as written:
name, offset, type (Boolean, Byte, Integer, Long, Single, Double, text N) and width. A caption
without a class name takes the last class named before it (with "Base" or "Ext" for a base or
extension record).

Usage: transcribe_layouts.py DOCUMENT [FIRST-LINE LAST-LINE]... > app_layouts.json"""
import json
import re
import sys

CAPTION = re.compile(r"^(?:\*(?P<cls>\w+)\*|(?P<part>[A-Z][a-z]+) record),? (?P<size>\d+) bytes")
CLASS_NAME = re.compile(r"\*(C\w+)\*")


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def transcribe(lines):
    layouts, current, klass = {}, None, None
    i = 0
    while i < len(lines):
        line = lines[i]
        named = None if line.startswith("|") else (CLASS_NAME.match(line) or re.search(r"`(C\w+)`", line))
        m = CAPTION.match(line)
        if m:
            if m.group("cls"):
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
                fields.append([name, int(row[col["Offset"]]), row[col["Type"]], int(row[col["Width"]])])
                i += 1
            layouts[current] = {"size": size, "fields": fields}
            continue
        if named and not m:
            klass = named.group(1)
        i += 1
    return layouts


def main(argv):
    with open(argv[1], encoding="utf-8") as f:
        lines = f.read().split("\n")
    ranges = [(int(argv[k]), int(argv[k + 1])) for k in range(2, len(argv), 2)] or [(1, len(lines))]
    layouts = {}
    for first, last in ranges:
        layouts.update(transcribe(lines[first - 1:last]))
    json.dump(layouts, sys.stdout, indent=1)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main(sys.argv)
