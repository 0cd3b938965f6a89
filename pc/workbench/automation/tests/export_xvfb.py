#!/usr/bin/env python3
"""The FTP service window after a test that the analyser answered "Success" (OCR reads the frame's
captions, the status and the result) and the site information window on firmware without the
calibration gas values (OCR reads "n/a" and the stream grid), under Xvfb. The pictures are kept in
build/test-artefacts/workbench/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import X_TOOLS, check_window, require_tools, start_shown, start_xvfb, stop, window_program_args  # noqa: E402

STAGES = {
    "ftp": ("export-ftp-success.png", (0, 0, 700, 360), ("Test FTP Service", "Transfer Status", "Success", "Control")),
    "site": ("site-info-not-available.png", (0, 0, 360, 590), ("n/a", "Customer ID", "Stream Identity", "Metering")),
}


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args(tuple(STAGES))
    artefacts = os.path.join(a.artefacts, "workbench")
    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        for stage, (picture, box, words) in STAGES.items():
            if a.stage not in ("all", stage):
                continue
            program = start_shown([a.program, "--window", stage], display)
            check_window(display, artefacts, picture, program, box, words)
            stop(program)
            program = None
        print("ok")
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
