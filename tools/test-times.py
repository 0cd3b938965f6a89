#!/usr/bin/env python3
"""The last CTest run's times: the slowest tests, the sum per label and in all, and the budget.

    tools/test-times.py [BUILD_DIR] [--top N] [--test-limit S]

Reads BUILD_DIR/Testing/Temporary/LastTest.log (written by every ctest run) and the labels from
`ctest --show-only=json-v1`. Exits 1 when a single test is over its limit (60 s). The sums move with
the machine far more than with the tree: they are printed to compare a change with a run of its base
on the same machine, and limit nothing.
"""
import argparse
import json
import os
import re
import subprocess
import sys


def plain_name(name):
    # Parameterised cases carry their parameter's bytes after the name.
    return name.split("  # GetParam()")[0].strip()


def test_times(log_path):
    times = {}
    name = None
    with open(log_path, encoding="utf-8", errors="replace") as log:
        for line in log:
            started = re.match(r"^\d+/\d+ Testing: (.+)$", line)
            if started:
                name = plain_name(started.group(1))
                continue
            took = re.match(r"^Test time =\s*([0-9.]+) sec", line)
            if took and name is not None:
                times[name] = float(took.group(1))
                name = None
    return times


def test_labels(build, log_path):
    # Listing the tests rewrites the last run's log: it is put back afterwards.
    with open(log_path, "rb") as log:
        kept = log.read()
    try:
        listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True, text=True,
                                 check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}
    finally:
        with open(log_path, "wb") as log:
            log.write(kept)
    labels = {}
    for test in json.loads(listing).get("tests", []):
        for prop in test.get("properties", []):
            if prop.get("name") == "LABELS":
                labels[plain_name(test["name"])] = prop["value"][0] if prop["value"] else "none"
    return labels


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--top", type=int, default=25)
    parser.add_argument("--test-limit", type=float, default=60.0)
    args = parser.parse_args()

    log_path = os.path.join(args.build, "Testing", "Temporary", "LastTest.log")
    if not os.path.exists(log_path):
        print(f"test-times: no test run in {args.build} ({log_path} missing)", file=sys.stderr)
        return 2
    times = test_times(log_path)
    if not times:
        print(f"test-times: {log_path} holds no test times", file=sys.stderr)
        return 2
    labels = test_labels(args.build, log_path)

    print(f"The {min(args.top, len(times))} slowest of {len(times)} tests:")
    for name, seconds in sorted(times.items(), key=lambda item: -item[1])[:args.top]:
        print(f"  {seconds:8.2f} s  {name}")
    per_label = {}
    for name, seconds in times.items():
        label = labels.get(name, "none")
        per_label[label] = per_label.get(label, 0.0) + seconds
    total = sum(times.values())
    print("Sum per label: " + ", ".join(f"{label} {seconds:.0f} s" for label, seconds in sorted(per_label.items())))
    print(f"Sum of test times: {total:.0f} s")
    over = [name for name, seconds in times.items() if seconds > args.test_limit]
    for name in over:
        print(f"Over {args.test_limit:.0f} s: {name} ({times[name]:.1f} s)")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
