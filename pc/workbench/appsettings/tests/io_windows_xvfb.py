#!/usr/bin/env python3
"""The analog outputs window under Xvfb, as a new user meets it: five outputs on firmware 2.00 build 01,
so nine columns with "Startup Output%", rows "Output 1" to "Output 5"; first with the Parameter list
open over the second row's cell (its components readable), then with the right-click menu and its one
entry "Copy to Clipboard". Both pictures are kept in build/test-artefacts/workbench/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, require_tools, start_shown, start_xvfb, stop,  # noqa: E402
                      window_program_args)

# The main window covers the top-left 1260 x 560 pixels.
WINDOW = (0, 0, 1259, 559)


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    artefacts = os.path.join(a.artefacts, "workbench")

    xvfb = program = None
    try:
        xvfb, display = start_xvfb("1280x600x24")
        program = start_shown([a.program], display)
        check_window(display, artefacts, "io-analog-outputs-list.png", program, WINDOW,
                     ("Analog", "Param Type", "Update On", "tartup Output%", "Output 4", "Ethane (Chan 1)",
                      "Propane"))
        stop(program)
        program = start_shown([a.program, "--popup"], display)
        check_window(display, artefacts, "io-analog-outputs-popup.png", program, WINDOW,
                     ("Copy to Clipboard", "Parameter", "Normalized Amounts", "Analog Output Param Type"))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
