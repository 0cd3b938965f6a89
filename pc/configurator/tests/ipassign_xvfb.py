#!/usr/bin/env python3
"""The configurator's "Setup Ethernet Connection" window under Xvfb after a search: the found
instruments in their columns (address, serial number, free or the controlling workstation) and the
BOOTP frame; beside it the "I/O Configuration" table of a BASIC board. OCR reads them; the picture
is kept in build/test-artefacts/configurator/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport"))
from xvfb_kit import X_TOOLS, check_window, require_tools, start_shown, start_xvfb, stop, window_program_args  # noqa: E402


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    artefacts = os.path.join(a.artefacts, "configurator")
    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        program = start_shown([a.program], display)
        check_window(display, artefacts, "ip-assignment.png", program, (0, 0, 700, 500),
                     ("Detected Lindra's", "192.168.100.100", "12345", "free", "192.168.100.7",
                      "Assign new static IP address"), painted=0.5)
        stop(program)
        program = start_shown([a.program, "--io"], display)
        check_window(display, artefacts, "io-configuration.png", program, (0, 0, 1000, 420),
                     ("BASIC board", "Alarm relay 1", "Timed relay 1", "Digital Input 6"), painted=0.5)
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
