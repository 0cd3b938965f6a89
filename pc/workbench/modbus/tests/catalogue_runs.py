#!/usr/bin/python3
"""Writes the Modbus parameter catalogue's runs, as the catalogue's written description lists them,
into fixture files: one file per list, named after its run and its firmware gate, one entry a line.

The description is the markdown text with the headings "Run N, always present (K entries):",
"Run N, only when `Gate` returns True (K entries):", "Run N, always present, worded by `Gate` ..."
(each entry "first" or "second") and, for the runs chosen by two gates, "When `Gate` returns
True|False (K entries):" and "Then, in both cases (K entries):". Entries are "- "text"" lines.

File names: runNN.txt (always), runNN.GATE.txt (only with the gate), runNN.words-GATE.txt (a tab
between the text with the gate and the text without), runNN.GATE.GATE2.txt and
runNN.GATE.not-GATE2.txt (the lists that GATE2 chooses between), runNN.GATE.common.txt.
The script checks every heading's count against the entries it found.

Run once, by hand, when the description changes:
    catalogue_runs.py --source DESCRIPTION.md --out pc/workbench/modbus/tests/fixtures/catalogue"""
import argparse
import os
import re
import sys

GATES = {
    "CheckVersionINVERT_SIGNAL_Support": "invert",
    "CheckVersionGPA_ASTM_NET_Support": "net",
    "CheckVersionGPA_ASTM_VOLUME_FACTOR_Support": "volume",
    "CheckEM_MASS_MOL_Support": "massmole",
    "CheckVersionISO2016_Support": "iso2016",
}
RUN = re.compile(r"^Run (\d+), (.*)$")
COUNT = re.compile(r"\((\d+) entr(?:y|ies)")
GATE = re.compile(r"`(\w+)`")


def parse(lines):
    """The lists in order: (file name, expected count, [entries])."""
    lists, run, gate, current = [], 0, None, None
    started = False
    for line in lines:
        line = line.rstrip("\n")
        if line.startswith("The catalogue. "):
            started = True
            continue
        if not started:
            continue
        if line.startswith("Reading an entry back."):
            break
        m = RUN.match(line)
        if m:
            run, rest = int(m.group(1)), m.group(2)
            gates = GATE.findall(rest)
            count = COUNT.search(rest)
            if rest.startswith("always present, worded by"):
                name, gate = f"run{run:02d}.words-{GATES[gates[0]]}", None
            elif rest.startswith("always present"):
                name, gate = f"run{run:02d}", None
            else:
                gate = GATES[gates[0]]
                name = f"run{run:02d}.{gate}"
                if not count:  # two lists chosen by a second gate follow
                    current = None
                    continue
            current = (name, int(count.group(1)), [])
            lists.append(current)
            continue
        if line.startswith("When `"):
            second = GATES[GATE.findall(line)[0]]
            chosen = second if "returns True" in line else "not-" + second
            current = (f"run{run:02d}.{gate}.{chosen}", int(COUNT.search(line).group(1)), [])
            lists.append(current)
            continue
        if line.startswith("Then, in both cases"):
            current = (f"run{run:02d}.{gate}.common", int(COUNT.search(line).group(1)), [])
            lists.append(current)
            continue
        if line.startswith('- "'):
            if current is None:
                sys.exit(f"entry outside a list: {line}")
            texts = re.findall(r'"(.*?)"(?: or |$)', line[2:])
            current[2].append("\t".join(texts))
    return lists


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    with open(args.source, encoding="utf-8") as f:
        lists = parse(f)
    total = 0
    for name, count, entries in lists:
        if len(entries) != count:
            sys.exit(f"{name}: {len(entries)} entries, the heading says {count}")
        total += sum(len(e.split("\t")) for e in entries)
    os.makedirs(args.out, exist_ok=True)
    for name, _, entries in lists:
        with open(os.path.join(args.out, name + ".txt"), "w", encoding="utf-8") as f:
            f.write("".join(e + "\n" for e in entries))
    print(f"{len(lists)} lists, {total} texts")


if __name__ == "__main__":
    main()
