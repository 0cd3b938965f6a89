#!/usr/bin/env python3
"""Keeps the documented figures of the parameter server honest: derives from ParameterDictionary.json
the numbers the name table lists, the numbers served, the rows named but not served and the commands
without an effect, and checks that the document (docs/analyser-services.md, which README links)
quotes exactly these.

Usage: readme_counts.py DICTIONARY DOCUMENT"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from unserved_rows import ranges  # noqa: E402


def figures(data):
    listed = served = 0
    unserved = []
    for row in data["parameters"]:
        first, last = row["run"] if "run" in row else (row["number"], row["number"])
        numbers = range(first, last + 1)
        if row.get("listName", "") is not None:
            listed += len(numbers)
        if "kind" in row:
            served += len(numbers)
        else:
            unserved += numbers
    commands = sum(1 for c in data["commands"] if c.get("listName", "") is not None)
    quiet = [c["number"] for c in data["commands"] if c["route"] is None]
    return listed, commands, served, ranges(unserved), ranges(quiet)


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: readme_counts.py DICTIONARY DOCUMENT")
    with open(argv[1]) as f:
        listed, commands, served, unserved, quiet = figures(json.load(f))
    with open(argv[2], encoding="utf-8") as f:
        readme = re.sub(r"\s+", " ", f.read())
    expected = [
        "The dictionary names all %d parameters and %d commands of the name table and serves %d numbers"
        % (listed, commands, served),
        "Named but not served (nothing gives them a meaning or an owner operation): %s and the commands %s;"
        % (unserved, quiet),
    ]
    missing = [e for e in expected if e not in readme]
    for e in missing:
        print("%s does not say: %s" % (os.path.basename(argv[2]), e))
    print("%d parameters and %d commands listed, %d numbers served; not served: %s; commands without an effect: %s"
          % (listed, commands, served, unserved, quiet))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
