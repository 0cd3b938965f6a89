#!/usr/bin/env python3
"""Integration results in a chromatogram window and the chromatogram information dialog under Xvfb.
The chart (chromatogram-results.png): blue baseline pixels along the first baseline, red window-marker
pixels within 12 px of the plot's bottom at the first window's start, cyan marker pixels 5 px under
the trace at peak 3's start, and OCR of the picture turned by 90 degrees reads a peak name. The
dialog (chromatogram-info.png): OCR reads "Sampling time:" and "09 : 05 : 07". Pictures are kept in
build/test-artefacts/workbench/."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, keep_picture, ocr, pixel, require_tools, settled_screenshot,  # noqa: E402
                      start_xvfb, stop, window_program_args)  # noqa: E402

BLUE = (0, 0, 255)
RED = (255, 0, 0)
CYAN = (0, 255, 255)


def start(program, mode, display):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.pop("QT_SCALE_FACTOR", None)
    p = subprocess.Popen([program, mode], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
    if p.stdout.readline().strip() != "shown":
        stop(p)
        sys.exit("the %s window did not come up (status %s)" % (mode, p.poll()))
    return p


def finish(p, failures, mode):
    p.stdin.close()
    if p.wait(timeout=10) != 0:
        failures.append("the %s window ended with status %d" % (mode, p.returncode))


def any_colour(ppm, colour, xs, ys):
    return any(pixel(ppm, x, y) == colour for x in xs for y in ys)


def check_chart(program, display, artefacts, failures):
    p = start(program, "chart", display)
    places = {}
    for _ in range(4):
        words = p.stdout.readline().split()
        if not words:
            break
        places[words[0]] = [int(w) for w in words[1:]]
    shot = settled_screenshot(display)
    picture = keep_picture(display, artefacts, "chromatogram-results.png")
    print("picture", picture)
    x0, y0, x1, y1 = places["baseline"]
    samples = [(x0 + (x1 - x0) * i // 10, y0 + (y1 - y0) * i // 10) for i in range(1, 10)]
    on_path = sum(1 for x, y in samples if any_colour(shot, BLUE, [x], range(y - 1, y + 2)))
    if on_path < 8:
        failures.append("blue baseline pixels at %d of 9 places along %s" % (on_path, places["baseline"]))
    bottom = places["bottom"][0]
    wx = places["window"][0]
    if not any_colour(shot, RED, range(wx - 8, wx + 3), range(bottom - 12, bottom + 1)):
        failures.append("no red window marker near x %d within 12 px of the plot bottom %d" % (wx, bottom))
    sx, sy = places["peakstart"]
    if not any_colour(shot, CYAN, range(sx - 2, sx + 3), range(sy + 3, sy + 8)):
        failures.append("no cyan marker 5 px under the trace at %d, %d" % (sx, sy))
    with tempfile.TemporaryDirectory(prefix="rotated-") as work:
        turned = os.path.join(work, "turned.png")
        subprocess.run(["convert", picture, "-crop", "1200x500+0+0", "+repage", "-rotate", "90", turned], check=True)
        text = ocr(turned, scale=3)
    if not any(name in text for name in ("Methane", "Ethane", "Propane")):
        failures.append("OCR of the turned picture read no peak name: %r" % text)
    finish(p, failures, "chart")


def check_info(program, display, artefacts, failures):
    p = start(program, "info", display)
    settled_screenshot(display)
    picture = keep_picture(display, artefacts, "chromatogram-info.png")
    print("picture", picture)
    # Captions and values apart: the values' boxes would join the two columns' lines. OCR does not
    # keep the blanks around the colons (the exact text is the offscreen test's).
    for words, box in (("Sampling time:", (20, 20, 150, 240)), ("09 : 05 : 07", (158, 30, 318, 55))):
        text = ocr(picture, box=box, scale=3)
        if words.replace(" ", "") not in text.replace(" ", ""):
            failures.append("OCR did not read %r in the dialog: %r" % (words, text))
    finish(p, failures, "info")


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    xvfb = None
    try:
        xvfb, display = start_xvfb("1280x600x24")
        artefacts = os.path.join(a.artefacts, "workbench")
        failures = []
        check_chart(a.program, display, artefacts, failures)
        check_info(a.program, display, artefacts, failures)
        if failures:
            sys.exit("; ".join(failures))
        print("ok")
    finally:
        stop(xvfb)


if __name__ == "__main__":
    main()
