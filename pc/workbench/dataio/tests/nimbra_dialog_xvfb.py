#!/usr/bin/env python3
"""The Nimbra channel dialog under Xvfb in its import wording, channel 3 chosen and the factor 10.
The picture is kept as build/test-artefacts/workbench/nimbra-channel-dialog.png; OCR must read the
frame "Select channel", "Channel 3", the factor's label and the buttons."""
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
        program = subprocess.Popen([a.program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = program.stdout.readline().strip()
        if line != "shown":
            sys.exit("the dialog was not shown: %r (status %s)" % (line, program.poll()))
        check_window(display, os.path.join(a.artefacts, "workbench"), "nimbra-channel-dialog.png", program,
                     (0, 0, 250, 200), ("Select channel", "Channel 3", "factor", "Cancel", "imported"),
                     painted=0.8, ocr_box=(0, 0, 600, 400))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
