#!/usr/bin/env python3
"""The sequence wizard dialog under Xvfb, kept as build/test-artefacts/workbench/sequence-wizard.png
with both block frames shown (OCR reads the check boxes and the rows of both frames), then as
sequence-wizard-no-calibration.png after "Automatic Calibration" was clicked: the calibration
frame's rows are gone, the verification frame's stay."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import check_window, ocr, read_box, run_shown_window  # noqa: E402

# OCR reads the grey headings poorly; the rows and check boxes well.
BOTH = ("Stream flushing mode:", "New analysis stream after injection", "Automatic Calibration",
        "Duplicates per level:", "Automatic Verification (calibration check)", "Cancel")


def check(a, display, program):
    artefacts = os.path.join(a.artefacts, "workbench")
    x, y, w, h = read_box(program)
    box = (x, y, x + w - 1, y + h - 1)
    check_window(display, artefacts, "sequence-wizard.png", program, box, BOTH)
    program.stdin.write("uncheck\n")
    program.stdin.flush()
    answer = program.stdout.readline().split()
    if answer != ["unchecked", "1"]:
        sys.exit("the calibration frame should be hidden after the click: %r" % answer)
    picture = check_window(display, artefacts, "sequence-wizard-no-calibration.png", program, box,
                           ("Automatic Calibration", "Automatic Verification", "Stream number:"))
    # Of the two frames' rows only the verification frame's remain.
    text = ocr(picture, box=box)
    if "Duplicates per level" in text or text.count("Stream number:") != 1:
        sys.exit("the hidden calibration frame's rows are still read: %r (picture: %s)" % (text, picture))


def main():
    run_shown_window(check, commands=True)


if __name__ == "__main__":
    main()
