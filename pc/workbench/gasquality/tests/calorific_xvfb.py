#!/usr/bin/env python3
"""The "Calculation Method" tab of the calorific power window under Xvfb, once for GPA 2172 (the base
conditions in psia and the water unit at the base temperature) and once for ISO 6976-2016 (the
combustion temperature), and the "Component Constants" tab of an ISO 6976-1995 application with three
components. The pictures are kept in build/test-artefacts/workbench/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, require_tools, start_shown, start_xvfb, stop,  # noqa: E402
                      window_program_args)

WINDOW = (0, 0, 999, 559)


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    artefacts = os.path.join(a.artefacts, "workbench")

    xvfb = program = None
    try:
        xvfb, display = start_xvfb("1280x600x24")
        program = start_shown([a.program, "--method", "2"], display)
        check_window(display, artefacts, "calorific-gpa2172.png", program, WINDOW,
                     ("psia", "Mole % at the defined Base Temperature", "GPA 2172"))
        # The base-condition labels alone: beside the text boxes OCR runs the words together.
        check_window(display, artefacts, "calorific-gpa2172.png", program, WINDOW, ("Base Pressure",),
                     ocr_box=(0, 205, 140, 300))
        stop(program)
        program = start_shown([a.program, "--method", "7"], display)
        check_window(display, artefacts, "calorific-iso6976-2016.png", program, WINDOW,
                     ("Combustion Temperature", "Reference Temperature", "ISO 6976-2016"))
        stop(program)
        program = start_shown([a.program, "--table"], display)
        # OCR reads the header "Comp.Type" with a blank after the full stop.
        check_window(display, artefacts, "calorific-component-constants.png", program, WINDOW,
                     ("Component Name", "Comp. Type", "Hs.Mass"))
        check_window(display, artefacts, "calorific-component-constants.png", program, WINDOW,
                     ("Component Sort",), ocr_box=(0, 30, 130, 60))
        check_window(display, artefacts, "calorific-component-constants.png", program, WINDOW,
                     ("Methane", "Ethane", "Propane"), ocr_box=(90, 82, 250, 168))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
