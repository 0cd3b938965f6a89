#!/usr/bin/env python3
"""The diagnostics report window under Xvfb with three fixture files: OCR reads the captions of its
three lists and an entry of each. The picture is kept as build/test-artefacts/workbench/diagnostics-report.png."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, keep_picture, ocr, require_tools, settled_screenshot, start_xvfb,  # noqa: E402
                      stop, window_program_args)  # noqa: E402

WORDS = ["Workstation errors (local file errorlist.txt)", "Error Report (remote file errorlog.txt)",
         "Current Application Report (remote file samprslt.txt)", "Link lost", "Oven temperature low", "Methane"]


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    xvfb = p = None
    try:
        xvfb, display = start_xvfb("1024x768x24")
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        env.pop("QT_SCALE_FACTOR", None)
        p = subprocess.Popen([a.program], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        if p.stdout.readline().strip() != "shown":
            sys.exit("the diagnostics window did not come up (status %s)" % p.poll())
        settled_screenshot(display)
        picture = keep_picture(display, os.path.join(a.artefacts, "workbench"), "diagnostics-report.png")
        print("picture", picture)
        text = " ".join(ocr(picture, scale=3).split())
        missing = [w for w in WORDS if w.replace(" ", "") not in text.replace(" ", "")]
        p.stdin.close()
        if p.wait(timeout=10) != 0:
            sys.exit("the diagnostics window ended with status %d" % p.returncode)
        if missing:
            sys.exit("OCR did not read %r in: %r" % (missing, text))
        print("ok")
    finally:
        stop(p, xvfb)


if __name__ == "__main__":
    main()
