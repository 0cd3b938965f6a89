#!/usr/bin/env python3
"""The alarm window under Xvfb, as a new user meets it: three alarms on the "Alarm Table" tab with
their check cells, the relays named by their I/O point; first with the "Param Type" list open over
the second row's cell, then with the right-click Edit menu and its row commands. Both pictures are
kept in build/test-artefacts/workbench/."""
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
        program = start_shown([a.program, "--alarms"], display)
        check_window(display, artefacts, "alarm-window-type-list.png", program, WINDOW,
                     ("Alarms", "Parameter", "Invert Relay", "ethane (chan 1)", "Alarm Relay 1", "Alarm Relay 2",
                      "12. Start Run Error", "10. Any Alarm", "5. All", "8. GC Status"))
        stop(program)
        program = start_shown([a.program, "--alarms", "--popup"], display)
        check_window(display, artefacts, "alarm-window-edit-menu.png", program, WINDOW,
                     ("Copy Line", "Paste Line", "Insert Line", "Delete Line", "Fill Down", "Copy to Clipboard",
                      "Alarm Table", "Param Type", "1. Methane (chan 1)"))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
