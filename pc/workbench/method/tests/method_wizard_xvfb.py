#!/usr/bin/env python3
"""The method wizard dialog under Xvfb with channels 1 and 2 installed: the picture is kept as
build/test-artefacts/workbench/method-wizard.png; the columns "Channel 3" and "Channel 4" are
disabled (the dialog reports its widgets' state; OCR does not read their greyed captions), and OCR
reads the row captions and the enabled columns."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import check_window, read_box, run_shown_window  # noqa: E402


def check(a, display, program):
    box = read_box(program)
    columns = program.stdout.readline().split()
    if columns != ["columns", "1", "1", "0", "0"]:
        sys.exit("the columns of channels 3 and 4 should be disabled, the others enabled: %r" % columns)
    check_window(display, os.path.join(a.artefacts, "workbench"), "method-wizard.png", program, box,
                 ("Peak Identification table generated from sample results:", "Channel 1", "Channel 2",
                  "Default Calibration Settings:"))


def main():
    run_shown_window(check)


if __name__ == "__main__":
    main()
