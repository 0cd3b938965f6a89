#!/usr/bin/env python3
"""The peak-table column-choice dialog on a real X server: boxes 1 and 2 clicked, the picture kept as
build/test-artefacts/workbench/peak-column-choice.png, OK clicked; the file it writes must equal a
fixture built here (compared as xxd dumps)."""
import os
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (Keyboard, X_TOOLS, keep_picture, non_blank, own_home, require_tools, screenshot,  # noqa: E402
                      start_xvfb, stop, window_program_args)


def fixture(ticked):
    return struct.pack("<i26h", len(ticked), *[-1 if k in ticked else 0 for k in range(26)])


def xxd(data):
    return subprocess.run(["xxd"], input=data, capture_output=True, check=True).stdout.decode()


def main():
    require_tools(*X_TOOLS, "xxd")
    a = window_program_args()

    xvfb = program = None
    with own_home(), tempfile.TemporaryDirectory() as folder:
        try:
            xvfb, display = start_xvfb()
            env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
            env.pop("QT_SCALE_FACTOR", None)
            program = subprocess.Popen([a.program, folder + "/"], env=env, stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, text=True)
            centres = {}
            for line in program.stdout:
                line = line.strip()
                if line == "shown":
                    break
                name, x, y = line.split()
                centres[name] = (int(x), int(y))
            else:
                sys.exit("the dialog did not open (status %s)" % program.poll())
            path = os.path.join(folder, "PrintSelection.Bin")
            if not os.path.isfile(path) or os.path.getsize(path) != 0:
                sys.exit("opening the dialog did not create an empty PrintSelection.Bin")
            keys = Keyboard(display)
            for k in (1, 2):
                x, y = centres["chkIntMeth_%d" % k]
                # On the box itself, left of the caption's centre.
                keys.click(x - 40, y)
            time.sleep(0.5)
            shot = screenshot(display)
            picture = keep_picture(display, os.path.join(a.artefacts, "workbench"), "peak-column-choice.png")
            print("picture", picture)
            if non_blank(shot, box=(20, 20, 300, 300), background=(0, 0, 0)) < 0.9:
                sys.exit("the dialog is not painted (picture: %s)" % picture)
            keys.click(*centres["OKButton"])
            keys.close()
            status = program.wait(timeout=20)
            if status != 0:
                sys.exit("the dialog was not confirmed (status %d)" % status)
            with open(path, "rb") as f:
                written = f.read()
            expected = fixture({1, 2})
            if written != expected:
                sys.exit("PrintSelection.Bin differs from the fixture:\n%s\nexpected:\n%s" % (xxd(written),
                                                                                              xxd(expected)))
            print("ok")
        finally:
            stop(program, xvfb)


if __name__ == "__main__":
    main()
