#!/usr/bin/env python3
"""The normalisation table window under Xvfb: the grid in the research run mode, with its column
"MetPkTbl_Pk#", and the refusal box of Paste Line after a rename. The pictures are kept in
build/test-artefacts/workbench/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, ocr, require_tools, start_shown, start_xvfb, stop,  # noqa: E402
                      window_program_args)

WINDOW = (0, 0, 899, 319)
HEADINGS = (10, 40, 889, 56)


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    artefacts = os.path.join(a.artefacts, "workbench")

    xvfb = program = None
    try:
        xvfb, display = start_xvfb("1024x600x24")
        program = start_shown([a.program, "--research"], display)
        picture = check_window(display, artefacts, "normalization-research.png", program, WINDOW,
                               ("Synchronize", "Propane"))
        # The grid's headings are small type: OCR reads their row alone, enlarged.
        headings = ocr(picture, box=HEADINGS, scale=3)
        for word in ("Bridge Comp #", "MetPkTb"):  # OCR may read its l as I
            if word not in headings:
                sys.exit("OCR did not read %r in the headings: %r (picture: %s)" % (word, headings, picture))
        stop(program)
        program = start_shown([a.program, "--refusal"], display)
        check_window(display, artefacts, "normalization-sync-first.png", program, WINDOW,
                     ("please sync first",), ocr_box=(270, 80, 620, 160))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
