#!/usr/bin/env python3
"""The application's table windows under Xvfb, as a new user meets them, each stage a picture pair kept
in build/test-artefacts/workbench/:
- analog-outputs: five outputs on firmware 2.00 build 01, so nine columns with "Startup Output%", rows
  "Output 1" to "Output 5"; first with the Parameter list open over the second row's cell (its
  components readable), then with the right-click menu and its one entry "Copy to Clipboard";
- alarms: three alarms on the "Alarm Table" tab with their check cells and the relays named by their
  I/O point; first with the "Param Type" list open over the second row's cell, then with the
  right-click Edit menu and its row commands;
- lcd: the LCD table window on its "Main" tab, the cyan display simulation box showing two resident
  rows (marked "=") and two scrolling ones (marked "+"), with the settings and the legend."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, background_box, check_window, ocr, require_tools, screenshot,  # noqa: E402
                      start_shown, start_xvfb, stop, window_program_args)

# The main window covers the top-left 1260 x 560 pixels.
WINDOW = (0, 0, 1259, 559)

# Per stage: the program's arguments, then (picture, words) with the list open and with the popup.
STAGES = {
    "analog-outputs": ([], ("io-analog-outputs-list.png",
                            ("Analog", "Param Type", "Update On", "Startup", "Output 4", "Ethane (Chan 1)",
                             "Propane")),
                       ("io-analog-outputs-popup.png",
                        ("Copy to Clipboard", "Parameter", "Normalized Amounts", "Analog Output Param Type"))),
    "alarms": (["--alarms"], ("alarm-window-type-list.png",
                              ("Alarms", "Parameter", "Invert Re", "ethane (chan 1)", "Alarm Relay 1",
                               "Alarm Relay 2", "9. Digital Inputs", "10. Any Alarm", "5. All", "8. GC Status")),
               ("alarm-window-edit-menu.png",
                ("Copy Line", "Paste Line", "Insert Line", "Delete Line", "Fill Down", "Copy to Clipboard",
                 "Alarm Table", "1. Methane (chan 1)"))),
    "lcd": (["--lcd"], ("lcd-window-main.png",
                        ("Display Parameters", "Contrast", "Backlight", "5 sec", "Display simulation",
                         "+ scrolling", "= resident")),
            None),
}

# The display simulation box's cyan, and what OCR reads in it alone.
CYAN = (0, 255, 255)
DISPLAY_WORDS = ("102. Actual Instrument State=", "Cabinet", "104. Actual Ambient Pressure+", "Voltage+")


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args(stages=tuple(STAGES))
    artefacts = os.path.join(a.artefacts, "workbench")

    xvfb = program = None
    try:
        xvfb, display = start_xvfb("1280x600x24")
        for name, (args, listed, popup) in STAGES.items():
            if a.stage not in ("all", name):
                continue
            program = start_shown([a.program] + args, display)
            picture = check_window(display, artefacts, listed[0], program, WINDOW, listed[1])
            if popup is None:
                box = background_box(screenshot(display), colour=CYAN)
                if box is None:
                    sys.exit("no cyan display box (picture: %s)" % picture)
                text = ocr(picture, box=box)
                missing = [word for word in DISPLAY_WORDS if word not in text]
                if missing:
                    sys.exit("OCR did not read %r in the display box: %r (picture: %s)" % (missing, text, picture))
                stop(program)
                program = None
                continue
            stop(program)
            program = start_shown([a.program] + args + ["--popup"], display)
            check_window(display, artefacts, popup[0], program, WINDOW, popup[1])
            stop(program)
            program = None
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
