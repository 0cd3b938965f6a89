#!/usr/bin/env python3
"""The main window under Xvfb with the instrument cleaning its columns and the Control menu open:
the picture is kept as build/test-artefacts/workbench/keldainst-control-cleaning.png, and OCR must
read "Stop Column Reconditioning" in the open menu."""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, keep_picture, non_blank, ocr, require_tools, settled_screenshot,  # noqa: E402
                      start_shown, start_xvfb, stop)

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
        # The open menu painted: two pictures alike.
        previous = settled_screenshot(display)
        picture = keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-control-cleaning.png")
        print("picture", picture)
        failures = []
        if program.poll() is not None:
            failures.append("the window ended with status %d" % program.returncode)
        # The window covers the top-left 800 x 560 pixels; the rest of the screen stays black.
        if non_blank(previous, box=(0, 0, 799, 559), background=(0, 0, 0)) < 0.9:
            failures.append("the window is not painted")
        text = ocr(picture, box=(0, 0, 799, 559))
        if "Stop Column Reconditioning" not in text:
            failures.append("OCR did not read \"Stop Column Reconditioning\": %r" % text)
        for entry in ("Upload", "Download", "Instrument Status"):
            if entry not in text:
                failures.append("OCR did not read %r in the Control menu: %r" % (entry, text))
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)" % picture)
        print("ok")
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
