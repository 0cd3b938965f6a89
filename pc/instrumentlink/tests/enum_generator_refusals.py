#!/usr/bin/env python3
"""The enumeration generator's refusals: each case changes the real data file in one place and
expects status 1 with one line on standard error (run in this process); the unchanged file must pass.
Usage: generator_refusals.py GENERATOR DATA_FILE"""
import copy
import importlib.util
import io
import json
import os
import sys
import tempfile


class Result:
    def __init__(self, returncode, stderr):
        self.returncode, self.stderr = returncode, stderr


def run(generator, data, folder):
    """The generator's main on a data file, in this process (one interpreter start for every case)."""
    path = os.path.join(folder, "data.json")
    with open(path, "w") as f:
        json.dump(data, f)
    found = importlib.util.spec_from_file_location("generate_enums", generator)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    err = io.StringIO()
    saved = sys.argv, sys.stderr
    sys.argv, sys.stderr = [generator, path, os.path.join(folder, "h"), os.path.join(folder, "c")], err
    try:
        module.main()
        code = 0
    except SystemExit as e:
        code = e.code if isinstance(e.code, int) else 1
    finally:
        sys.argv, sys.stderr = saved
    return Result(code, err.getvalue())


def enum(data, name):
    return next(e for e in data["enumerations"] if e["name"] == name)


def main():
    generator, dataFile = sys.argv[1], sys.argv[2]
    with open(dataFile) as f:
        real = json.load(f)

    def nameTwiceInOne(d):
        enum(d, "EChannel")["values"].append(["cChannel2", 7])

    def nameInTwo(d):
        enum(d, "EForce")["values"].append(["cChannel1", 9])

    def above32Bits(d):
        enum(d, "EKeldaDFileType")["values"][0][1] = 2**31

    def below32Bits(d):
        enum(d, "EOspreyColor")["values"][0][1] = -2**31 - 1

    def notInteger(d):
        enum(d, "EForce")["values"][0][1] = 1.5

    def badIdentifier(d):
        enum(d, "EForce")["values"][0][0] = "f Force"

    def enumTwice(d):
        d["enumerations"].append(copy.deepcopy(enum(d, "EForce")))

    cases = [nameTwiceInOne, nameInTwo, above32Bits, below32Bits, notInteger, badIdentifier, enumTwice]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        good = run(generator, real, folder)
        if good.returncode != 0:
            failures.append("real data file refused: " + good.stderr.strip())
        edge = copy.deepcopy(real)
        enum(edge, "EForce")["values"].append(["fEdgeLow", -2**31])
        enum(edge, "EForce")["values"].append(["fEdgeHigh", 2**31 - 1])
        if run(generator, edge, folder).returncode != 0:
            failures.append("32-bit limits refused")
        for case in cases:
            data = copy.deepcopy(real)
            case(data)
            result = run(generator, data, folder)
            lines = result.stderr.strip().splitlines()
            if result.returncode != 1 or len(lines) != 1:
                failures.append("%s: status %d, stderr %r" % (case.__name__, result.returncode, result.stderr))
    for line in failures:
        print("FAIL", line)
    print("%d passed, %d failed" % (len(cases) + 2 - len(failures), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
