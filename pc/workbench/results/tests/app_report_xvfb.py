#!/usr/bin/env python3
"""The application report of an ISO 6976-2016 sample under Xvfb: OCR reads the three block headings
SAMPLE, ENERGY and CONDITIONS in the grid's first row; after a Shift-click on the Wobbe index's second
value, OCR reads that value enlarged where the grid was. Both pictures are kept under
build/test-artefacts/workbench/."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (Keyboard, X_TOOLS, keep_picture, non_blank, ocr, own_home, require_tools,  # noqa: E402
                      settled_screenshot, start_xvfb, stop, window_program_args)


def shift_click(display, x, y):
    kb = Keyboard(display)
    try:
        shift = kb.x11.XKeysymToKeycode(kb.dpy, kb.x11.XStringToKeysym(b"Shift_L"))
        kb.point(x, y)
        time.sleep(0.1)
        kb.xtst.XTestFakeKeyEvent(kb.dpy, shift, 1, 0)
        kb.x11.XFlush(kb.dpy)
        time.sleep(0.1)
        kb.click(x, y)
        time.sleep(0.1)
        kb.xtst.XTestFakeKeyEvent(kb.dpy, shift, 0, 0)
        kb.x11.XFlush(kb.dpy)
    finally:
        kb.close()


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    artefacts = os.path.join(a.artefacts, "workbench")

    xvfb = program = None
    with own_home():
        try:
            xvfb, display = start_xvfb("1280x800x24")  # the three blocks side by side need 1200 pixels
            env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
            env.pop("QT_SCALE_FACTOR", None)
            program = subprocess.Popen([a.program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                       text=True)
            if program.stdout.readline().strip() != "shown":
                sys.exit("the report did not show (status %s)" % program.poll())
            gx, gy, gw, row = (int(v) for v in program.stdout.readline().split()[1:])
            cx, cy = (int(v) for v in program.stdout.readline().split()[1:])
            shot = settled_screenshot(display, tries=25)
            picture = keep_picture(display, artefacts, "application-report-xvfb.png")
            print("picture", picture)
            failures = []
            if non_blank(shot, box=(gx, gy, gx + gw - 1, gy + 3 * row), background=(0, 0, 0)) < 0.5:
                failures.append("the sample grid is not painted")
            band = ocr(picture, box=(gx, gy, gx + gw - 1, gy + row))
            for heading in ("SAMPLE", "ENERGY", "CONDITIONS"):
                if heading not in band:
                    failures.append("OCR did not read %s in the first row: %r" % (heading, band))

            shift_click(display, cx, cy)
            settled_screenshot(display, tries=25)
            enlarged = keep_picture(display, artefacts, "application-report-enlarged-xvfb.png")
            print("picture", enlarged)
            # Glyphs of 96 points read best made small.
            text = ocr(enlarged, box=(gx, gy + 40, gx + gw - 1, gy + 340), scale=0.3).replace(" ", "")
            if "50.200" not in text:
                failures.append("OCR did not read the enlarged value 50.200: %r" % text)
            if program.poll() is not None:
                failures.append("the report ended with status %d" % program.returncode)
            if failures:
                sys.exit("; ".join(failures))
            print("ok")
        finally:
            stop(program, xvfb)


if __name__ == "__main__":
    main()
