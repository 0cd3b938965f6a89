#!/usr/bin/env python3
"""The download dialog under Xvfb with Solution ticked: the slot list and the name box of slot 1 are
shown, Method and Application ticked by the solution (greyed). OCR reads the caption and the choices; the picture
is kept in build/test-artefacts/workbench/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import X_TOOLS, check_window, require_tools, start_shown, start_xvfb, stop, window_program_args  # noqa: E402


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    artefacts = os.path.join(a.artefacts, "workbench")
    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        program = start_shown([a.program], display)
        check_window(display, artefacts, "transfer-download-solution.png", program, (0, 0, 699, 559),
                     ("Download to", "Solution", "Sequence", "Real Time Clock", "USB Storage"), painted=0.5)
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
