#!/usr/bin/env python3
"""Every window kind of KeldaInst opened from its menu command, on a real X server (Xvfb), in control
mode with /Emu against AnalyzerEmulator. The program runs as built, with a probe preloaded (the
library given by --probe) that answers on its standard output: the menu entries with their state,
the command of an entry run from the event loop, and the child windows of the MDI area with their
place and size.

The main window keeps its first size (822 x 525 on a 1600 x 1000 screen at 96 dpi; --dpi 144 runs the
same with fonts and twips in pixels at 144 dpi). For each menu command of
the group (--group) that the run mode offers, the window it opens must be visible, larger than a
title bar and within the MDI area (a dialog: within the screen); Window > Cascade afterwards must
leave every child window a usable size. Windows a command does not offer here are listed. The screen
is kept as a picture per group (build/test-artefacts/workbench/). The "offline" group opens, without
an analyser, the editors the emulator's session does not offer; the "hardware" group, against the
emulator serving a configuration with I/O boards, a local display and a firmware with USB storage,
connected without /Emu, opens the windows of that hardware, each of which must be offered."""
import argparse
import os
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import keldainst_connection_xvfb as kx_connection  # noqa: E402
import keldainst_xvfb as kx  # noqa: E402

SCREEN = (1600, 1000)
# A child window smaller than this shows no more than its title bar.
USABLE = (160, 90)

# The menu commands of each group, each opening one window: a child window in the MDI area ("mdi") or
# a window of its own ("dialog"), which the check tells apart by what appears.
GROUPS = {
    "method-application": [
        ("mnuMetInstSetup", "mdi"), ("mnuMetIntEvents", "mdi"), ("mnuMetPeaks", "mdi"),
        ("mnuMetReviewCalib", "mdi"), ("mnuMetAdvanced", "mdi"), ("mnuMetProp", "mdi"),
        ("mnuApplicationDefault", "mdi"), ("mnuApplicationEnergyMeter", "mdi"),
        ("mnuApplicationVerificationCheck", "mdi"), ("mnuAppAlarm", "mdi"), ("mnuAppTimedRelays", "mdi"),
        ("mnuApplicationIO", "mdi"), ("mnuAppAnIn", "mdi"), ("mnuAppDigitalInput", "mdi"),
        ("mnuApplicationUserInterface", "mdi"),
    ],
    "automation-report": [
        ("mnuSeqEdit", "mdi"), ("mnuAutoSite", "mdi"), ("mnuAutoModBusTable", "mdi"), ("mnuAutoFTP", "mdi"),
        ("mnuAutoUSB", "mdi"), ("mnuAutoDateTime", "mdi"), ("mnuSeqReprocess", "mdi"),
        ("mnuControlInstStatus", "mdi"),
        ("mnuReportIntegrationReport", "mdi"), ("mnuReportApplicationReport", "mdi"),
        ("mnuReportStreamApplicationReport", "mdi"), ("mnuReportDiag", "mdi"),
        ("mnuServiceCalAmounts", "mdi"),
    ],
    "dialogs": [
        ("mnuControlStart", "dialog"), ("mnuControlUpload", "dialog"), ("mnuControlDownload", "dialog"),
        ("mnuControlTestIO", "dialog"), ("mnuFileDataBatchExportResultFiles", "dialog"),
        ("mnuHelpAbout", "dialog"),
    ],
    # Off-line, where the editors work on files alone: those the emulator's session does not offer.
    "offline": [
        ("mnuAutoModBusTable", "mdi"), ("mnuAutoFTP", "mdi"), ("mnuAutoUSB", "mdi"), ("mnuAutoDateTime", "mdi"),
        ("mnuSeqEdit", "mdi"), ("mnuMetReviewCalib", "mdi"), ("mnuApplicationEnergyMeter", "mdi"),
        ("mnuFileDataBatchExportResultFiles", "dialog"),
    ],
    # The windows of hardware the emulator's default configuration has none of: the timed relays, the
    # analog and digital I/O and the local display (emucfg --io and --lcd), and the USB storage of a
    # firmware that has it (--firmware). Emulation mode disables these entries, so the program connects
    # to the emulator as to an analyser at its address, without /Emu.
    "hardware": [
        ("mnuAppTimedRelays", "mdi"), ("mnuApplicationIO", "mdi"), ("mnuAppAnIn", "mdi"),
        ("mnuAppDigitalInput", "mdi"), ("mnuApplicationUserInterface", "mdi"), ("mnuAutoUSB", "mdi"),
    ],
}
# The groups run off-line, with no analyser.
OFFLINE = {"offline"}
# What emucfg adds to the configuration of a group, and the groups connected without /Emu, whose
# entries must all be offered.
HARDWARE = ["--io", "3,2,4,1", "--lcd", "2", "--firmware", "4.03312", "--address", "127.0.0.1"]
EMUCFG = {"hardware": HARDWARE}
PLAIN = {"hardware"}


