#!/usr/bin/env python3
"""The main window under Xvfb with the instrument status window (running 42 s into a run, the supply
at 9.0 V, channel 2 with a DMD detector, channel 4 not installed) and the clock window with the PC
time ticked. First the status window's Instrument tab: OCR reads the running time, the DMD caption,
"n/a" and the clock's caption, and the clock's day box is greyed; then its Enhanced tab: the supply
label's text is drawn in dark red (its full strokes (192, 0, 0) within the smoothing). Both pictures are kept in build/test-artefacts/workbench/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, pixel, printed_rects, require_tools, settled_screenshot,  # noqa: E402
                      start_shown, start_xvfb, stop, window_program_args)

DARK_RED = (192, 0, 0)
WHITE = (255, 255, 255)


def colours(ppm, rect):
    x, y, w, h = rect
    return {pixel(ppm, x + i, y + j) for i in range(1, w - 1) for j in range(1, h - 1)}


def darkest(found):
    """The colour of the text's full strokes: the darkest pixel (the text is smoothed at its edges)."""
    return min(found, key=sum)


def near(colour, expected, tolerance=16):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def shown(program_path, tab, display):
    program = start_shown([program_path, "--tab", str(tab)], display)
    return program, printed_rects(program, 2)


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    artefacts = os.path.join(a.artefacts, "workbench")

    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        program, at = shown(a.program, 0, display)
        check_window(display, artefacts, "control-status-clock.png", program, (0, 0, 999, 699),
                     ("Running 42 s", "Column/Transf. temp.", "n/a", "Clock"))
        if WHITE in colours(settled_screenshot(display), at["day"]):
            sys.exit("the clock's day box is not greyed while the PC time is ticked")
        stop(program)
        program, at = shown(a.program, 1, display)
        check_window(display, artefacts, "control-status-enhanced.png", program, (0, 0, 999, 699),
                     ("Power Supply",))
        ink = darkest(colours(settled_screenshot(display), at["supply"]))
        if not near(ink, DARK_RED):
            sys.exit("the supply label of 9.0 V is drawn in %r, not in dark red %r" % (ink, DARK_RED))
        print("ok")
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
