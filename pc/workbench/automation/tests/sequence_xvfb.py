#!/usr/bin/env python3
"""The main window under Xvfb with the sequence window in GOST mode. First its "Calibration Table":
OCR reads the table's captions and "GOST optional", and a fixed cell is painted blue; then its
"Calibration Properties": OCR reads the page (not the greyed triggers), the runs-performed box is greyed (disabled) while
the hour box stays white (enabled). Both pictures are kept in build/test-artefacts/workbench/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, pixel, printed_rects, require_tools, settled_screenshot,  # noqa: E402
                      start_shown, start_xvfb, stop, window_program_args)

BLUE = (0, 0, 255)
WHITE = (255, 255, 255)


def centre(ppm, rect):
    x, y, w, h = rect
    return pixel(ppm, x + w // 2, y + h // 2)


def inside(ppm, rect):
    x, y, w, h = rect
    return {pixel(ppm, x + i, y + j) for i in range(3, w - 3) for j in range(3, h - 3)}


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    artefacts = os.path.join(a.artefacts, "workbench")

    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        program = start_shown([a.program, "--tab", "2"], display)
        at = printed_rects(program, 3)
        check_window(display, artefacts, "sequence-gost-calibration-table.png", program, (0, 0, 899, 519),
                     ("Calibration Table", "Calib.Type", "Stream #"))
        shot = settled_screenshot(display)
        if centre(shot, at["fixed"]) != BLUE:
            sys.exit("the fixed cell of line 3 is not painted blue")
        if WHITE not in inside(shot, at["fixed"]):
            sys.exit("the fixed cell of line 3 has no white text")
        stop(program)
        program = start_shown([a.program, "--tab", "5"], display)
        at = printed_rects(program, 3)
        check_window(display, artefacts, "sequence-gost-calibration-properties.png", program, (0, 0, 899, 519),
                     ("When sequence is running", "On Verification Failure", "Hour", "Once Every n days"))
        shot = settled_screenshot(display)
        if WHITE in inside(shot, at["runs"]):
            sys.exit("the runs-performed box is not greyed in GOST mode")
        if WHITE not in inside(shot, at["hour"]):
            sys.exit("the hour box is greyed in GOST mode")
        print("ok")
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
