#!/usr/bin/env python3
"""The application wizard dialog under Xvfb for the owner offered "GOST 31369", kept as
build/test-artefacts/workbench/app-wizard.png: OCR reads the owner's choice and the captions."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import check_window, read_box, run_shown_window  # noqa: E402


def check(a, display, program):
    x, y, w, h = read_box(program)
    check_window(display, os.path.join(a.artefacts, "workbench"), "app-wizard.png", program,
                 (x, y, x + w - 1, y + h - 1),
                 ("GOST 31369", "Generate Normalization Table from Method - Peaktable", "ISO 15-0", "Energy Meter",
                  "Normalized amounts", "Stream Selection", "Run Verification Table", "Cancel"))


if __name__ == "__main__":
    run_shown_window(check)
