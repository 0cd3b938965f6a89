#!/usr/bin/env python3
"""The batch export window under Xvfb during an export of FTP results files: "Abort" is shown and
the note names the last file exported. The picture is kept as
build/test-artefacts/workbench/batch-export-running.png; OCR must read the caption's "Abort" button
and the note's "exported." (the start button is greyed while the export runs)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, require_tools, start_xvfb, stop, window_program_args)  # noqa: E402


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()

    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        env.pop("QT_SCALE_FACTOR", None)
        program = subprocess.Popen([a.program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = program.stdout.readline().strip()
        if not line.startswith("exporting res") or not line.endswith(" exported."):
            sys.exit("the export was not seen running: %r (status %s)" % (line, program.poll()))
        check_window(display, os.path.join(a.artefacts, "workbench"), "batch-export-running.png", program,
                     (0, 0, 799, 599), ("Abort", "exported.", "Export Criteria"))
    finally:
        stop(program, xvfb)


if __name__ == "__main__":
    main()