class Probe:
    """The program's probe: one command, its answer's lines."""

    def __init__(self, program):
        self.program = program
        self.pending = b""

    def ask(self, command, seconds=10):
        self.program.stdin.write(command + "\n")
        self.program.stdin.flush()
        lines = []
        deadline = time.monotonic() + seconds
        fd = self.program.stdout.fileno()
        while time.monotonic() < deadline:
            # Lines already read wait here: select() sees only what is still in the pipe.
            while b"\n" in self.pending:
                line, self.pending = self.pending.split(b"\n", 1)
                line = line.decode("utf-8", "replace")
                if line == "end":
                    return lines
                lines.append(line)
            ready, _, _ = select.select([fd], [], [], 0.2)
            if not ready:
                if self.program.poll() is not None:
                    sys.exit("KeldaInst ended with status %d" % self.program.returncode)
                continue
            chunk = os.read(fd, 65536)
            if not chunk:
                sys.exit("KeldaInst closed its output (status %s)" % self.program.poll())
            self.pending += chunk
        sys.exit("no answer to %r" % command)

    def menus(self):
        """entry -> (enabled, visible, caption)."""
        found = {}
        for line in self.ask("menus"):
            _, name, enabled, visible, *caption = line.split(" ")
            found[name] = (enabled == "1", visible == "1", " ".join(caption))
        return found

    def windows(self):
        """(area (w, h) or None, [sub-window dicts], [top-level dicts])."""
        area, subs, tops = None, [], []
        for line in self.ask("windows"):
            f = line.split(" ")
            if f[0] == "area":
                area = (int(f[1]), int(f[2]))
            elif f[0] == "sub":
                subs.append({"name": f[1], "visible": f[2] == "1", "x": int(f[3]), "y": int(f[4]), "w": int(f[5]),
                             "h": int(f[6]), "state": int(f[7]), "hint": (int(f[8]), int(f[9])),
                             "contents": (int(f[10]), int(f[11])), "scrolls": f[12] == "1",
                             "title": " ".join(f[13:])})
            elif f[0] == "top":
                tops.append({"name": f[1], "x": int(f[2]), "y": int(f[3]), "w": int(f[4]), "h": int(f[5]),
                             "modal": f[6] == "1", "title": " ".join(f[7:])})
        return area, subs, tops


def visible_names(subs):
    return {s["name"] for s in subs if s["visible"]}


def sub_faults(entry, s, area):
    """What is wrong with a shown child window."""
    faults = []
    if s["state"] == 0:
        if s["w"] < USABLE[0] or s["h"] < USABLE[1]:
            faults.append("%s: %s is %dx%d" % (entry, s["name"], s["w"], s["h"]))
        if s["x"] < 0 or s["y"] < 0 or s["x"] + s["w"] > area[0] or s["y"] + s["h"] > area[1]:
            faults.append("%s: %s at %d,%d %dx%d is not within the MDI area %dx%d"
                          % (entry, s["name"], s["x"], s["y"], s["w"], s["h"], area[0], area[1]))
        # Contents laid out to a minimum size either get it or scroll.
        hint, contents = s["hint"], s["contents"]
        if not s["scrolls"] and (hint[0] > contents[0] or hint[1] > contents[1]):
            faults.append("%s: %s cuts its contents: %dx%d shown of at least %dx%d, without scrolling"
                          % (entry, s["name"], contents[0], contents[1], hint[0], hint[1]))
    return faults


def open_window(probe, entry, failures):
    """Runs the entry's command and checks the window it opens (a child window or a window of its own);
    a modal dialog is closed again."""
    _, before, tops_before = probe.windows()
    shown_before = visible_names(before)
    dialogs_before = {t["title"] for t in tops_before}
    if probe.ask("trigger " + entry) != ["ok"]:
        failures.append("%s: no such menu entry" % entry)
        return None
    found = [None]

    def opened():
        area, subs, tops = probe.windows()
        new_tops = [t for t in tops if t["title"] not in dialogs_before]
        new_subs = [s for s in subs if s["visible"] and s["name"] not in shown_before]
        if new_tops:
            found[0] = ("top", area, new_tops[0])
        elif new_subs:
            found[0] = ("sub", area, new_subs[0])
        return found[0] is not None

    if not kx.wait_for(opened, 10):
        failures.append("%s: no window appeared" % entry)
        return None
    where, area, window = found[0]
    print(entry, "->", where, window)
    if where == "top":
        if window["w"] <= 0 or window["h"] <= 0 or window["x"] < 0 or window["y"] < 0 or \
                window["x"] + window["w"] > SCREEN[0] or window["y"] + window["h"] > SCREEN[1]:
            failures.append("%s: window %r at %d,%d %dx%d is not on the screen"
                            % (entry, window["title"], window["x"], window["y"], window["w"], window["h"]))
        # Closed again, with whatever it asked in turn.
        for _ in range(3):
            if probe.ask("escape") != ["ok"]:
                break
            time.sleep(0.3)
    else:
        failures += sub_faults(entry, window, area)
    return window


