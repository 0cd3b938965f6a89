#!/usr/bin/env python3
"""One chromatogram window under Xvfb: the three-peak fixture before and after "Zoom 10 x" at the
tallest peak's top. Both pictures are kept in build/test-artefacts/workbench/ (chromatogram.png,
chromatogram-zoom10.png); each must show black trace pixels in the plot, OCR must read "mV" and
"Seconds", the zoomed mV axis must span a tenth of the first, and the pictures must differ."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, keep_picture, ocr, read_ppm, require_tools, settled_screenshot,  # noqa: E402
                      start_xvfb, stop, window_program_args)# noqa: E402

WINDOW = (0, 0, 1199, 499)


def dark_pixels(ppm, box):
    width, _, pixels = read_ppm(ppm)
    left, top, right, bottom = box
    count = 0
    for y in range(top, bottom + 1):
        row = pixels[(y * width + left) * 3:(y * width + right + 1) * 3]
        count += sum(1 for i in range(0, len(row), 3) if max(row[i:i + 3]) < 60)
    return count


def answer(program, word):
    line = program.stdout.readline().split()
    if len(line) != 2 or line[0] != word:
        sys.exit("the window did not answer %r (got %r, status %s)" % (word, line, program.poll()))
    return float(line[1])


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()

    xvfb = program = None
    try:
        xvfb, display = start_xvfb("1280x600x24")
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        env.pop("QT_SCALE_FACTOR", None)
        program = subprocess.Popen([a.program], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, text=True)
        artefacts = os.path.join(a.artefacts, "workbench")
        failures = []
        spans, shots, pictures = [], [], []
        for step, word, name in ((None, "shown", "chromatogram.png"), ("zoom", "zoomed", "chromatogram-zoom10.png")):
            if step:
                program.stdin.write(step + "\n")
                program.stdin.flush()
            spans.append(answer(program, word))
            shots.append(settled_screenshot(display))
            pictures.append(keep_picture(display, artefacts, name))
            print("picture", pictures[-1])
            # The plot lies inside the window, past the axis labels.
            if dark_pixels(shots[-1], (80, 30, 1180, 440)) < 200:
                failures.append("no black trace pixels in the plot of %s" % name)
            text = ocr(pictures[-1], box=WINDOW, scale=2)
            for word_ in ("mV", "Seconds"):
                if word_ not in text:
                    failures.append("OCR did not read %r in %s: %r" % (word_, name, text))
        if abs(spans[1] - spans[0] / 10) > 1e-9 * spans[0]:
            failures.append("the zoomed mV axis spans %g, not a tenth of %g" % (spans[1], spans[0]))
        if shots[0] == shots[1]:
            failures.append("the picture did not change with the zoom")
        program.stdin.close()
        if program.wait(timeout=10) != 0:
            failures.append("the window ended with status %d" % program.returncode)
        if failures:
            sys.exit("; ".join(failures) + " (pictures: %s)" % ", ".join(pictures))
        print("ok")
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
