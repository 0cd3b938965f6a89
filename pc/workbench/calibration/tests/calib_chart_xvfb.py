#!/usr/bin/env python3
"""The calibration curve chart under Xvfb: points of levels 1-3 (one marked), two level 8 points and a
quadratic with its Rw curve. Three pictures are kept in build/test-artefacts/workbench/: the chart
(painted; red, blue and green pixels, the marked point red; OCR reads "Area", and "Amount" once the picture is turned by
90 degrees), the chart with the tooltip of a point the pointer rests on ("level:"), and the chart
after "Scale" (differs from the first)."""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, Keyboard, keep_picture, non_blank, ocr, pixel, printed_rects,  # noqa: E402
                      read_ppm, require_tools, run_shown_window, settled_screenshot)

PURE = {"red": (255, 0, 0), "blue": (0, 0, 255), "green": (0, 255, 0)}


def colour_counts(ppm, box):
    width, _, pixels = read_ppm(ppm)
    left, top, right, bottom = box
    counts = dict.fromkeys(PURE, 0)
    wanted = {bytes(v): k for k, v in PURE.items()}
    for y in range(top, bottom + 1):
        row = pixels[(y * width + left) * 3:(y * width + right + 1) * 3]
        for x in range(0, len(row), 3):
            name = wanted.get(bytes(row[x:x + 3]))
            if name:
                counts[name] += 1
    return counts


def rotated_text(picture, box):
    with tempfile.TemporaryDirectory(prefix="rotate-") as work:
        turned = os.path.join(work, "turned.png")
        left, top, right, bottom = box
        subprocess.run(["convert", picture, "-crop", "%dx%d+%d+%d" % (right - left + 1, bottom - top + 1, left, top),
                        "+repage", "-rotate", "90", turned], check=True)
        return ocr(turned)


def check(a, display, program):
    rects = printed_rects(program, 5)
    x, y, w, h = rects["chart"]
    box = (x, y, x + w - 1, y + h - 1)
    artefacts = os.path.join(a.artefacts, "workbench")
    failures = []

    first = settled_screenshot(display)
    picture = keep_picture(display, artefacts, "calib-chart.png")
    print("picture", picture)
    if non_blank(first, box=box, background=(0, 0, 0)) < 0.95:
        failures.append("the chart is not painted")
    counts = colour_counts(first, box)
    for name, count in counts.items():
        if count == 0:
            failures.append("no %s pixels" % name)
    # The markers in their colours: a level 1 point blue, the marked one red, a level 8 point green.
    for name, colour in (("point", "blue"), ("marked", "red"), ("rw", "green")):
        mx, my, _, _ = rects[name]
        if pixel(first, mx, my) != PURE[colour]:
            failures.append("the %s point at %d,%d is %r, not %s" % (name, mx, my, pixel(first, mx, my), colour))
    if "Area" not in ocr(picture, box=box):
        failures.append("OCR did not read 'Area'")
    turned = rotated_text(picture, box)
    if "Amount" not in turned:
        failures.append("OCR of the turned picture did not read 'Amount': %r" % turned)

    mouse = Keyboard(display)
    try:
        px, py, _, _ = rects["point"]
        mouse.point(px, py)
        time.sleep(0.7)  # shown after 300 ms, hidden after 1.8 s
        tip = keep_picture(display, artefacts, "calib-chart-tooltip.png")
        print("picture", tip)
        tip_text = ocr(tip, box=(px, py, min(px + 260, box[2]), min(py + 120, box[3])))
        if "level:" not in tip_text and "Calibration line" not in tip_text:
            failures.append("OCR did not read the tooltip: %r" % tip_text)

        sx, sy, sw, sh = rects["scale"]
        mouse.click(sx + sw // 2, sy + sh // 2)
        time.sleep(0.3)
        scaled = settled_screenshot(display)
        keep_picture(display, artefacts, "calib-chart-scaled.png")
        if read_ppm(scaled)[2] == read_ppm(first)[2]:
            failures.append("the chart did not change after Scale")
    finally:
        mouse.close()
    if program.poll() is not None:
        failures.append("the window ended with status %d" % program.returncode)
    if failures:
        sys.exit("; ".join(failures) + " (picture: %s)" % picture)
    print("ok", counts)


if __name__ == "__main__":
    require_tools(*X_TOOLS, "tesseract", "convert")
    run_shown_window(check)
