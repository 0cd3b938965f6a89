#!/usr/bin/env python3
"""Writes the suite's example method and application files at build time: the emulator started as
`make run` starts it, in a folder of its own, on the compressed natural-gas method without the
automation's start; once the method is applied, MakeExampleMethod uploads it with the workbench's own
transfers and saves it with the workbench's own file writers; the emulator is stopped again.

  make_example_method.py --build BUILD --compressed-folder PROGRAM --maker PROGRAM --client-library LIB
                         --method FILE --application FILE"""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Run by the build, also outside make: no bytecode cache beside the test script it imports.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
from suite_xvfb import Stand  # noqa: E402


def main():
    p = argparse.ArgumentParser()
    for name in ("--build", "--compressed-folder", "--maker", "--client-library", "--method", "--application"):
        p.add_argument(name, required=True)
    a = p.parse_args()
    # The stand's pictures are never taken here.
    a.phase, a.artefacts = "example", os.path.join(a.build, "test-artefacts")
    with Stand(a) as s:
        s.start_emulator(True, automation=False)
        made = subprocess.run([a.maker, a.client_library, a.method, a.application], stdout=subprocess.DEVNULL,
                              env=dict(os.environ, ANALYZER_PORT_OFFSET=str(s.offset)))
        if made.returncode != 0:
            sys.exit("MakeExampleMethod failed; run-emulator.sh's output ends:\n" + s.emulator_text()[-2000:])


if __name__ == "__main__":
    main()
