#!/usr/bin/env python3
"""The main window under Xvfb with the calibration amounts editor of channel 1 and three levels: the
picture is kept as build/test-artefacts/workbench/calibration-amounts.png, and OCR must read the
window's caption and the title of the field-calibration level's column."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import check_window, ocr, run_shown_window  # noqa: E402

# The sub-window as the program places it, below the menu and tool bars: its caption and the grid's title row.
CAPTION_BOX = (300, 50, 700, 74)
TITLES_BOX = (0, 74, 720, 92)


def check(a, display, program):
    picture = check_window(display, os.path.join(a.artefacts, "workbench"), "calibration-amounts.png", program,
                           (0, 0, 999, 499), ("Calibration Amounts : Channel 1",), ocr_box=CAPTION_BOX)
    text = ocr(picture, box=TITLES_BOX)
    if "Level 8 Rw" not in text:
        sys.exit("OCR did not read the Rw column's title: %r (picture: %s)" % (text, picture))


def main():
    run_shown_window(check)


if __name__ == "__main__":
    main()
