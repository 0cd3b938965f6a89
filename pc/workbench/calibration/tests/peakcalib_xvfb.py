#!/usr/bin/env python3
"""The peak calibration window under Xvfb with GOST calibration ticked: the picture is kept as
build/test-artefacts/workbench/peak-calibration.png, OCR must read "Calibration Settings", and the
window reports the levels list at "1" and disabled and the "Changelist" button shown but disabled
with an empty change list. The curve chart in the window is painted with the selected peak: its first
point is a blue marker and its calibration line draws red pixels."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import check_window, pixel, printed_rects, read_ppm, run_shown_window, settled_screenshot  # noqa: E402

WINDOW_BOX = (0, 0, 599, 624)
TITLE_BOX = (0, 0, 400, 60)
BLUE = (0, 0, 255)
RED = (255, 0, 0)


def count_colour(ppm, box, colour):
    width, _, pixels = read_ppm(ppm)
    left, top, right, bottom = box
    wanted = bytes(colour)
    return sum(1 for y in range(top, bottom + 1) for x in range(left, right + 1)
               if pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] == wanted)


def check(a, display, program):
    line = program.stdout.readline().split()
    if line != ["state", "1", "0", "1", "0"]:
        sys.exit("levels list or Changelist button not as GOST and an empty list leave them: %r" % line)
    rects = printed_rects(program, 2)
    picture = check_window(display, os.path.join(a.artefacts, "workbench"), "peak-calibration.png", program,
                           WINDOW_BOX, ("Calibration Settings",), ocr_box=TITLE_BOX)
    shot = settled_screenshot(display)
    x, y, w, h = rects["chart"]
    if w < 50 or h < 50:
        sys.exit("the chart is not in the window: %r (picture: %s)" % (rects["chart"], picture))
    px, py, _, _ = rects["point"]
    if px < 0:
        sys.exit("the chart draws no point of the selected peak (picture: %s)" % picture)
    if pixel(shot, px, py) != BLUE:
        sys.exit("the first point at %d,%d is %r, not blue (picture: %s)" % (px, py, pixel(shot, px, py), picture))
    if count_colour(shot, (x, y, x + w - 1, y + h - 1), RED) < 20:
        sys.exit("the chart shows no red calibration line (picture: %s)" % picture)
    print("ok chart")


def main():
    run_shown_window(check)


if __name__ == "__main__":
    main()
