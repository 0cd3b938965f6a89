#!/usr/bin/env python3
"""The peak calibration window under Xvfb with GOST calibration ticked: the picture is kept as
build/test-artefacts/workbench/peak-calibration.png, OCR must read "Calibration Settings", and the
window reports the levels list at "1" and disabled and the "Changelist" button shown but disabled
with an empty change list."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import check_window, run_shown_window  # noqa: E402

WINDOW_BOX = (0, 0, 599, 624)
TITLE_BOX = (0, 0, 400, 60)


def check(a, display, program):
    line = program.stdout.readline().split()
    if line != ["state", "1", "0", "1", "0"]:
        sys.exit("levels list or Changelist button not as GOST and an empty list leave them: %r" % line)
    check_window(display, os.path.join(a.artefacts, "workbench"), "peak-calibration.png", program, WINDOW_BOX,
                 ("Calibration Settings",), ocr_box=TITLE_BOX)


def main():
    run_shown_window(check)


if __name__ == "__main__":
    main()