def run_group(a, group):
    failures, absent = [], []
    with Session(a) as s:
        probe = s.probe
        offered = probe.menus()
        for entry, kind in GROUPS[group]:
            state = offered.get(entry)
            if state is None:
                failures.append("%s: not among the menu entries" % entry)
                continue
            if not (state[0] and state[1]):
                if group in PLAIN:
                    failures.append("%s: not offered (enabled %s, visible %s)" % (entry, state[0], state[1]))
                absent.append(entry)
                continue
            open_window(probe, entry, failures)
        # Every child window open now, the chromatogram windows of the start-up among them, is within
        # the area; after Window > Cascade each keeps a usable size.
        area, subs, _ = probe.windows()
        for sub in subs:
            if sub["visible"]:
                failures += sub_faults("open", sub, area)
        suffix = "-%ddpi" % a.dpi if a.dpi and a.dpi != 96 else ""
        picture = s.picture("keldainst-windows-%s%s.png" % (group, suffix))
        probe.ask("trigger mnuWindowCascade")
        time.sleep(1)
        area, subs, _ = probe.windows()
        for sub in subs:
            if sub["visible"] and (sub["w"] < USABLE[0] or sub["h"] < USABLE[1]):
                failures.append("after Cascade: %s is %dx%d" % (sub["name"], sub["w"], sub["h"]))
        cascaded = s.picture("keldainst-windows-%s%s-cascade.png" % (group, suffix))
        print("not offered here:", absent)
        print("pictures", picture, cascaded)
        if s.program.poll() is not None:
            failures.append("KeldaInst ended with status %d" % s.program.returncode)
    if failures:
        sys.exit("\n".join(failures) + "\n(picture: %s)" % picture)
    print("ok")


class Session(kx_connection.Stand):
    """AnalyzerEmulator on the test's port range, an X server of SCREEN's size and KeldaInst in control
    mode with the probe, connected (off-line, for the OFFLINE groups, without an analyser); all stopped
    and removed on leaving."""

    def __init__(self, a):
        self.offline = a.group in OFFLINE
        self.plain = a.group in PLAIN
        super().__init__(a, emulator=not self.offline, screen="%dx%dx24" % SCREEN)
        self.probe = None
        if a.group in EMUCFG:
            # The configuration the emulator serves and the workbench reads, made again with the group's
            # hardware.
            subprocess.run([a.emucfg, "--serial", "12345", "--channels", "3", "--ethernet", *EMUCFG[a.group],
                            os.path.join(self.folder, "Config", "12345.cfg")], check=True, stdout=subprocess.DEVNULL)

    def connected(self, program=None):
        if not self.plain:
            return super().connected(program)
        program = program or self.first
        return kx.established_to(self.port, program.pid) and any(
            w.title.startswith("12345-: ") and not w.title.endswith(("Initializing", "Connecting ..."))
            for w in kx.titled_windows(self.display))

    @property
    def program(self):
        return self.first

    def copy(self):
        env = kx.program_env(self.folder, self.display, self.offset)
        env["LD_PRELOAD"] = self.a.probe
        # A sanitizer build finds the probe's library before its run-time library; that is meant.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        if self.a.dpi and self.a.dpi != 96:
            # The screen's resolution as the window tests set it: fonts and twips in pixels at that
            # resolution, no scaling of the whole window on top.
            env.update(QT_ENABLE_HIGHDPI_SCALING="0", QT_FONT_DPI=str(self.a.dpi))
        if self.offline:
            mode = ["/Moffline"]
        elif self.plain:
            mode = ["/Mcontrol", kx.handed_over(self.a, env, 12345)]
        else:
            mode = ["/Mcontrol", "/Emu", kx.handed_over(self.a, env, 12345)]
        program = subprocess.Popen(
            [os.path.join(self.folder, "KeldaInst"), "/I12345"] + mode,
            cwd=self.folder, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            text=True, bufsize=1)
        self.procs.append(program)
        self.probe = Probe(program)
        return program

    def __enter__(self):
        super().__enter__()
        # The start-up's uploads and first polls settle before the menus are read.
        time.sleep(2)
        return self

    def __exit__(self, *_):
        if self.first and self.first.poll() is None:
            try:
                self.first.stdin.close()
            except OSError:
                pass
        super().__exit__()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--group", choices=sorted(GROUPS), required=True)
    p.add_argument("--program", required=True)
    p.add_argument("--probe", required=True, help="the probe library, preloaded into the program")
    p.add_argument("--emucfg", required=True)
    p.add_argument("--emulator", required=True)
    p.add_argument("--role-token", required=True)
    p.add_argument("--dpi", type=int, help="the screen's resolution (96 by default)")
    p.add_argument("--artefacts", required=True)
    a = p.parse_args()
    kx.require_tools(*kx.X_TOOLS)
    with kx.own_home():
        run_group(a, a.group)


if __name__ == "__main__":
    main()
