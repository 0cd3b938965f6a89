#!/usr/bin/env python3
"""The Modbus setup wizard dialog under Xvfb, kept as build/test-artefacts/workbench/modbus-wizard.png:
OCR reads its captions (the grey section labels it reads poorly), with two masters chosen."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import X_TOOLS, check_window, require_tools, start_xvfb, stop, window_program_args  # noqa: E402


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    artefacts = os.path.join(a.artefacts, "workbench")
    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        env.pop("QT_SCALE_FACTOR", None)
        program = subprocess.Popen([a.program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   text=True)
        words = program.stdout.readline().split()
        if len(words) != 3 or words[0] != "shown":
            sys.exit("the wizard dialog did not come up (status %s)" % program.poll())
        box = (0, 0, int(words[1]) - 1, int(words[2]) - 1)
        check_window(display, artefacts, "modbus-wizard.png", program, box,
                     ("MODICON", "FERRIMONT / DANIEL", "Holding Registers", "Input Status",
                      "Component ESTD concentrations", "Chromatogram", "Remote Method Control",
                      "Exactly two clients", "register automatically reset on read out", "Cancel"))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
