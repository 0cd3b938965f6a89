#!/usr/bin/env python3
"""KeldaInst as a whole program on a real X server (Xvfb). Scenarios (--scenario):
- placement: started for instrument 1001 in a fresh application folder holding the instrument's
  configuration and a settings file that places the main window, it must show the window where the
  settings file puts it.
- offline: refused without a command line (status 2, usage) and for an instrument that is not
  configured (its message in a box, status 1, the stopped event set); then started off-line for
  12345, it announces itself through "12345_started" every second, and File > Exit ends it with
  status 0 and "12345_stopped" set.
- first-start: off-line for an instrument the launcher never set up, with a damaged settings file: the
  window opens centred at its design size and the instrument's folders are made.
- long-names: long document names in the settings file are cut in the status panels; the window keeps
  its stored width.
- emulator: started in control mode with /Emu against AnalyzerEmulator serving the same configuration
  (Ethernet selected) on a free port range; with --expect-connected it logs in as the controller on the
  moved port and opens the data stream, and its title shows the instrument's state; File > Exit ends it
  with status 0.
The screen is kept as a picture in every scenario.

The settings file is written here from its layout table: the 272-byte header (type 0x7FFF0002,
version 1, an OLE date, 256 blanks), the window record (state, top, left, height, width as 32-bit
little-endian twips, 64 reserved bytes), then 12288 + 498 zero bytes.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, Keyboard, NamedEvent, background_box, established_to, free_port_offset,  # noqa: E402
                     keep_picture, own_home, require_tools, start_xvfb, stop, titled_windows, wait_for, wait_settled)

TWIPS_PER_PIXEL = 15  # 1440 twips per inch at 96 dots per inch


def settings_file(state, top, left, height, width):
    header = struct.pack("<iid", 0x7FFF0002, 1, 46000.5) + b" " * 256
    window = struct.pack("<iiiii", state, top, left, height, width) + bytes(64)
    data = header + window + bytes(12288 + 498)
    assert len(data) == 13142
    return data


def file_exit(display, program, box):
    """File > Exit: a click on the menu bar's first entry (above the toolbar over the background),
    then the entry's mnemonic; the program's status, None when it did not end."""
    keys = Keyboard(display)
    try:
        left, top, _, _ = box
        keys.click(left + 20, top - 40)
        time.sleep(0.5)
        keys.press("x")
        try:
            return program.wait(timeout=15)
        except subprocess.TimeoutExpired:
            return None
    finally:
        keys.close()


def placement(a):
    folder = tempfile.mkdtemp(prefix="keldainst-xvfb-")
    xvfb = program = None
    try:
        os.makedirs(os.path.join(folder, "Config"))
        shutil.copy(a.program, folder)  # the application path is the program's folder
        with open(a.emucfg_args) as f:
            args = [line.rstrip("\n") for line in f if line.strip()]
        subprocess.run([a.emucfg] + args + [os.path.join(folder, "Config", "1001.cfg")], check=True,
                       stdout=subprocess.DEVNULL)
        # Left 96 px, top 48 px, 500 x 300 px.
        with open(os.path.join(folder, "Config", "1001.dat"), "wb") as f:
            f.write(settings_file(0, 48 * TWIPS_PER_PIXEL, 96 * TWIPS_PER_PIXEL, 300 * TWIPS_PER_PIXEL,
                                  500 * TWIPS_PER_PIXEL))

        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=folder)
        env.pop("QT_SCALE_FACTOR", None)
        program = subprocess.Popen([os.path.join(folder, "KeldaInst"), "/Moffline", "/I1001"], cwd=folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        box, last = None, None
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if program.poll() is not None:
                sys.exit("KeldaInst ended with status %d" % program.returncode)
            shot = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"], capture_output=True)
            if shot.returncode == 0:
                box = background_box(shot.stdout)
                if box is not None and box == last:
                    break  # painted and settled
                last = box
            time.sleep(0.3)
        os.makedirs(a.artefacts, exist_ok=True)
        picture = os.path.join(a.artefacts, "KeldaInst-xvfb.png")
        subprocess.run(["import", "-display", display, "-window", "root", picture], check=True)
        if box is None:
            sys.exit("the main window's background never showed (picture: %s)" % picture)
        left, top, right, bottom = box
        print("background box", box, "picture", picture)
        # The client area spans the stored width from the stored left edge; the menu bar, toolbar and
        # status bars take their share of the stored height.
        failures = []
        if abs(left - 96) > 2:
            failures.append("left edge %d, expected 96" % left)
        if abs(right - (96 + 500 - 1)) > 2:
            failures.append("right edge %d, expected %d" % (right, 96 + 499))
        if not 48 < top < 48 + 150:
            failures.append("top edge %d, expected below 48" % top)
        if not top < bottom < 48 + 300:
            failures.append("bottom edge %d, expected above %d" % (bottom, 48 + 300))
        if program.poll() is not None:
            failures.append("KeldaInst ended with status %d" % program.returncode)
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)" % picture)
        print("ok")
    finally:
        stop(program, xvfb)
        shutil.rmtree(folder, ignore_errors=True)



def prepare_folder(a, serial, *emucfg_args):
    """A fresh application folder: the program and Config/<serial>.cfg from emucfg."""
    folder = tempfile.mkdtemp(prefix="keldainst-xvfb-")
    os.makedirs(os.path.join(folder, "Config"))
    os.makedirs(os.path.join(folder, "root"))
    shutil.copy(a.program, folder)  # the application path is the program's folder
    subprocess.run([a.emucfg, "--serial", str(serial), "--channels", "3", *emucfg_args,
                    os.path.join(folder, "Config", "%d.cfg" % serial)], check=True, stdout=subprocess.DEVNULL)
    return folder


def program_env(folder, display, offset=None):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=folder,
               ANALYZER_ROOT=os.path.join(folder, "root"))
    env.pop("QT_SCALE_FACTOR", None)
    if offset is not None:
        env["ANALYZER_PORT_OFFSET"] = str(offset)
    return env


def handed_over(a, env, serial, role=3):
    """The launcher's one-time role token for one start of KeldaInst, as "/T<token>": without it the
    workbench runs read-only."""
    if not a.role_token:
        sys.exit("a start in control mode needs --role-token")
    out = subprocess.run([a.role_token, "issue", "KeldaInst", str(serial), str(role)], env=env, capture_output=True,
                         text=True, timeout=10)
    if out.returncode != 0:
        sys.exit("no role token: " + out.stderr)
    return "/T" + out.stdout.strip()


def offline(a):
    folder = prepare_folder(a, 12345, "--ethernet")
    xvfb = program = None
    events = []
    failures = []
    try:
        xvfb, display = start_xvfb()
        env = program_env(folder, display)
        exe = os.path.join(folder, "KeldaInst")

        # No command line: the usage and status 2, no window.
        bare = subprocess.run([exe], cwd=folder, env=env, capture_output=True, text=True, timeout=20)
        if bare.returncode != 2 or "usage: KeldaInst /I<serial> /M" not in bare.stderr:
            failures.append("empty command line: status %d, %r" % (bare.returncode, bare.stderr))

        # An instrument that is not configured: InstrumentLink's message in a box and on standard
        # error; OK ends the program with status 1 and the stopped event of the command line's serial.
        stopped4242 = NamedEvent(folder, "4242_stopped")
        events.append(stopped4242)
        program = subprocess.Popen([exe, "/I4242", "/Moffline"], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        shown = wait_for(lambda: any(w.title == "KeldaInst" for w in titled_windows(display)), 20)
        if not shown:
            failures.append("no message box for the unconfigured instrument")
        else:
            time.sleep(0.5)
            keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-not-configured.png")
            keys = Keyboard(display)
            keys.point(512, 384)
            time.sleep(0.2)
            keys.press("Return")
            keys.close()
        try:
            _, err = program.communicate(timeout=15)
        except subprocess.TimeoutExpired:
            stop(program)
            _, err = program.communicate()
        if program.returncode != 1 or "KeldaInst: start-up failed: " not in err or "not configured" not in err:
            failures.append("unconfigured instrument: status %s, %r" % (program.returncode, err))
        if not stopped4242.is_set():
            failures.append('"4242_stopped" not set after the failed start-up')
        program = None

        # Off-line on instrument 12345.
        started = NamedEvent(folder, "12345_started")
        stopped = NamedEvent(folder, "12345_stopped")
        events += [started, stopped]
        program = subprocess.Popen([exe, "/I12345", "/Moffline"], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        box = wait_settled(display, program)
        picture = keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-offline.png")
        if box is None:
            sys.exit("the main window's background never showed (picture: %s)" % picture)
        titles = [w.title for w in titled_windows(display)]
        print("windows", titles, "picture", picture)
        # "<serial>-<title>: Off-Line"; emucfg writes no title.
        if a.title not in titles:
            failures.append("no window titled %r among %r" % (a.title, titles))
        # The launcher's probe: it resets the event and sees it set again within 1.2 s.
        for probe in range(2):
            started.reset()
            if not started.wait(1.2):
                failures.append("12345_started not set again within 1.2 s (probe %d)" % probe)
                break
        if stopped.is_set():
            failures.append("12345_stopped set while running")
        status = file_exit(display, program, box)
        if status != 0:
            failures.append("File > Exit: status %s" % status)
        if not stopped.is_set():
            failures.append("12345_stopped not set after the exit")
        # No heartbeat after the close request.
        started.reset()
        if started.wait(1.5):
            failures.append("12345_started set after the exit")
        if not os.path.exists(os.path.join(folder, "Config", "12345.dat")):
            failures.append("the settings file Config/12345.dat was not written at exit")
        if failures:
            sys.exit("; ".join(failures))
        print("ok")
    finally:
        stop(program, xvfb)
        for e in events:
            e.close()
        shutil.rmtree(folder, ignore_errors=True)


def emulator(a):
    # Ethernet selected: /Emu then points the link at 127.0.0.1 (the serial port otherwise).
    folder = prepare_folder(a, 12345, "--ethernet")
    xvfb = program = analyser = None
    offset, lock_fd, lock_name = free_port_offset()
    failures = []
    try:
        work = os.path.join(folder, "emulator")
        runtime = os.path.join(folder, "emulator-runtime")
        os.makedirs(work)
        os.makedirs(runtime, mode=0o700)
        log = open(os.path.join(folder, "emulator.log"), "w+")
        analyser = subprocess.Popen([a.emulator, "-stderr", "-ProConfig", os.path.join(folder, "Config", "12345.cfg")],
                                    cwd=work, stdout=subprocess.DEVNULL, stderr=log,
                                    env=dict(os.environ, XDG_RUNTIME_DIR=runtime, ANALYZER_PORT_OFFSET=str(offset)))
        def emulator_log():
            with open(log.name) as f:
                return f.read()
        if not wait_for(lambda: "Started reactor task" in emulator_log(), 20):
            sys.exit("AnalyzerEmulator did not serve: " + emulator_log()[-2000:])

        xvfb, display = start_xvfb()
        env = program_env(folder, display, offset)
        program = subprocess.Popen([os.path.join(folder, "KeldaInst"), "/I12345", "/Mcontrol", "/Emu",
                                    handed_over(a, env, 12345)], cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        box = wait_settled(display, program)
        if box is None:
            picture = keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-emulation.png")
            sys.exit("the main window's background never showed (picture: %s)" % picture)
        prefix = "12345- (Emulation mode): "
        if a.expect_connected:
            # The controller's login on the offset port, the data stream that only a controller opens,
            # and the instrument's own state in the title from the status poll: before the first poll
            # the title shows the workbench's initial state.
            port = 6120 + offset
            checks = [
                ("no connection from KeldaInst to 127.0.0.1:%d" % port, lambda: established_to(port, program.pid)),
                ("AnalyzerEmulator saw no controller log in",
                 lambda: "ConnectionClass = 0, ClientName = Lumbrel" in emulator_log()),
                ("AnalyzerEmulator saw no data stream", lambda: "Ds EstablishConnection: Handle[" in emulator_log()),
                ("the title never showed the instrument's state",
                 lambda: any(w.title.startswith(prefix)
                             and w.title[len(prefix):] not in ("", "Initializing", "Connecting ...")
                             for w in titled_windows(display))),
            ]
            wait_for(lambda: all(check() for _, check in checks), 20)
            failures += [why for why, check in checks if not check()]
        # The picture once connected (the status bar shows the instrument's state beside "Emulation: ").
        picture = keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-emulation.png")
        titles = [w.title for w in titled_windows(display)]
        print("windows", titles, "picture", picture)
        if not any(t.startswith(prefix) for t in titles):
            failures.append("no window titled \"12345- (Emulation mode): <state>\" among %r" % titles)
        if "Information Message" in titles:
            failures.append("an error window is open (picture: %s)" % picture)
        status = file_exit(display, program, box)
        if status != 0:
            failures.append("File > Exit: status %s" % status)
        if analyser.poll() is not None:
            failures.append("AnalyzerEmulator ended with status %d" % analyser.returncode)
        if failures:
            sys.exit("; ".join(failures) + "\nAnalyzerEmulator's log ends:\n" + emulator_log()[-3000:])
        print("ok")
    finally:
        stop(program, xvfb, analyser)
        os.close(lock_fd)
        try:
            os.unlink(lock_name)
        except OSError:
            pass
        shutil.rmtree(folder, ignore_errors=True)


def offline_window(a, folder, picture_name, check):
    """Starts KeldaInst off-line for 12345 in `folder`, keeps the screen as `picture_name` once the
    window has settled, adds what `check(box)` finds wrong, and ends the program with File > Exit."""
    xvfb = program = None
    failures = []
    try:
        xvfb, display = start_xvfb()
        program = subprocess.Popen([os.path.join(folder, "KeldaInst"), "/I12345", "/Moffline"], cwd=folder,
                                   env=program_env(folder, display), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        box = wait_settled(display, program)
        picture = keep_picture(display, os.path.join(a.artefacts, "workbench"), picture_name)
        if box is None:
            sys.exit("the main window's background never showed (picture: %s)" % picture)
        print("background box", box, "picture", picture)
        failures += check(box)
        status = file_exit(display, program, box)
        if status != 0:
            failures.append("File > Exit: status %s" % status)
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)" % picture)
        print("ok")
    finally:
        stop(program, xvfb)
        shutil.rmtree(folder, ignore_errors=True)


def first_start(a):
    """Off-line for 12345 as the launcher never set it up: its folders missing, the shipped branding
    file beside the program, and a refused settings file. The window opens centred at its design size,
    not shrunk into the corner, and the instrument's folders exist afterwards."""
    folder = prepare_folder(a, 12345, "--ethernet")
    shutil.copy(os.path.join(os.path.dirname(a.program), "quorvane.oem"), folder)
    # A settings file of another kind (a workspace's type) is refused without a word; its window record
    # of zeros must not be applied.
    with open(os.path.join(folder, "Config", "12345.dat"), "wb") as f:
        f.write(struct.pack("<i", 0x7FFF0003) + settings_file(0, 0, 0, 0, 0)[4:])

    def check(box):
        left, top, right, _ = box
        failures = []
        # 12330 twips wide at 96 dpi: 822 pixels centred on the 1024-pixel screen.
        if abs((left + right) / 2 - 512) > 8 or right - left < 800:
            failures.append("window not centred at its design width: %r" % (box,))
        if top < 60:
            failures.append("window at the top edge: %r" % (box,))
        missing = [f for f in ["Config", "WorkSpace", "12345", "12345/Method", "12345/Sequence", "12345/Data",
                               "12345/SiteInfo", "12345/USB"] if not os.path.isdir(os.path.join(folder, f))]
        if missing:
            failures.append("folders not made: %r" % missing)
        return failures

    offline_window(a, folder, "keldainst-first-start.png", check)


