#!/usr/bin/env python3
"""A single run from the workbench on AnalyzerEmulator under Xvfb: the end-to-end test program's run case runs
with the real display; after the first run it shows the main window with channel 1's chromatogram
maximised and says "shown". The picture is kept in build/test-artefacts/workbench/run-cycle.png; the
chromatogram must be painted and OCR must read "mV". Then the program goes on (its second, stopped
run) and must pass."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, keep_picture, non_blank, ocr, require_tools, settled_screenshot,  # noqa: E402
                      start_xvfb, stop, window_program_args)  # noqa: E402

WINDOW = (0, 0, 1199, 799)


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()

    xvfb = program = None
    try:
        xvfb, display = start_xvfb("1280x900x24")
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", RUN_CYCLE_PICTURE="1")
        env.pop("QT_SCALE_FACTOR", None)
        program = subprocess.Popen([a.program, "--gtest_filter=RunOnTheEmulator.ARun*"], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
        seen = []
        for line in program.stdout:
            seen.append(line)
            if line.strip() == "shown":
                break
        else:
            sys.exit("the run did not reach its picture:\n" + "".join(seen[-40:]))
        failures = []
        shot = settled_screenshot(display)
        picture = keep_picture(display, os.path.join(a.artefacts, "workbench"), "run-cycle.png")
        print("picture", picture)
        if non_blank(shot, box=WINDOW) < 0.05:
            failures.append("the window is blank")
        text = ocr(picture, box=WINDOW, scale=2)
        if "mV" not in text:
            failures.append("OCR did not read 'mV': %r" % text)
        program.stdin.write("go\n")
        program.stdin.flush()
        rest = program.stdout.read()
        if program.wait(timeout=50) != 0:
            failures.append("the test program failed:\n" + "".join(seen[-20:]) + rest[-4000:])
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)" % picture)
        print("ok")
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
