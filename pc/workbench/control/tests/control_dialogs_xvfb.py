#!/usr/bin/env python3
"""The column reconditioning dialog (channels 2 and 4 unused) and the I/O test dialog after a read of
the digital inputs under Xvfb: OCR reads the duration's label and the list's heading. Both pictures are
kept in build/test-artefacts/workbench/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
import subprocess  # noqa: E402
import tempfile  # noqa: E402

from xvfb_kit import (X_TOOLS, check_window, keep_picture, ocr, printed_rects, require_tools,  # noqa: E402
                      start_shown, start_xvfb, stop, window_program_args)


def selected_text(picture, rect):
    """OCR of a selected row: its light text on the selection colour read with the colours turned round."""
    x, y, w, h = rect
    with tempfile.TemporaryDirectory(prefix="selected-") as work:
        negated = os.path.join(work, "negated.png")
        subprocess.run(["convert", picture, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-negate", negated],
                       check=True)
        return ocr(negated, scale=4)


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    artefacts = os.path.join(a.artefacts, "workbench")
    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        program = start_shown([a.program, "--dialog", "recondition"], display)
        check_window(display, artefacts, "control-reconditioning.png", program, (0, 0, 250, 200),
                     ("Recondition time [hours]:", "Channel 3"), painted=0.5, ocr_box=(0, 0, 600, 400))
        stop(program)
        program = start_shown([a.program, "--dialog", "iotest"], display)
        heading = printed_rects(program, 1)["heading"]
        check_window(display, artefacts, "control-io-test.png", program, (0, 0, 300, 300),
                     ("Digital Inputs:", "DI 3. state=1"), painted=0.5, ocr_box=(0, 0, 800, 600))
        text = selected_text(keep_picture(display, artefacts, "control-io-test.png"), heading)
        if "Digital state" not in text:
            sys.exit("OCR did not read the selected heading 'Digital state': %r" % text)
        print("ok")
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
