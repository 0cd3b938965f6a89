#!/usr/bin/env python3
"""The main window under Xvfb with the instrument cleaning its columns and the Control menu open:
the picture is kept as build/test-artefacts/workbench/keldainst-control-cleaning.png, and OCR must
read "Stop Column Reconditioning" in the open menu."""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, require_tools, start_shown, start_xvfb, stop)  # noqa: E402

CLEANING = 10


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--artefacts", required=True)
    p.add_argument("--emucfg", help="not used; accepted as the workbench's other Xvfb tests take it")
    a = p.parse_args()
    require_tools(*X_TOOLS, "tesseract", "convert")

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
