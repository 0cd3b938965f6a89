#!/usr/bin/env python3
"""What KeldaInst says of the analyser's state, on a real X server (Xvfb), in control mode with /Emu
against AnalyzerEmulator running its automation (the shipped natural-gas method, applied by paramload,
starts it). A probe preloaded into the program (--probe) reads, in one step of the program's event
loop, the main window's title, the status bar's panels and the Instrument Status window's state.

While the automation runs, the title, the instrument status panel and the Instrument Status window name
one state at every reading. The emulator then stops under the running automation: the title and the
status panel show "Connecting ...", and no panel still shows the automation or the run the analyser
reported before. The screen is kept as a picture (build/test-artefacts/workbench/)."""
import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..", "..", "..")
sys.path.insert(0, HERE)
import keldainst_windows_xvfb as kw  # noqa: E402
import keldainst_xvfb as kx  # noqa: E402

PREFIX = "12345- (Emulation mode): "
CONNECTING = "Connecting ..."


class Stand(kw.Session):
    """The windows test's session, its analyser holding the shipped method and running the automation."""

    def start_analyser(self):
        super().start_analyser()
        if not kx.wait_for(lambda: "DataStreamStopRun." in self.analyser_log(), 30):
            sys.exit("AnalyzerEmulator was not operational: " + self.analyser_log()[-2000:])
        method = os.path.join(SOURCE, "emulator", "data", "natural-gas.method")
        loaded = subprocess.run([self.a.paramload, method], capture_output=True, text=True, timeout=30,
                                env=dict(os.environ, ANALYZER_PORT_OFFSET=str(self.offset)))
        if loaded.returncode != 0:
            sys.exit("paramload failed: " + loaded.stdout[-1000:] + loaded.stderr[-1000:])


def reading(probe):
    """(title's state, status panel, error panel, Instrument Status state) at one moment."""
    title = status = error = window = None
    for line in probe.ask("texts LblState"):
        if line.startswith("title "):
            t = line[len("title "):]
            title = t[len(PREFIX):] if t.startswith(PREFIX) else t
        elif line.startswith("panel Inst._status "):
            status = line[len("panel Inst._status "):]
        elif line.startswith("panel Inst._Error "):
            error = line[len("panel Inst._Error "):].strip()
        elif line.startswith("label LblState "):
            window = line[len("label LblState "):]
    return title, status, error, window


def disagreement(r):
    """What does not agree in a reading, or None."""
    title, status, _, window = r
    if status != title and not status.startswith(title + " ") and status != "Processing ...":
        return "the status panel says %r, the title %r" % (status, title)
    # The window shows "n/a" until its first poll and after a failed one.
    if window is not None and window != "n/a" and window != title and not window.startswith(title + " "):
        return "Instrument Status says %r, the title %r" % (window, title)
    return None


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--probe", required=True)
    p.add_argument("--emucfg", required=True)
    p.add_argument("--emulator", required=True)
    p.add_argument("--paramload", required=True)
    p.add_argument("--role-token", required=True)
    p.add_argument("--artefacts", required=True)
    a = p.parse_args()
    a.group, a.dpi = "state", 96
    kx.require_tools(*kx.X_TOOLS)
    failures = []
    with kx.own_home(), Stand(a) as s:
        # The program writes lines of its own to the same output before the answer.
        if s.probe.ask("trigger mnuControlInstStatus")[-1:] != ["ok"]:
            sys.exit("no Control > Instrument Status")
        seen = []

        def automation_shown():
            r = reading(s.probe)
            seen.append(r)
            why = disagreement(r)
            if why and why not in failures:
                failures.append(why)
            return r[2] == "Running sequence" and r[0] not in (None, CONNECTING)

        if not kx.wait_for(automation_shown, 40):
            sys.exit("the automation never showed: %r" % seen[-3:])
        before = seen[-1]
        print("running:", before)
        kx.stop(s.analyser)
        after = [None]

        def lost():
            after[0] = reading(s.probe)
            return after[0][0] == CONNECTING

        if not kx.wait_for(lost, 15):
            failures.append("the title does not show %r after the analyser stopped: %r" % (CONNECTING, after[0]))
        else:
            # One poll later the panels still say the same.
            time.sleep(2.5)
            after[0] = reading(s.probe)
            title, status, error, _ = after[0]
            print("lost:", after[0])
            if status != CONNECTING:
                failures.append("the status panel shows %r under %r" % (status, title))
            if error:
                failures.append("the error panel still shows %r under %r" % (error, title))
        picture = s.picture("keldainst-state-lost.png")
        print("picture", picture)
    if failures:
        sys.exit("\n".join(failures))
    print("ok")


if __name__ == "__main__":
    main()
