#!/usr/bin/env python3
"""The Nimbra channel dialog (import wording, channel 3, factor 10) and the "Setup Reprocess List"
window (three files of a data folder, a list of three) under Xvfb, one per --stage. The pictures are
kept as build/test-artefacts/workbench/nimbra-channel-dialog.png and reprocess-list.png; OCR must
read each window's labels and entries."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, check_window, require_tools, start_xvfb, stop, window_program_args)  # noqa: E402

# stage: (picture, painted box, words OCR must read)
STAGES = {
    "nimbra": ("nimbra-channel-dialog.png", (0, 0, 250, 200),
               ("Select channel", "Channel 3", "factor", "Cancel", "imported")),
    "reprocess": ("reprocess-list.png", (0, 0, 849, 599),
                  ("File Pattern", "Available files", "Reprocess List", "Run_0002.kdat")),
}


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args(tuple(STAGES))
    for stage in (STAGES if a.stage == "all" else (a.stage,)):
        picture, box, words = STAGES[stage]
        xvfb = program = None
        try:
            xvfb, display = start_xvfb()
            env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
            env.pop("QT_SCALE_FACTOR", None)
            program = subprocess.Popen([a.program, stage], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                       text=True)
            line = program.stdout.readline().strip()
            if line != "shown":
                sys.exit("%s was not shown: %r (status %s)" % (stage, line, program.poll()))
            check_window(display, os.path.join(a.artefacts, "workbench"), picture, program, box, words,
                         painted=0.8, ocr_box=(0, 0, 849, 599))
        finally:
            stop(program, xvfb)


if __name__ == "__main__":
    main()
