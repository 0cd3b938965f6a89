#!/usr/bin/env python3
"""The main window under Xvfb with the integration events window of channel 2 and the peak table of a
firmware with the GOST terms: the picture is kept as build/test-artefacts/workbench/method-tables.png,
and OCR must read the events window's caption and event kind and the first GOST column's title."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, ocr, require_tools, start_shown, start_xvfb, stop,  # noqa: E402
                      window_program_args)

# The two sub-windows as the program places them; OCR reads the grids' small text only box by box.
EVENTS_BOX = (0, 50, 620, 190)
GOST_TITLES_BOX = (505, 300, 980, 330)  # the peak table's title row, scrolled to its end


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()

    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        program = start_shown([a.program], display)
        picture = check_window(display, os.path.join(a.artefacts, "workbench"), "method-tables.png", program,
                               (0, 0, 999, 699),
                               ("Integration Events: Channel 2", "13. Turn Integration On",
                                "18. Detect Negative Peaks On"), ocr_box=EVENTS_BOX)
        text = ocr(picture, box=GOST_TITLES_BOX)
        if "GOST-R7 T2:A%" not in text:
            sys.exit("OCR did not read the first GOST column in the peak table: %r (picture: %s)" % (text, picture))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
