#!/usr/bin/env python3
"""The configurator's Automation tab under Xvfb with I/O counts the instrument cannot serve, shown in
dark red bold, and the "Configure USB" window with the record's list. OCR reads the captions and the
serial numbers; the dark red text is counted in the picture, kept in build/test-artefacts/configurator/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, ocr, read_ppm, require_tools, settled_screenshot, start_shown,  # noqa: E402
                      start_xvfb, stop, window_program_args)


def dark_red_pixels(ppm):
    width, height, pixels = read_ppm(ppm)
    count = 0
    for at in range(0, width * height * 3, 3):
        r, g, b = pixels[at], pixels[at + 1], pixels[at + 2]
        if r >= 150 and g <= 60 and b <= 60:
            count += 1
    return count


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    artefacts = os.path.join(a.artefacts, "configurator")
    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        program = start_shown([a.program], display)
        red = dark_red_pixels(settled_screenshot(display))
        if red < 20:
            sys.exit("no dark red I/O count on the Automation tab (%d pixels)" % red)
        picture = check_window(display, artefacts, "automation-and-usb.png", program, (0, 0, 1023, 699),
                               ("Alarm Relays", "Timed Relays", "Board"), painted=0.5)
        # The USB table on its own: read with the main window beside it, its lines merge with the
        # main window's rows.
        usb = ocr(picture, box=(742, 0, 1023, 255))
        for word in ("USB Serial", "FT9Z8Y7X"):
            if word not in usb:
                sys.exit("OCR did not read %r in the USB window: %r (picture: %s)" % (word, usb, picture))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
