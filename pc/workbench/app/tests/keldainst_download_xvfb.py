#!/usr/bin/env python3
"""A download that would clear the analyser, as a user meets it: KeldaInst in control mode with /Emu on
a real X server (Xvfb), connected to AnalyzerEmulator holding the shipped method (applied by paramload,
ten normalisation and eleven energy-meter components) and held in service mode (so that the method and
application boxes of the download dialog are open), no application open in the workbench.
Control > Download with Application ticked: the question "This download would clear on the analyser"
shows, naming the application and its normalisation and energy-meter components; Enter takes its
default, No, and the analyser's normalisation (2019) and energy-meter (2101) component counts are what
they were. The analyser's own client of the protocol reads them, logged in as a reader; a download of
the sequence alone, queued after the refused one, is the mark that the workbench's queue has run.
The screen is kept as a picture (build/test-artefacts/workbench/).
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..", "..", "..")
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SOURCE, "analyzer", "Inst", "tests"))
import isrv_client  # noqa: E402
import keldainst_connection_xvfb as kc  # noqa: E402
import keldainst_xvfb as kx  # noqa: E402
from xvfb_kit import ocr  # noqa: E402

NORM_COMPONENTS, ENERGY_COMPONENTS = 2019, 2101
ENTER_SERVICE_MODE, SERVICE_MODE = 8, 70
# What the analyser logs for each write into its flash.
STORED = "WriteToPersistent"
QUESTION = "This download would clear on the analyser"
# What the question names for an application that is not open, or holds no component of a table.
NAMED = ("application", "normalisation", "energy-meter")


def client(port, cls):
    isrv_client.PORT = port
    c = isrv_client.Client()
    if c.login(cls) != 0:
        sys.exit("the analyser refused the test's login of class %d" % cls)
    return c


def read_ints(port, numbers):
    c = client(port, 1)  # a reader: the workbench's controlling login stays
    try:
        values = {}
        for n in numbers:
            status, _, integer = c.read_param(n)
            if status != 0:
                sys.exit("reading %d: status %d" % (n, status))
            values[n] = integer
        return values
    finally:
        c.close()


class ServiceStand(kc.Stand):
    """The connection tests' stand, its analyser put in service mode before the workbench logs in."""

    def start_analyser(self):
        super().start_analyser()
        # The shipped natural-gas method and application (ten normalisation components), without the
        # automation's start, applied once the instrument is operational.
        if not kx.wait_for(lambda: "DataStreamStopRun." in self.analyser_log(), 30):
            sys.exit("AnalyzerEmulator was not operational: " + self.analyser_log()[-2000:])
        method = os.path.join(self.folder, "natural-gas.method")
        with open(os.path.join(SOURCE, "emulator", "data", "natural-gas.method")) as f:
            lines = [line for line in f if line.strip() != "command 16 0"]
        with open(method, "w") as f:
            f.writelines(lines)
        loaded = subprocess.run([self.a.paramload, method], capture_output=True, text=True, timeout=30,
                                env=dict(os.environ, ANALYZER_PORT_OFFSET=str(self.offset)))
        if loaded.returncode != 0:
            sys.exit("paramload failed: " + loaded.stdout[-1000:] + loaded.stderr[-1000:])
        c = client(self.port, 0)
        try:
            _, status, _, _ = c.call(300, struct.pack(">III", c.handle, 0, ENTER_SERVICE_MODE))
            if status != 0:
                sys.exit("the analyser refused service mode: %d" % status)
            c.call(10, struct.pack(">I", c.handle))  # log out: the workbench is the controller
        finally:
            c.close()
        if read_ints(self.port, [SERVICE_MODE])[SERVICE_MODE] != 1:
            sys.exit("the analyser is not in service mode")


def screen_text(s, name):
    """The words OCR reads on the whole screen, kept as picture `name`, on one line."""
    return " ".join(ocr(s.picture(name)).split())


def dialog(display, prefix):
    return next((w for w in kx.titled_windows(display) if w.title.startswith(prefix) and w.width > 50), None)


def words_in(picture, w):
    return ocr_words(picture, (w.x, w.y, w.x + w.width - 1, w.y + w.height - 1))


