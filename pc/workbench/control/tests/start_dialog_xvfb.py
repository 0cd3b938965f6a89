#!/usr/bin/env python3
"""The start dialog under Xvfb for a method with three calibration levels: with the firmware's
multi-level calibration OCR reads the curve row "Recalculate Calibration Curve"; without it the row is
absent while the rest of the dialog reads as before. Both pictures are kept in
build/test-artefacts/workbench/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, ocr, printed_rects, require_tools, start_shown,  # noqa: E402
                      start_xvfb, stop, window_program_args)

CURVE = "Recalculate Calibration Curve"


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    artefacts = os.path.join(a.artefacts, "workbench")

    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        for multilevel, name in ((1, "start-dialog-multilevel.png"), (0, "start-dialog.png")):
            program = start_shown([a.program, "--multilevel", str(multilevel)], display)
            x, y, w, h = printed_rects(program, 1)["dialog"]
            box = (max(x, 0), max(y, 0), x + w - 1, y + h - 1)
            words = ("Full Automation", "Single Run", "Column Reconditioning") + ((CURVE,) if multilevel else ())
            picture = check_window(display, artefacts, name, program, box, words)
            if not multilevel and "Calibration Curve" in ocr(picture, box=box):
                sys.exit("the curve row shows without multi-level firmware (picture: %s)" % picture)
            stop(program)
            program = None
        print("ok")
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
