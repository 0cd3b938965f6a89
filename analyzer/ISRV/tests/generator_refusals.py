#!/usr/bin/env python3
"""The dictionary generator refuses a faulty data file with one line and a non-zero status.

    generator_refusals.py GENERATOR DATA_FILE SYSTEM_ENUMS

Each case changes one thing in the real data file; the unchanged file must pass."""
import copy
import json
import os
import subprocess
import sys
import tempfile


def param(data, number):
    for row in data["parameters"]:
        if row.get("number") == number:
            return row
    raise KeyError(number)


def command(data, number):
    for row in data["commands"]:
        if row["number"] == number:
            return row
    raise KeyError(number)


def run_row(data, first):
    for row in data["parameters"]:
        if row.get("run", [None])[0] == first:
            return row
    raise KeyError(first)


def drop(data, number):
    data["parameters"] = [r for r in data["parameters"] if r.get("number") != number]


CASES = [
    ("a parameter number twice", lambda d: d["parameters"].append({"number": 1, "name": "PARM_GM_OTHER"}),
     "number given twice"),
    ("a command number twice", lambda d: d["commands"].append(dict(command(d, 0), name="CMD_OTHER", listName=None)),
     "number given twice"),
    ("overlapping runs", lambda d: run_row(d, 1258).update(run=[1258, 1288]), "overlaps"),
    ("a number inside a run", lambda d: d["parameters"].append({"number": 910, "name": "PARM_FLASH_X"}),
     "overlaps"),
    ("a name twice", lambda d: param(d, 2).update(name="PARM_GM_SAMPLE_LINE_TEMP_SETPOINT"), "also names"),
    ("a run's name repeating a row's", lambda d: param(d, 902).update(name="PARM_FLASH_HOSTNAME_CHAR_0"), "also names"),
    ("lower-case letters", lambda d: param(d, 5).update(name="PARM_GM_Equilibrating_TIME"), "naming scheme"),
    ("a gain ending outside the gain numbers", lambda d: param(d, 403).update(name="PARM_DO_SAMPLE_LINE_Kx"),
     "naming scheme"),
    ("a gain-style name on another number", lambda d: param(d, 5).update(name="PARM_DO_FLUSH_Kp"), "naming scheme"),
    ("a parameter name without PARM_", lambda d: param(d, 5).update(name="GM_EQUILIBRATING_TIME"), "does not begin"),
    ("a command name without CMD_", lambda d: command(d, 3).update(name="START_MONITOR"), "does not begin"),
    ("a list row missing", lambda d: param(d, 146).update(listName=None), "neither in the name table nor served"),
    ("1077 list rows", lambda d: param(d, 1).update(listName=None), "name table, it holds 1078"),
    ("66 command list rows", lambda d: command(d, 3).update(listName=None), "name table, it holds 67"),
    ("a served row without kind", lambda d: param(d, 1).pop("kind"), "without kind"),
    ("a served row without channel addressing", lambda d: param(d, 202).pop("channel"), "without channel"),
    ("fields without kind and addressing", lambda d: param(d, 146).update(default=3), "without kind and addressing"),
    ("an unknown kind", lambda d: param(d, 1).update(kind="float"), "is not int"),
    ("an unknown enumeration", lambda d: param(d, 23).update(kind="enum NO_SUCH_TYPE"), "names no enumeration"),
    ("an unknown addressing", lambda d: param(d, 22).update(step="row"), "needs a range"),
    ("a reversed addressing range", lambda d: param(d, 22).update(step="line 30-1"), "reversed"),
    ("a writable row without limits", lambda d: param(d, 1).pop("limits"), "without limits"),
    ("lower above upper", lambda d: param(d, 1).update(limits=[120.0, 0.0]), "above upper limit"),
    ("a default outside the limits", lambda d: param(d, 1).update(default=121.0), "outside the limits"),
    ("an enumeration default that is no value", lambda d: param(d, 23).update(default=7), "outside the limits"),
    ("class 4 on a read-only row", lambda d: param(d, 102).update(readerPlus=True), "class 4 on a read-only row"),
    ("writers on a read-only row", lambda d: param(d, 102).update(writers=[0]), "writers on a read-only row"),
    ("a reader among the writers", lambda d: param(d, 1).update(writers=[0, 1]), "classes 0, 2 and 3"),
    ("a secret that is logged", lambda d: param(d, 9006).update(logged=True), "never logged"),
    ("an unknown mode", lambda d: param(d, 12).update(mode="sometimes"), "mode"),
    ("an unknown client tag", lambda d: param(d, 1).update(clients=["pc", "fax"]), "clients"),
    ("an unknown field", lambda d: param(d, 1).update(colour="red"), "unknown field"),
    ("a flag with limits beyond 0-1", lambda d: param(d, 2).update(limits=[0, 2]), "0-1"),
    ("a status missing", lambda d: d["statuses"].pop(), "statuses"),
    ("an object missing", lambda d: d["objects"].pop(), "objects"),
    ("a listed command with class 4 and no effect", lambda d: command(d, 5).update(readerPlus=True), "without an effect"),
    ("a unit as a code", lambda d: param(d, 1).update(units=1), "units 1 is not one of"),
    ("an unknown unit", lambda d: param(d, 1).update(units="furlong"), "is not one of"),
    ("a write mode on a read-only row", lambda d: param(d, 143).update(mode="noSequence"), "write mode on a read-only"),
    ("an action on a read-only row", lambda d: param(d, 147).update(action="start"), "action"),
]