def ocr_words(picture, box, scale=3):
    """The words tesseract reads in `box`, each (text, x, y) with x, y its centre on the screen."""
    left, top, right, bottom = box
    with tempfile.TemporaryDirectory(prefix="ocr-") as work:
        prepared = os.path.join(work, "text.png")
        subprocess.run(["convert", picture, "-crop", "%dx%d+%d+%d" % (right - left + 1, bottom - top + 1, left, top),
                        "+repage", "-colorspace", "Gray", "-resize", "%d%%" % (scale * 100), prepared], check=True)
        out = subprocess.run(["tesseract", prepared, "stdout", "--psm", "11", "tsv"], capture_output=True,
                             text=True, env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    words = []
    for line in out.stdout.splitlines()[1:]:
        fields = line.split("\t")
        if len(fields) == 12 and fields[11].strip():
            x, y, w, h = (int(v) for v in fields[6:10])
            words.append((fields[11].strip(), left + (x + w // 2) // scale, top + (y + h // 2) // scale))
    return words


def download(s, keys, tick):
    """Control > Download, the boxes named in `tick` clicked (found by OCR), OK by Enter."""
    left, top, right, _ = s.box
    bar = s.picture("keldainst-download-menu-bar.png")
    places = [(x, y) for t, x, y in ocr_words(bar, (left, top - 52, right, top - 30)) if t == "Control"]
    if not places:
        sys.exit("no Control menu on the menu bar")
    keys.click(*places[0])
    time.sleep(0.8)
    keys.press("d")
    if not kx.wait_for(lambda: dialog(s.display, "Download to") is not None, 10):
        s.picture("keldainst-download-no-dialog.png")
        sys.exit("Control > Download showed no dialog: %r" % [w.title for w in kx.titled_windows(s.display)])
    time.sleep(1)
    w = dialog(s.display, "Download to")
    picture = s.picture("keldainst-download-dialog.png")
    words = words_in(picture, w)
    for wanted in tick:
        place = next(((x, y) for t, x, y in words if t == wanted), None)
        if place is None:
            sys.exit("the download dialog shows no %r: %r" % (wanted, [t for t, _, _ in words]))
        keys.click(*place)
        time.sleep(0.3)
    s.picture("keldainst-download-dialog.png")
    keys.press("Return")
    if not kx.wait_for(lambda: dialog(s.display, "Download to") is None, 10):
        sys.exit("the download dialog did not close")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--emucfg", required=True)
    p.add_argument("--emulator", required=True)
    p.add_argument("--paramload", required=True)
    p.add_argument("--role-token", required=True)
    p.add_argument("--artefacts", required=True)
    a = p.parse_args()
    kx.require_tools(*kx.X_TOOLS, "tesseract", "convert")
    failures = []
    with kx.own_home(), ServiceStand(a, emulator=True) as s:
        before = read_ints(s.port, [NORM_COMPONENTS, ENERGY_COMPONENTS])
        if 0 in before.values():
            sys.exit("the analyser holds no components to lose: %r" % before)
        keys = kx.Keyboard(s.display)
        try:
            # The information window of the connection goes first.
            for w in kx.titled_windows(s.display):
                if w.title == "Information Message":
                    keys.press("Return")
            s.box = kx.wait_settled(s.display, s.first)
            download(s, keys, ["Application"])
            asked = kx.wait_for(lambda: QUESTION in screen_text(s, "keldainst-download-question.png"), 15)
            text = screen_text(s, "keldainst-download-question.png")
            print("question:", text)
            if not asked:
                failures.append("no question before the download: %r" % [w.title for w in kx.titled_windows(s.display)])
            else:
                missing = [n for n in NAMED if n not in text]
                if missing:
                    failures.append("the question does not name %r: %r" % (missing, text))
                keys.press("Return")  # the default: No
                if not kx.wait_for(lambda: QUESTION not in screen_text(s, "keldainst-download-after.png"), 10):
                    failures.append("the question stayed after Enter")
            # The sequence's download runs after anything the refused one queued.
            stores = s.analyser_log().count(STORED)
            download(s, keys, ["Sequence"])
            if not kx.wait_for(lambda: s.analyser_log().count(STORED) > stores, 15):
                failures.append("the sequence's download was not stored on the analyser")
            after = read_ints(s.port, [NORM_COMPONENTS, ENERGY_COMPONENTS])
            print("components before %r, after %r" % (before, after))
            if after != before:
                failures.append("the analyser's components changed after No: %r -> %r" % (before, after))
        finally:
            keys.close()
        if failures:
            sys.exit("; ".join(failures) + "\nAnalyzerEmulator's log ends:\n" + s.analyser_log()[-2000:])
    print("ok")


if __name__ == "__main__":
    main()
