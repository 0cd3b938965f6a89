#!/usr/bin/env python3
"""The main window under Xvfb with the instrument setup window on channel 2, a DMD channel in a psi
configuration: the picture is kept as build/test-artefacts/workbench/method-setup-dmd-psi.png, and
OCR must read the DMD captions and the psi rise unit."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import check_window, run_shown_window  # noqa: E402


def check(a, display, program):
    check_window(display, os.path.join(a.artefacts, "workbench"), "method-setup-dmd-psi.png", program,
                 (0, 0, 999, 699), ("Transfer temperature:", "Analysis", "Tuning", "PSI/min"))


def main():
    run_shown_window(check)


if __name__ == "__main__":
    main()
