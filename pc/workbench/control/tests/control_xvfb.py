#!/usr/bin/env python3
"""The main window under Xvfb with the instrument cleaning its columns and the Control menu open:
the picture is kept as build/test-artefacts/workbench/keldainst-control-cleaning.png, and OCR must
read "Stop Column Reconditioning" in the open menu."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, require_tools, start_shown, start_xvfb, stop,  # noqa: E402
                      window_program_args)

CLEANING = 10


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()

    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        program = start_shown([a.program, str(CLEANING)], display)
        # The window covers the top-left 800 x 560 pixels; the rest of the screen stays black.
        check_window(display, os.path.join(a.artefacts, "workbench"), "keldainst-control-cleaning.png", program,
                     (0, 0, 799, 559), ("Stop Column Reconditioning", "Upload", "Download", "Instrument Status"))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
