#!/usr/bin/env python3
"""KeldaInst as a whole program on a real X server (Xvfb). Scenarios (--scenario):
- placement: started for instrument 1001 in a fresh application folder holding the instrument's
  configuration and a settings file that places the main window, it must show the window where the
  settings file puts it.
- offline: refused without a command line (status 2, usage) and for an instrument that is not
  configured (its message in a box, status 1, the stopped event set); then started off-line for
  12345, it announces itself through "12345_started" every second, and File > Exit ends it with
  status 0 and "12345_stopped" set.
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
import ctypes
import fcntl
import mmap
import random
import socket
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

BACKGROUND = (173, 170, 173)
TWIPS_PER_PIXEL = 15  # 1440 twips per inch at 96 dots per inch


def settings_file(state, top, left, height, width):
    header = struct.pack("<iid", 0x7FFF0002, 1, 46000.5) + b" " * 256
    window = struct.pack("<iiiii", state, top, left, height, width) + bytes(64)
    data = header + window + bytes(12288 + 498)
    assert len(data) == 13142
    return data


def read_ppm(data):
    # P6 header: magic, width, height, maxval, each separated by whitespace.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def background_box(ppm):
    """Bounding box (left, top, right, bottom) of the main window's background colour, or None."""
    width, height, pixels = read_ppm(ppm)
    target = bytes(BACKGROUND)
    xs, ys = [], []
    for y in range(0, height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        first = row.find(target)
        while first >= 0 and first % 3:
            first = row.find(target, first + 1)
        if first < 0:
            continue
        last = row.rfind(target)
        while last % 3:
            last = row.rfind(target, 0, last + 2)
        xs += [first // 3, last // 3]
        ys.append(y)
    if not ys:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def start_xvfb():
    # Two servers started at the same moment may pick the same display, and one of them gives up:
    # it is started again.
    for _ in range(3):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten",
                                 "tcp", "-dpi", "96"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            display = f.readline().strip()
        if display:
            return xvfb, ":" + display
        xvfb.kill()
        xvfb.wait()
        time.sleep(0.2)
    sys.exit("Xvfb did not start")


class NamedEvent:
    """One of the port layer's named events, opened beside the program: a 4-byte word (0 not set, 1
    set) in the shared memory "/event.<name>-<uid>", kept while any opener holds a read lock on byte 1
    of its lock file; byte 0 serialises opening and closing."""

    def __init__(self, runtime, name):
        base = "event.%s-%d" % (name, os.geteuid())
        self.lock = os.open(os.path.join(runtime, base + ".lock"), os.O_RDWR | os.O_CREAT, 0o600)
        fcntl.lockf(self.lock, fcntl.LOCK_EX, 1, 0)
        try:
            fcntl.lockf(self.lock, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, 1)
            sole = True
        except OSError:
            sole = False
        segment = "/dev/shm/" + base
        if sole:
            if os.path.exists(segment):
                os.unlink(segment)
            fd = os.open(segment, os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o600)
            os.ftruncate(fd, 64)
        else:
            fd = os.open(segment, os.O_RDWR)
        self.memory = mmap.mmap(fd, 64)
        os.close(fd)
        fcntl.lockf(self.lock, fcntl.LOCK_SH, 1, 1)
        fcntl.lockf(self.lock, fcntl.LOCK_UN, 1, 0)
        self.segment = segment

    def is_set(self):
        return struct.unpack_from("<I", self.memory, 0)[0] != 0

    def reset(self):
        struct.pack_into("<I", self.memory, 0, 0)

    def wait(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.is_set():
                return True
            time.sleep(0.02)
        return self.is_set()

    def close(self):
        self.memory.close()
        fcntl.lockf(self.lock, fcntl.LOCK_EX, 1, 0)
        try:
            fcntl.lockf(self.lock, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, 1)
            os.unlink(self.segment)
        except OSError:
            pass
        os.close(self.lock)


class Keyboard:
    """Key presses through the X server's test extension, where the pointer rests."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            sys.exit("cannot open display %s" % display)

    def click(self, x, y):
        self.point(x, y)
        time.sleep(0.1)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.x11.XFlush(self.dpy)
        time.sleep(0.1)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x11.XFlush(self.dpy)

    def point(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x11.XFlush(self.dpy)

    def press(self, *names):
        codes = [self.x11.XKeysymToKeycode(self.dpy, self.x11.XStringToKeysym(n.encode())) for n in names]
        # Each event on its own, as a hand would: the toolkit sees the modifier before the key.
        for c in codes:
            self.xtst.XTestFakeKeyEvent(self.dpy, c, 1, 0)
            self.x11.XFlush(self.dpy)
            time.sleep(0.1)
        for c in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.dpy, c, 0, 0)
            self.x11.XFlush(self.dpy)
            time.sleep(0.1)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


def screenshot(display):
    shot = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"],
                          capture_output=True)
    return shot.stdout if shot.returncode == 0 else None


def wait_settled(display, program, seconds=20):
    """The box of the main window's background once two screenshots agree; None when it never shows."""
    box, last = None, None
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if program.poll() is not None:
            sys.exit("KeldaInst ended with status %d" % program.returncode)
        ppm = screenshot(display)
        if ppm:
            box = background_box(ppm)
            if box is not None and box == last:
                return box
            last = box
        time.sleep(0.3)
    return None


def keep_picture(display, artefacts, name):
    os.makedirs(artefacts, exist_ok=True)
    picture = os.path.join(artefacts, name)
    subprocess.run(["import", "-display", display, "-window", "root", picture], check=True)
    return picture


def window_titles(display):
    out = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"], capture_output=True, text=True).stdout
    # A window's line: '0x200008 "title": ("name" "class")  WxH+X+Y ...'; a window without a title
    # shows (has no name).
    titles = []
    for line in out.splitlines():
        first = line.find('"')
        last = line.find('": (', first + 1)
        if 0 <= first < last:
            titles.append(line[first + 1:last])
    return titles


def wait_for(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.1)
    return predicate()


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


def free_port_offset():
    """A port offset whose moved ports are free, held by the test suites' per-offset lock file."""
    fixed = [21, 39, 502, 2324, 6120, 6121, 6122, 6123, 12311]
    for _ in range(200):
        offset = random.randrange(1000, 20400)
        name = "/tmp/analyzer-port-range-%d.lock" % offset
        fd = os.open(name, os.O_RDWR | os.O_CREAT, 0o666)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError:
            os.close(fd)
            continue
        free = True
        for port in fixed:
            for kind in (socket.SOCK_STREAM, socket.SOCK_DGRAM):
                s = socket.socket(socket.AF_INET, kind)
                try:
                    s.bind(("", port + offset))
                except OSError:
                    free = False
                finally:
                    s.close()
        if free:
            return offset, fd, name
        os.close(fd)
    sys.exit("no free port range")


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
        for proc in (program, xvfb):
            if proc and proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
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


def stop(*procs):
    for proc in procs:
        if proc and proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()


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
        shown = wait_for(lambda: any(t == "KeldaInst" for t in window_titles(display)), 20)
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
        titles = window_titles(display)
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
        program = subprocess.Popen([os.path.join(folder, "KeldaInst"), "/I12345", "/Mcontrol", "/Emu"], cwd=folder,
                                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
                 lambda: any(t.startswith(prefix) and t[len(prefix):] not in ("", "Initializing", "Connecting ...")
                             for t in window_titles(display))),
            ]
            wait_for(lambda: all(check() for _, check in checks), 20)
            failures += [why for why, check in checks if not check()]
        # The picture once connected (the status bar shows the instrument's state beside "Emulation: ").
        picture = keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-emulation.png")
        titles = window_titles(display)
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


def established_to(port, pid):
    """True when the process holds an established TCP connection to 127.0.0.1:port."""
    inodes = set()
    fd_dir = "/proc/%d/fd" % pid
    try:
        for fd in os.listdir(fd_dir):
            target = os.readlink(os.path.join(fd_dir, fd))
            if target.startswith("socket:["):
                inodes.add(target[8:-1])
    except OSError:
        return False
    with open("/proc/net/tcp") as f:
        for line in f.readlines()[1:]:
            fields = line.split()
            remote, state, inode = fields[2], fields[3], fields[9]
            if state == "01" and inode in inodes and int(remote.split(":")[1], 16) == port:
                return True
    return False


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--scenario", choices=["placement", "offline", "emulator"], default="placement")
    p.add_argument("--program", required=True)
    p.add_argument("--emucfg", required=True)
    p.add_argument("--emucfg-args")
    p.add_argument("--emulator")
    p.add_argument("--expect-connected", action="store_true",
                   help="require the connection that the event engine's dispatcher opens")
    p.add_argument("--title", default="12345-: Off-Line", help="the main window's title off-line")
    p.add_argument("--artefacts", required=True)
    a = p.parse_args()
    # The programs get a home and XDG folders of their own, removed at the end: nothing they (or Qt)
    # keep there lands in the user's home.
    home = tempfile.mkdtemp(prefix="keldainst-home-")
    for name, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                      ("XDG_CACHE_HOME", "cache"), ("XDG_STATE_HOME", "state")):
        os.environ[name] = os.path.join(home, sub)
        os.makedirs(os.environ[name], mode=0o700)
    try:
        if a.scenario == "placement":
            placement(a)
        elif a.scenario == "offline":
            offline(a)
        else:
            emulator(a)
    finally:
        shutil.rmtree(home, ignore_errors=True)

if __name__ == "__main__":
    main()