def long_names(a):
    """Off-line for 12345 with long document names in its settings file (the reprocess list and the
    USB settings, which a start does not read): the status panels cut them, and the window keeps the
    stored 500-pixel width instead of growing past the screen."""
    folder = prepare_folder(a, 12345, "--ethernet")
    data = bytearray(settings_file(0, 48 * TWIPS_PER_PIXEL, 96 * TWIPS_PER_PIXEL, 300 * TWIPS_PER_PIXEL,
                                   500 * TWIPS_PER_PIXEL))
    name = ("/srv/metering/station-north/" + "n" * 100 + ".klst").encode()
    for slot in (9, 11):  # ReprocessFile, USBService
        data[356 + 1024 * slot:356 + 1024 * slot + len(name)] = name
    with open(os.path.join(folder, "Config", "12345.dat"), "wb") as f:
        f.write(bytes(data))

    def check(box):
        left, _, right, _ = box
        if abs(left - 96) > 2 or abs(right - (96 + 499)) > 2:
            return ["window not at its stored 500 pixels from 96: %r" % (box,)]
        return []

    offline_window(a, folder, "keldainst-long-names.png", check)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--scenario", choices=["placement", "offline", "emulator", "first-start", "long-names"], default="placement")
    p.add_argument("--program", required=True)
    p.add_argument("--emucfg", required=True)
    p.add_argument("--emucfg-args")
    p.add_argument("--emulator")
    p.add_argument("--role-token", help="the role_token program, for the starts in control mode")
    p.add_argument("--expect-connected", action="store_true",
                   help="require the connection that the event engine's dispatcher opens")
    p.add_argument("--title", default="12345-: Off-Line", help="the main window's title off-line")
    p.add_argument("--artefacts", required=True)
    a = p.parse_args()
    require_tools(*X_TOOLS)
    with own_home():
        if a.scenario == "placement":
            placement(a)
        elif a.scenario == "offline":
            offline(a)
        elif a.scenario == "first-start":
            first_start(a)
        elif a.scenario == "long-names":
            long_names(a)
        else:
            emulator(a)

if __name__ == "__main__":
    main()
