#!/usr/bin/env python3
"""The Modbus setup window under Xvfb in the main window, three pictures kept under
build/test-artefacts/workbench/: "Registers Setup" with the "Parameter ID." list dropped down over a
cell (modbus-registers-list.png; OCR reads the header and catalogue entries), "Process Settings"
with 7 data bits in RTU mode (modbus-settings-warning.png; OCR reads the warning, and it is red),
and the paste option dialog after a block copy (modbus-paste-dialog.png; OCR reads its captions,
and not the end address, which a block copy hides)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, ocr, read_ppm, require_tools, start_xvfb, stop,  # noqa: E402
                      settled_screenshot, window_program_args)

WINDOW = (0, 0, 999, 699)


def red_pixels(ppm, box):
    """Pixels in `box` that are plainly red: the warning's text."""
    width, _, pixels = read_ppm(ppm)
    left, top, right, bottom = box
    count = 0
    for y in range(top, bottom + 1):
        row = pixels[(y * width + left) * 3:(y * width + right + 1) * 3]
        for x in range(0, len(row), 3):
            if row[x] > 180 and row[x + 1] < 80 and row[x + 2] < 80:
                count += 1
    return count


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args(("registers", "settings", "paste"))
    wanted = lambda stage: a.stage in ("all", stage)
    artefacts = os.path.join(a.artefacts, "workbench")

    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        env.pop("QT_SCALE_FACTOR", None)
        program = subprocess.Popen([a.program], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, text=True)
        if program.stdout.readline().strip() != "shown":
            sys.exit("the Modbus setup window did not come up (status %s)" % program.poll())
        if wanted("registers"):
            check_window(display, artefacts, "modbus-registers-list.png", program, WINDOW,
                         ("Registers Setup", "Parameter ID.", "Sample Line Setpoint", "Set TCD Range",
                          "Set Backflush Time"))
        if not wanted("settings") and not wanted("paste"):
            return
        program.stdin.write("settings\n")
        program.stdin.flush()
        if program.stdout.readline().strip() != "settings":
            sys.exit("the settings tab did not come up (status %s)" % program.poll())
        if wanted("settings"):
            check_window(display, artefacts, "modbus-settings-warning.png", program, WINDOW,
                         ("Process Settings", "Slave Address", "9600:N,7,1", "combination of 7 data bits"))
            reds = red_pixels(settled_screenshot(display), WINDOW)
            if reds < 50:
                sys.exit("the warning is not red: %d red pixels" % reds)
            print("red pixels", reds)
        if not wanted("paste"):
            return
        program.stdin.write("paste\n")
        program.stdin.flush()
        if program.stdout.readline().strip() != "paste":
            sys.exit("the paste dialog did not come up (status %s)" % program.poll())
        picture = check_window(display, artefacts, "modbus-paste-dialog.png", program, WINDOW,
                               ("Paste to Single Line", "Paste to Block of Lines", "Start Register Address",
                                "Increase #Peak column value", "Note that registers are copied"))
        if "End Register" in ocr(picture, box=WINDOW):
            sys.exit("the end address is shown after a block copy (picture: %s)" % picture)
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
