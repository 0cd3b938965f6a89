#!/usr/bin/env python3
"""KeldaInst's unsaved edits as a user meets them, the whole program on a real X server (Xvfb), off-line
for instrument 12345 with I/O boards, a display and a firmware with USB storage described by emucfg.
Scenarios (--scenario):
- untouched: Method > Instrument Setup, Application > Normalize, Automation > Modbus Setup, Application >
  Alarms, Automation > USB Storage, and the Timed Relays, Analog Outputs, Analog Inputs, Digital Inputs
  and User Interface (LCD) windows opened from their menus and left as they are; File > Exit ends the
  program (status 0) without a single question or message.
- edited: a tick of Method > Properties changed by the keyboard; File > Exit asks "Exit KeldaInst";
  Cancel (Escape) keeps the program; File > Exit asks again and No ends it with status 0.
- edited-research: the same in research mode (the launcher's role token; no analyser on the port range).
Menus are reached as a hand does: a click on File, the arrow keys to the next menus, the entry's
mnemonic. The screen is kept as a picture in each scenario.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, Keyboard, find_window, free_port_offset, keep_picture, own_home,  # noqa: E402
                      require_tools, start_xvfb, stop, titled_windows, wait_for, wait_settled)

# The menu bar off-line: File, View, Method, Application, Automation, ... (Edit and Service hidden).
MENUS = {"File": 0, "View": 1, "Method": 2, "Application": 3, "Automation": 4}
EXIT_TITLE = "Exit KeldaInst"


def prepare_folder(a):
    folder = tempfile.mkdtemp(prefix="keldainst-unsaved-")
    os.makedirs(os.path.join(folder, "Config"))
    os.makedirs(os.path.join(folder, "root"))
    shutil.copy(a.program, folder)  # the application path is the program's folder
    subprocess.run([a.emucfg, "--serial", "12345", "--channels", "3", "--ethernet", "--io", "3,5,2,4", "--lcd", "2",
                    "--firmware", "4.03312", os.path.join(folder, "Config", "12345.cfg")],
                   check=True, stdout=subprocess.DEVNULL)
    return folder


class Workbench:
    def __init__(self, a, folder, display, research=False):
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=folder,
                   ANALYZER_ROOT=os.path.join(folder, "root"))
        env.pop("QT_SCALE_FACTOR", None)
        self.display = display
        self.lock = None
        args = [os.path.join(folder, "KeldaInst"), "/I12345", "/Moffline"]
        if research:
            # No analyser on a free port range: the mode's menus and exit, not a connection, are tested.
            offset, self.lock, self.lock_name = free_port_offset()
            env["ANALYZER_PORT_OFFSET"] = str(offset)
            token = subprocess.run([a.role_token, "issue", "KeldaInst", "12345", "4"], env=env, capture_output=True,
                                   text=True, timeout=10)
            if token.returncode != 0:
                sys.exit("no role token: " + token.stderr)
            args = [args[0], "/I12345", "/Mresearch", "/T" + token.stdout.strip()]
        self.program = subprocess.Popen(args, cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True)
        self.box = wait_settled(display, self.program)
        if self.box is None:
            sys.exit("the main window's background never showed")
        self.keys = Keyboard(display)

    def menu(self, name, *keys):
        """Opens a menu of the menu bar (a click on File, then Right to it) and presses `keys`."""
        left, top, _, _ = self.box
        self.keys.click(left + 20, top - 40)
        time.sleep(0.4)
        for _ in range(MENUS[name]):
            self.keys.press("Right")
            time.sleep(0.2)
        for k in keys:
            self.keys.press(k)
            time.sleep(0.2)
        time.sleep(0.8)  # the window opened by the entry paints

    def ended(self, seconds):
        try:
            return self.program.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def other_windows(self):
        """The titled windows besides the main window (Qt keeps some hidden ones titled "KeldaInst")."""
        return [w.title for w in titled_windows(self.display) if not w.title.startswith("12345-")]

    def close(self):
        self.keys.close()
        stop(self.program)
        if self.lock is not None:
            os.close(self.lock)
            try:
                os.unlink(self.lock_name)
            except OSError:
                pass


def untouched(a, display, folder, failures):
    bench = Workbench(a, folder, display)
    try:
        bench.menu("Method", "i")
        bench.menu("Application", "n")
        bench.menu("Automation", "m")
        bench.menu("Application", "a")
        bench.menu("Automation", "u")
        # The I/O boards and the display emucfg described: their windows are reachable off-line.
        for key in ("t", "o", "p", "d", "u"):
            bench.menu("Application", key)
        picture = keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-untouched-windows.png")
        print("picture", picture)
        # A question or a message would hold the exit: the program must end on its own.
        bench.menu("File", "x")
        status = bench.ended(15)
        if status is None:
            picture = keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-untouched-exit.png")
            failures.append("File > Exit did not end the program; windows %r (picture: %s)"
                            % (bench.other_windows(), picture))
        elif status != 0:
            failures.append("File > Exit: status %d" % status)
    finally:
        bench.close()


def edited(a, display, folder, failures, research=False):
    bench = Workbench(a, folder, display, research)
    try:
        # Method > Properties: the last entry (Up from the first wraps round); Space changes the
        # focused tick.
        bench.menu("Method", "Up", "Return")
        bench.keys.press("space")
        time.sleep(0.3)
        bench.menu("File", "x")
        if not wait_for(lambda: find_window(display, EXIT_TITLE) is not None, 10):
            keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-edited-no-question.png")
            failures.append("no %r question after an edit; windows %r" % (EXIT_TITLE, bench.other_windows()))
            return
        keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-edited-question.png")
        bench.keys.press("Escape")  # Cancel
        if not wait_for(lambda: find_window(display, EXIT_TITLE) is None, 10):
            failures.append("the question stayed after Cancel")
            return
        if bench.ended(2) is not None:
            failures.append("Cancel ended the program (status %s)" % bench.program.returncode)
            return
        bench.menu("File", "x")
        if not wait_for(lambda: find_window(display, EXIT_TITLE) is not None, 10):
            failures.append("the second File > Exit asked nothing")
            return
        bench.keys.press("n")  # No: nothing saved, the program ends
        status = bench.ended(15)
        if status != 0:
            failures.append("No to the question: status %s, windows %r" % (status, bench.other_windows()))
    finally:
        bench.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--scenario", choices=["untouched", "edited", "edited-research"], required=True)
    p.add_argument("--role-token", help="the role_token program, for the start in research mode")
    p.add_argument("--program", required=True)
    p.add_argument("--emucfg", required=True)
    p.add_argument("--artefacts", required=True)
    a = p.parse_args()
    require_tools(*X_TOOLS)
    with own_home():
        folder = prepare_folder(a)
        xvfb = None
        failures = []
        try:
            xvfb, display = start_xvfb()
            if a.scenario == "untouched":
                untouched(a, display, folder, failures)
            else:
                edited(a, display, folder, failures, research=a.scenario == "edited-research")
        finally:
            stop(xvfb)
            shutil.rmtree(folder, ignore_errors=True)
        if failures:
            sys.exit("; ".join(failures))
        print("ok")


if __name__ == "__main__":
    main()
