#!/usr/bin/env python3
"""A chromatogram data file opened into a chromatogram window under Xvfb, with the integration results
of the file beside it drawn on it (chromatogram-data-open.png): the file is written by the
independent writer (chrom_data_file.py), three Gaussian peaks over 60 s; blue baseline pixels along
the second baseline, blue drop pixels along the first drop, and OCR of the picture turned by 90
degrees reads a peak name from the annotations. The picture is kept in build/test-artefacts/workbench/."""
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "testsupport"))
sys.path.insert(0, HERE)
from xvfb_kit import (X_TOOLS, keep_picture, ocr, pixel, require_tools, settled_screenshot,  # noqa: E402
                      start_xvfb, stop, window_program_args)  # noqa: E402
import chrom_data_file as cdf  # noqa: E402

BLUE = (0, 0, 255)


def trace():
    points = []
    for i in range(6000):
        t = i / 100
        mv = 0.2 + sum(h * math.exp(-0.5 * ((t - at) / 1.5) ** 2) for at, h in ((15, 5), (30, 8), (45, 6)))
        points.append(round(mv * 100000))
    return points


def blue_along(shot, line, places=9):
    x0, y0, x1, y1 = line
    hits = 0
    for i in range(1, places + 1):
        x = x0 + (x1 - x0) * i // (places + 1)
        y = y0 + (y1 - y0) * i // (places + 1)
        if any(pixel(shot, px, py) == BLUE for px in range(x - 1, x + 2) for py in range(y - 1, y + 2)):
            hits += 1
    return hits


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    xvfb = p = None
    failures = []
    try:
        xvfb, display = start_xvfb("1280x600x24")
        artefacts = os.path.join(a.artefacts, "workbench")
        with tempfile.TemporaryDirectory(prefix="kdat-show-") as work:
            kdat = os.path.join(work, "Run.A.kdat")
            with open(kdat, "wb") as f:
                f.write(cdf.write([trace()], freq=(100, 0, 0, 0)))
            env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
            env.pop("QT_SCALE_FACTOR", None)
            p = subprocess.Popen([a.program, kdat], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True)
            lines = {}
            for line in p.stdout:
                words = line.split()
                if not words or words[0] == "end":
                    break
                lines[words[0]] = words[1:]
            if lines.get("result") != ["0"]:
                sys.exit("the file did not open: %r" % lines)
            shot = settled_screenshot(display)
            picture = keep_picture(display, artefacts, "chromatogram-data-open.png")
            print("picture", picture)
            for name in ("baseline", "drop"):
                if name not in lines:
                    failures.append("no %s drawn" % name)
                    continue
                hits = blue_along(shot, [int(v) for v in lines[name]])
                if hits < 8:
                    failures.append("blue %s pixels at %d of 9 places along %s" % (name, hits, lines[name]))
            turned = os.path.join(work, "turned.png")
            subprocess.run(["convert", picture, "-crop", "1200x500+0+0", "+repage", "-rotate", "90", turned], check=True)
            text = ocr(turned, scale=3)
            if not any(n in text for n in ("Methane", "Ethane", "Propane")):
                failures.append("OCR of the turned picture read no peak name: %r" % text)
            p.stdin.close()
            if p.wait(timeout=10) != 0:
                failures.append("the window ended with status %d: %s" % (p.returncode, p.stderr.read()))
            p = None
        if failures:
            sys.exit("; ".join(failures))
        print("ok")
    finally:
        stop(p, xvfb)


if __name__ == "__main__":
    main()
