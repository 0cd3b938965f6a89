#!/usr/bin/env python3
"""Writes an example method and application file at build time: the emulator started as `make run`
starts it, in a folder of its own, on `make run`'s own natural-gas method without the automation's
start (the suite's example, which README pairs with `make run`), or with --compressed on that method
compressed in time (the example the suite's automation test runs, whose analyses take seconds); once
the method is applied, MakeExampleMethod uploads it with the workbench's own transfers and saves it with
the workbench's own file writers; the emulator is stopped again.

  make_example_method.py --build BUILD --maker PROGRAM --client-library LIB --method FILE --application FILE
                         [--compressed PROGRAM]"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Run by the build, also outside make: no bytecode cache beside the test script it imports.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
from suite_xvfb import Stand, make_example  # noqa: E402


def main():
    p = argparse.ArgumentParser()
    for name in ("--build", "--maker", "--client-library", "--method", "--application"):
        p.add_argument(name, required=True)
    p.add_argument("--compressed", metavar="PROGRAM", help="CompressedEmulatorFolder: the compressed method's example")
    a = p.parse_args()
    # The stand's pictures are never taken here.
    a.phase, a.artefacts = "example", os.path.join(a.build, "test-artefacts")
    a.compressed_folder = a.compressed
    with Stand(a) as s:
        s.start_emulator(a.compressed is not None, automation="idle")
        s.wait_emulator()
        make_example(s, a.maker, a.client_library, a.method, a.application)


if __name__ == "__main__":
    main()