def run_generator(generator, data, enums, folder):
    path = os.path.join(folder, "ParameterDictionary.json")
    with open(path, "w") as f:
        json.dump(data, f)
    return subprocess.run([sys.executable, generator, path, enums, os.path.join(folder, "t.cpp"),
                           os.path.join(folder, "t.py"), os.path.join(folder, "cases.csv")],
                          capture_output=True, text=True, timeout=60)


def check_case_table(folder):
    """The case table lists every served number a PC or web client uses, once, with its addressing."""
    sys.path.insert(0, folder)
    import t as table
    want = sorted(n for n, p in table.PARAMETERS.items() if p["served"] and {"pc", "web"} & set(p["clients"]))
    with open(os.path.join(folder, "cases.csv")) as f:
        rows = [line.rstrip("\n").split(",") for line in f][1:]
    commands = [int(r[0]) for r in rows if r[2] == "command"]
    objects = [int(r[0]) for r in rows if r[2] == "object"]
    rows = [r for r in rows if r[2] not in ("command", "object")]
    got = [int(r[0]) for r in rows]
    by_number = {int(r[0]): r for r in rows}
    problems = []
    if got != want:
        problems.append("case table numbers differ from the pc/web rows (%d against %d)" % (len(got), len(want)))
    if by_number.get(2021, [None] * 6)[4] != "position 1-20" or by_number.get(8004, [None] * 6)[3] != "item 0-3":
        problems.append("case table addressing of 2021 or 8004")
    if commands != sorted(n for n, c in table.COMMANDS.items() if c["route"] is not None):
        problems.append("case table commands differ from the served commands")
    if objects != sorted(table.OBJECTS):
        problems.append("case table objects differ from objects 1-7")
    return problems


def main():
    generator, data_file, enums_file = sys.argv[1:4]
    sys.path.insert(0, os.path.dirname(os.path.abspath(generator)))
    import generate_dictionary as gen
    with open(data_file) as f:
        data = json.load(f)
    with open(enums_file) as f:
        enums = json.load(f)
    failures = 0
    # The program: the real file passes, a faulty one stops it with one line.
    with tempfile.TemporaryDirectory() as folder:
        ok = run_generator(generator, data, enums_file, folder)
        if ok.returncode != 0:
            print("FAIL: the data file itself is refused: %s" % ok.stderr.strip())
            return 1
        for problem in check_case_table(folder):
            print("FAIL: " + problem)
            failures += 1
        changed = copy.deepcopy(data)
        param(changed, 1).update(default=121.0)
        bad = run_generator(generator, changed, enums_file, folder)
        lines = bad.stderr.strip().splitlines()
        if bad.returncode == 0 or len(lines) != 1 or "parameter 1: default" not in lines[0]:
            print("FAIL: a faulty file: status %d, stderr %r" % (bad.returncode, bad.stderr))
            failures += 1
    # Every check, in process.
    for what, change, fragment in CASES:
        changed = copy.deepcopy(data)
        change(changed)
        try:
            gen.load(changed, enums)
            print("FAIL: %s: accepted" % what)
            failures += 1
        except gen.Fault as e:
            if fragment not in str(e) or "\n" in str(e):
                print("FAIL: %s: %s" % (what, e))
                failures += 1
            else:
                print("ok: %s -> %s" % (what, e))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
