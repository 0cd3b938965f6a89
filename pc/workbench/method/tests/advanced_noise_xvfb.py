#!/usr/bin/env python3
"""The advanced method settings under Xvfb in the research run mode: the "Noise" tab after "Calc
Noise" over a fixture chromatogram; the picture is kept as
build/test-artefacts/workbench/advanced-noise.png, the window reports 21 result lines and OCR reads
the first region's line and the average line."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import check_window, read_box, run_shown_window  # noqa: E402


def check(a, display, program):
    box = read_box(program)
    lines = program.stdout.readline().split()
    if lines != ["lines", "21"]:
        sys.exit("the noise list should hold 20 regions and the average: %r" % lines)
    check_window(display, os.path.join(a.artefacts, "workbench"), "advanced-noise.png", program, box,
                 ("Region Noise 1 =", "Average Noise =", "Calc Noise"))


def main():
    run_shown_window(check)


if __name__ == "__main__":
    main()
