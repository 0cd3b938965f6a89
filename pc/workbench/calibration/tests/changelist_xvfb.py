#!/usr/bin/env python3
"""The calibration point removal window under Xvfb with two marked points: the picture is kept as
build/test-artefacts/workbench/changelist-two-points.png, and OCR must read a point's line and the
"Revert all points" button."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, require_tools, start_xvfb, stop, window_program_args)  # noqa: E402


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()

    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        env.pop("QT_SCALE_FACTOR", None)
        program = subprocess.Popen([a.program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   text=True)
        if program.stdout.readline().strip() != "shown":
            sys.exit("the window did not come up (status %s)" % program.poll())
        # The window stands at the top left, about 690 x 430 pixels; the rest of the screen stays black.
        check_window(display, os.path.join(a.artefacts, "workbench"), "changelist-two-points.png", program,
                     (0, 0, 599, 399), ("Channel 1;", "Revert all points", "Revert selected point"), painted=0.95,
                     ocr_box=(0, 0, 719, 479))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
