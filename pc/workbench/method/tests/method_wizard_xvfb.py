#!/usr/bin/env python3
"""The method wizard dialog under Xvfb with channels 1 and 2 installed: the picture is kept as
build/test-artefacts/workbench/method-wizard.png; the columns "Channel 3" and "Channel 4" are
disabled (the dialog reports its widgets' state; OCR does not read their greyed captions), and OCR
reads the row captions and the enabled columns."""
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
        columns = program.stdout.readline().split()
        if columns != ["columns", "1", "1", "0", "0"]:
            sys.exit("the columns of channels 3 and 4 should be disabled, the others enabled: %r" % columns)
        if len(box_line) != 5 or box_line[0] != "box":
            sys.exit("the dialog did not report its box: %r" % box_line)
        box = tuple(max(0, int(v)) for v in box_line[1:])
        check_window(display, os.path.join(a.artefacts, "workbench"), "method-wizard.png", program, box,
                     ("Peak Identification table generated from sample results:", "Channel 1", "Channel 2",
                      "Default Calibration Settings:"))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
