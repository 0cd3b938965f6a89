#!/usr/bin/env python3
"""The "Setup Reprocess List" window under Xvfb: three files of the data folder, a list of three.
The picture is kept as build/test-artefacts/workbench/reprocess-list.png; OCR must read the labels,
the files and the list entries."""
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
            sys.exit("the window was not shown: %r (status %s)" % (line, program.poll()))
        check_window(display, os.path.join(a.artefacts, "workbench"), "reprocess-list.png", program,
                     (0, 0, 849, 599), ("File Pattern", "Available files", "Reprocess List", "Run_0002.kdat"),
                     painted=0.8, ocr_box=(0, 0, 849, 599))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
