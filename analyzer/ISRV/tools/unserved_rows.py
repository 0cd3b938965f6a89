#!/usr/bin/env python3
"""Lists what the parameter server does not answer yet, from ParameterDictionary.json.

Usage: unserved_rows.py DATA_FILE [--rows]

Named rows (a name but no kind or routes) answer "unknown parameter": they are counted by their name
group (PARM_GM_, PARM_GS_, ...) with their number ranges. Commands whose row has no route answer
"unknown command". --rows prints every number too. Read by hand when planning the next owner."""
import collections
import json
import sys


def group(name):
    """PARM_PEKR_PIT_... -> PARM_PEKR; PARM_ANYAPP_EMMETHOD_... -> PARM_ANYAPP_EMMETHOD."""
    words = name.split("_")
    if words[1] in ("PEKR", "ANYAPP") and len(words) > 3 and words[2] in ("EMMETHOD", "EM", "STREAM"):
        return "_".join(words[:3])
    return "_".join(words[:2])


def ranges(numbers):
    out, start, prev = [], None, None
    for n in sorted(numbers):
        if start is None:
            start = prev = n
        elif n == prev + 1:
            prev = n
        else:
            out.append((start, prev))
            start = prev = n
    if start is not None:
        out.append((start, prev))
    return ", ".join(str(a) if a == b else "%d-%d" % (a, b) for a, b in out)


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--rows"):
        sys.exit("usage: unserved_rows.py DATA_FILE [--rows]")
    with open(argv[1]) as f:
        data = json.load(f)
    named, served = collections.defaultdict(list), collections.Counter()
    for row in data["parameters"]:
        first, last = row["run"] if "run" in row else (row["number"], row["number"])
        name = row.get("name") or row["stem"]
        numbers = list(range(first, last + 1))
        if "kind" in row:
            served[group(name)] += len(numbers)
        else:
            named[group(name)] += numbers
    total_named = sum(len(v) for v in named.values())
    print("parameters: %d served, %d named but not served" % (sum(served.values()), total_named))
    for g in sorted(set(named) | set(served)):
        line = "  %-22s %4d named  %4d served" % (g, len(named[g]), served[g])
        if named[g] and len(argv) == 3:
            line += "  " + ranges(named[g])
        print(line)
    quiet = [c["number"] for c in data["commands"] if c["route"] is None]
    print("commands: %d rows, %d without an effect: %s" % (len(data["commands"]), len(quiet), ranges(quiet)))


if __name__ == "__main__":
    main(sys.argv)
