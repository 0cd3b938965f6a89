#!/usr/bin/env python3
"""The main window under Xvfb with the instrument setup window on channel 2, a DMD channel in a psi
configuration: the picture is kept as build/test-artefacts/workbench/method-setup-dmd-psi.png, and
OCR must read the DMD captions and the psi rise unit."""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, keep_picture, non_blank, ocr, require_tools, settled_screenshot,  # noqa: E402
                      start_shown, start_xvfb, stop)


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--artefacts", required=True)
    a = p.parse_args()

    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        program = start_shown([a.program], display)
        previous = settled_screenshot(display)
        picture = keep_picture(display, os.path.join(a.artefacts, "workbench"), "method-setup-dmd-psi.png")
        print("picture", picture)
        failures = []
        if program.poll() is not None:
            failures.append("the window ended with status %d" % program.returncode)
        if non_blank(previous, box=(0, 0, 999, 699), background=(0, 0, 0)) < 0.9:
            failures.append("the window is not painted")
        text = ocr(picture, box=(0, 0, 999, 699))
        for caption in ("Transfer temperature:", "Analysis", "Tuning", "PSI/min"):
            if caption not in text:
                failures.append("OCR did not read %r: %r" % (caption, text))
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)" % picture)
        print("ok")
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
