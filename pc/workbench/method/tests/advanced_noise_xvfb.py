#!/usr/bin/env python3
"""The advanced method settings under Xvfb in the research run mode: the "Noise" tab after "Calc
Noise" over a fixture chromatogram; the picture is kept as
build/test-artefacts/workbench/advanced-noise.png, the window reports 21 result lines and OCR reads
the first region's line and the average line."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, require_tools, start_shown, start_xvfb, stop,  # noqa: E402
                      window_program_args)


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()

    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        program = start_shown([a.program], display)
        box_line = program.stdout.readline().split()
        lines = program.stdout.readline().split()
        if lines != ["lines", "21"]:
            sys.exit("the noise list should hold 20 regions and the average: %r" % lines)
        if len(box_line) != 5 or box_line[0] != "box":
            sys.exit("the window did not report its box: %r" % box_line)
        box = tuple(max(0, int(v)) for v in box_line[1:])
        check_window(display, os.path.join(a.artefacts, "workbench"), "advanced-noise.png", program, box,
                     ("Region Noise 1 =", "Average Noise =", "Calc Noise"))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
