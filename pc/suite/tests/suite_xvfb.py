#!/usr/bin/env python3
"""The station as a user runs it, on a real X server (Xvfb), against the emulator:
- AnalyzerEmulator started by tools/run-emulator.sh (as `make run` starts it) in a folder of the test's
  own, on a free port range, once its method is applied;
- the application folder prepared as a user prepares it: the workbench and its branding file in it,
  the instrument's configuration from emucfg (the emulator's own arguments) with the analyser's address
  127.0.0.1 and a title, the machine settings naming the folder, and the instrument on the launcher's
  first tile; the administrator's name and password in the user's settings (in clear: the launcher
  keeps only their hash);
- KeldaMain: the login as that administrator, the main window with the emulator's serial on its tile
  and in the grid (picture suite-launcher.png, OCR);
- a double-click on the tile starts KeldaInst in control mode; it logs in to the emulator as its
  controller, its title reaches the instrument's state and the tile reads "Busy" (picture
  suite-workbench.png);
- File > Exit ends the workbench, the tile reads "Off" again, and File > Exit ends the launcher with
  status 0; the emulator still answers webjson, the application folder holds only what the suite
  writes there, and the user's settings hold the password's hash, never the text.
With --phase analyses the emulator's gas and method are compressed in time (a run of 10 s) and the
automation's sequence runs once; the workbench, opened the same way, starts it (Control > Start's Full
Automation) and follows its analysis from the run's start:
- channel 1's window shows the run's live trace with its methane peak (picture suite-chromatogram.png);
- Report > Application Report, opened during the run, after the analysis (picture suite-app-report.png):
  its run number is the analysis counter Modbus reads before and after; every component has its
  normalised concentration, summing to 100; methane, the superior calorific value and the relative
  density are, to the digits printed, what a Modbus master (mbpoll) reads, at the analysis counter
  webjson reads between its reads; emcalc on the report's composition gives its superior calorific
  value.
With --phase print, on the same compressed method run once from the workbench: after the analysis, each
channel's window names its integrated peaks (OCR of the blue labels); Report > Print Application Report
into the printer dialog's PDF file (kept as suite-app-report.pdf); pdftotext reads its run number,
composition, superior heating value and relative density with their units, each what Modbus reads.
With --phase download, on the compressed method without the automation's start: File > Method > Open
and File > Application > Open take the example the build wrote of that method (as it writes the
suite's own of `make run`'s method); Control > Download sends both, and the analyser's method is item
for item what it was.
With --phase method, the same example opened on the same analyser: Control > Start's Full Automation
starts the automation (webjson's Auto_state runs its sequence) and Control > Stop's picture, during its
first run, stops it: the run is completed, webjson reads "Idle" again and the counter stays; that run's
line of the results export, read here with a reader of its own, names the run Modbus and webjson count
and holds the composition and energy results Modbus reads.
With --phase mmbtu --gpa-units 7|8, on the same compressed method: paramload switches the running
analyser's energy metering to GPA 2172 in MMBtu per cubic foot (7) or per cubic metre (8), with Modbus
carrying the GPA values; the workbench uploads the application (Control > Upload) and prints the report
of an analysis made so (kept as suite-app-report-<code>.pdf): its heating values and Wobbe index carry
the unit's text and six decimals, and equal what Modbus reads and what emcalc computes from the printed
composition.
With --phase config the emulator's settings switch its resource-location server on; KeldaConfig, started
with the administrator's role token on an application folder without the instrument's configuration,
finds the emulator, takes its address, uploads (the channel names the analyser holds show), downloads
a changed Modbus serial baud rate, which the analyser's AnalyzerCore.ini then holds, and OK stores the
configuration and ends it (pictures suite-config-*.png).
With --phase readme, README's "The PC suite" as a new user follows it, on a folder `make run` prepared
with its own method (without the automation's start: the state README's stop step leaves): the
commands of the section's code blocks run as written by bash in a folder of their own, where `build`
and `run-root/emulator` are this build and the emulator's folder and N is the port offset; the login
as "admin" with the default password, a password of the user's own set through Change; the instrument
put on a tile from the grid and opened from it; the example (bin/Examples) opened and downloaded: every
item of `make run`'s method is what `make run` applied, and the example passes the workbench's own
checks of the sample line's temperature and the initial pressure.
Pictures in build/test-artefacts/suite/<phase>/."""
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "testsupport"))
from xvfb_kit import (X_TOOLS, Keyboard, free_port_offset, keep_picture, read_ppm, require_modules,  # noqa: E402
                      require_tools, screenshot, settled_screenshot, non_blank, pdf_text, start_xvfb, stop, wait_for, wait_settled, established_to)
from xvfb_kit import find_window as find  # noqa: E402
from xvfb_kit import titled_windows as windows  # noqa: E402

SERIAL = 1001
TITLE = "Suite line"
ADMIN, PASSWORD = "stationadmin", "wren-4417"
SECTION = "[SOFTWARE\\Halvex, Inc.\\Lumbrel]"
LAUNCHER_TITLE = "Lumbrel (Admin)"


def ocr_words(picture, box, scale=3):
    """The words tesseract reads in `box` of the picture, each (text, x, y) with x, y its centre on the
    screen."""
    require_tools("tesseract", "convert")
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


class Stand:
    """The test's folder and port range, the emulator, the X server and the programs; everything
    stopped and removed on leaving."""

    def __init__(self, a):
        self.a = a
        self.root = tempfile.mkdtemp(prefix="suite-xvfb-")
        self.offset, self.lock_fd, self.lock_name = free_port_offset()
        self.emulator_folder = os.path.join(self.root, "emulator")
        self.app = os.path.join(self.root, "station")
        self.runtime = os.path.join(self.root, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.emulator_log = os.path.join(self.root, "run-emulator.log")
        self.emulator = self.xvfb = self.display = self.launcher = None
        # Where the workbench's menu bar shows each menu (OCR), once read.
        self.menus = {}
        # A folder per phase: the phases share the pictures' names, and one phase's must not overwrite another's.
        self.pictures = os.path.join(a.artefacts, "suite", a.phase)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        stop(self.launcher)
        self.stop_emulator()
        stop(self.xvfb)
        os.close(self.lock_fd)
        try:
            os.unlink(self.lock_name)
        except OSError:
            pass
        if os.environ.get("SUITE_KEEP_FOLDER"):
            print("folder kept:", self.root)
        else:
            shutil.rmtree(self.root, ignore_errors=True)

    # ---- the analyser side ----

    def start_emulator(self, analyses, settings=None, automation="started"):
        """tools/run-emulator.sh started in a process group of its own (wait_emulator waits for its
        method to be applied). Without
        `analyses` the folder's method is the shipped one without its last command, the automation's
        start, so that the workbench can close; with them, the shipped gas and method compressed in
        time, the automation "started" by the method, or left "idle", or "once": its sequence run once,
        when the workbench starts it. `settings`: the analyser's AnalyzerCore.ini, when given."""
        runtime = os.path.join(self.root, "emulator-runtime")
        os.makedirs(runtime, mode=0o700)
        os.makedirs(self.emulator_folder)
        if settings is not None:
            with open(os.path.join(self.emulator_folder, "AnalyzerCore.ini"), "w") as f:
                f.write(settings)
        if analyses:
            once = ["--once"] if automation == "once" else []
            subprocess.run([self.a.compressed_folder, *once, self.emulator_folder], check=True)
            if automation == "idle":
                without_automation_start(os.path.join(self.emulator_folder, "natural-gas.method"))
        else:
            method = os.path.join(self.emulator_folder, "natural-gas.method")
            shutil.copy(os.path.join(SOURCE, "emulator", "data", "natural-gas.method"), method)
            without_automation_start(method)
        env = dict(os.environ, EMULATOR_FOLDER=self.emulator_folder, ANALYZER_PORT_OFFSET=str(self.offset),
                   XDG_RUNTIME_DIR=runtime)
        env.pop("ANALYZER_ROOT", None)
        with open(self.emulator_log, "w") as log:
            self.emulator = subprocess.Popen(["/bin/bash", os.path.join(SOURCE, "tools", "run-emulator.sh"), self.a.build],
                                             stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, env=env,
                                             start_new_session=True)

    def wait_emulator(self):
        """Until the emulator started by start_emulator has applied its method; ends the test when it
        does not."""
        if not wait_for(lambda: "natural-gas.method applied" in self.emulator_text() or self.emulator.poll() is not None,
                        40):
            sys.exit("the emulator's method was not applied: " + self.emulator_text()[-3000:])
        if self.emulator.poll() is not None:
            sys.exit("run-emulator.sh ended: " + self.emulator_text()[-3000:])

    def emulator_text(self):
        with open(self.emulator_log, errors="replace") as f:
            return f.read()

    def analyser_log(self):
        try:
            with open(os.path.join(self.emulator_folder, "AnalyzerEmulator.log"), errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def stop_emulator(self):
        """Ctrl-C as a user ends `make run`: SIGINT to the script's group; SIGKILL after 10 s."""
        if self.emulator is None or self.emulator.poll() is not None:
            return
        os.killpg(self.emulator.pid, signal.SIGINT)
        try:
            self.emulator.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(self.emulator.pid, signal.SIGKILL)
            self.emulator.wait()

    def webjson(self, *args):
        out = subprocess.run([os.path.join(self.a.build, "bin", "webjson"), *args], capture_output=True, text=True,
                             timeout=20, env=dict(os.environ, ANALYZER_PORT_OFFSET=str(self.offset)))
        return out.returncode, out.stdout

    # ---- the station ----

    def prepare_station(self):
        os.makedirs(os.path.join(self.app, "Config"))
        bin_folder = os.path.dirname(self.a.program)
        shutil.copy(self.a.program, self.app)
        shutil.copy(os.path.join(bin_folder, "quorvane.oem"), self.app)
        with open(os.path.join(SOURCE, "emulator", "data", "1001.emucfg.args")) as f:
            args = [line.rstrip("\n") for line in f if line.strip()]
        config = os.path.join(self.app, "Config", "%d.cfg" % SERIAL)
        subprocess.run([os.path.join(self.a.build, "bin", "emucfg"), *args, config], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run([self.a.station_config, self.app, str(SERIAL), TITLE], check=True)
        machine = os.path.join(self.root, "root", "etc", "lumbrel")
        os.makedirs(machine)
        with open(os.path.join(machine, "settings.ini"), "w") as f:
            f.write("%s\nPath=%s/\n" % (SECTION, self.app))
        user = os.path.join(self.root, "config", "lumbrel")
        os.makedirs(user, mode=0o700)
        fd = os.open(os.path.join(user, "settings.ini"), os.O_WRONLY | os.O_CREAT, 0o600)
        with os.fdopen(fd, "w") as f:
            f.write("%s\nadmin_user=%s\nadmin_passw=%s\nlast_user=%s\n" % (SECTION, ADMIN, PASSWORD, ADMIN))
        # The launcher's control file: the instrument on the first tile.
        header = struct.pack("<IId", 0x7FFF0002, 1, 46000.0) + b" " * 256
        with open(os.path.join(self.app, "InstControl.dat"), "wb") as f:
            f.write(header + struct.pack("<4i", SERIAL, -1, -1, -1))

    def env(self):
        env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=self.runtime,
                   ANALYZER_ROOT=os.path.join(self.root, "root"), XDG_CONFIG_HOME=os.path.join(self.root, "config"),
                   HOME=os.path.join(self.root, "home"), ANALYZER_PORT_OFFSET=str(self.offset))
        env.pop("QT_SCALE_FACTOR", None)
        return env

    def start_launcher(self):
        os.makedirs(os.path.join(self.root, "home"), exist_ok=True)
        self.xvfb, self.display = start_xvfb("1280x900x24")
        self.launcher = subprocess.Popen([self.a.launcher], cwd=self.root, env=self.env(), stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)

    def picture(self, name):
        picture = keep_picture(self.display, self.pictures, name)
        print("picture", picture)
        return picture


def workbench_title(display, title=TITLE):
    """The workbench's title once it shows the instrument's own state, else None."""
    prefix = "%d-%s: " % (SERIAL, title)
    for w in windows(display):
        if w[0].startswith(prefix) and w[0][len(prefix):] not in ("", "Initializing", "Connecting ..."):
            return w[0]
    return None


def workbench_pid(root, station="station"):
    """The pid of the KeldaInst that runs from the application folder, or None."""
    program = os.path.realpath(os.path.join(root, station, "KeldaInst"))
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink("/proc/%s/exe" % entry) == program:
                    return int(entry)
            except OSError:
                pass
    return None


def double_click(keys, x, y):
    keys.point(x, y)
    time.sleep(0.1)
    for _ in range(2):
        keys.xtst.XTestFakeButtonEvent(keys.dpy, 1, 1, 0)
        keys.x11.XFlush(keys.dpy)
        time.sleep(0.03)
        keys.xtst.XTestFakeButtonEvent(keys.dpy, 1, 0, 0)
        keys.x11.XFlush(keys.dpy)
        time.sleep(0.05)


def login(s, keys):
    if not wait_for(lambda: find(s.display, "Lumbrel Login") is not None, 20):
        sys.exit("no login box; windows: %r" % windows(s.display))
    # Typed once the box has drawn itself: the user box holds the last user; the password box has the focus.
    _, w, h, x, y = find(s.display, "Lumbrel Login")
    settled_region(s.display, (x, y, x + w - 1, y + h - 1))
    type_text(keys, PASSWORD)
    keys.press("Return")
    if not wait_for(lambda: find(s.display, LAUNCHER_TITLE) is not None or s.launcher.poll() is not None, 30):
        sys.exit("the login as %s did not reach the main window; windows: %r" % (ADMIN, windows(s.display)))


def launcher_check(s, failures):
    """The tile and the grid name the instrument; the tile's centre on the screen."""
    tile = None
    words = []
    deadline = time.monotonic() + 10
    while tile is None and time.monotonic() < deadline:
        settled_screenshot(s.display)
        picture = s.picture("suite-launcher.png")
        words = ocr_words(picture, launcher_left(s))
        serials = sorted((wy, wx) for text, wx, wy in words if text == str(SERIAL))
        # The tile above the grid: the serial's first (highest) place; the grid's row below it.
        if len(serials) >= 2:
            tile = (serials[0][1], serials[0][0])
    text = " ".join(t for t, _, _ in words)
    if tile is None:
        failures.append("OCR did not read %d on both the tile and the grid: %r" % (SERIAL, text))
    for wanted in ("Suite", "Configured", "Off"):
        if wanted not in text:
            failures.append("OCR did not read %r on the launcher: %r" % (wanted, text))
    return tile


def tile_words(s, tile, name):
    """The words OCR reads on the launcher's tile whose serial is at `tile` (picture `name`)."""
    picture = s.picture(name)
    return [t for t, wx, wy in ocr_words(picture, launcher_left(s))
            if abs(wx - tile[0]) < 60 and 0 < wy - tile[1] < 120]


def launcher_left(s):
    """The launcher's left third, where its first tile and the grid's first columns show: OCR of a
    smaller box is quicker."""
    _, w, h, x, y = find(s.display, LAUNCHER_TITLE)
    return (x, y, x + w // 3, y + h - 1)


def launcher_exit(s, keys, tile, failures):
    """Once the tile reads "Off" again, File > Exit of the launcher; its status, None when it did not
    end."""
    words = []
    deadline = time.monotonic() + 10
    while "Off" not in words and time.monotonic() < deadline:
        time.sleep(0.5)
        words = tile_words(s, tile, "suite-launcher-closing.png")
    if "Off" not in words:
        failures.append("the tile does not read \"Off\" after the workbench ended: %r" % words)
    _, w, h, x, y = find(s.display, LAUNCHER_TITLE)
    keys.click(x + w - 60, y + h - 60)
    keys.press("Alt_L", "f")
    time.sleep(0.5)
    keys.press("x")
    try:
        return s.launcher.wait(timeout=15)
    except subprocess.TimeoutExpired:
        s.picture("suite-launcher-closing.png")
        return None


# What the application folder holds once the suite is closed: what the user put there, the
# instrument's folders and its settings file from the workbench, the client library's log (in the
# working folder), and nothing else: no scratch file, no results without an analysis, no empty debug
# file of the client library.
STATION_AFTER = {
    "KeldaInst", "quorvane.oem", "InstControl.dat", "Config/", "Config/%d.cfg" % SERIAL, "Config/%d.dat" % SERIAL,
    "WorkSpace/", "AnalyzerClientDll.log", "%d/" % SERIAL,
} | {"%d/%s/" % (SERIAL, sub) for sub in ("Application", "Data", "Export", "FTP", "Method", "Modbus", "Reprocess",
                                          "Sequence", "SiteInfo", "USB")}


def station_contents(app):
    """Every file and folder under the application folder, relative, folders ending with "/"."""
    found = set()
    for folder, subs, files in os.walk(app):
        rel = os.path.relpath(folder, app)
        prefix = "" if rel == "." else rel + "/"
        found |= {prefix + d + "/" for d in subs} | {prefix + f for f in files}
    return found


def ended(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split()[2] == "Z"
    except OSError:
        return True


def workbench_exit(s, keys, pid, box):
    """File > Exit of the workbench: a click on the menu bar's first entry, its mnemonic. The menu is
    off while the start-up's uploads run: tried again until it ends the program."""
    left, top, _, _ = box
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        keys.click(left + 20, top - 40)
        time.sleep(0.5)
        keys.press("x")
        if wait_for(lambda: ended(pid), 3):
            return True
        keys.press("Escape")
    return False


def open_workbench(s, failures, started):
    """The station up to the connected workbench: (tile, workbench pid, its background box)."""
    s.prepare_station()
    s.start_launcher()
    keys = Keyboard(s.display)
    login(s, keys)
    tile = launcher_check(s, failures)
    if tile is None:
        sys.exit("; ".join(failures))
    s.wait_emulator()
    # The tile's double-click opens the instrument in the administrator's mode: control.
    double_click(keys, *tile)
    if not wait_for(lambda: workbench_title(s.display) is not None, 30):
        s.picture("suite-workbench.png")
        sys.exit("the workbench's title never showed the instrument's state: %r" % windows(s.display))
    pid = workbench_pid(s.root)
    box = wait_settled(s.display, s.launcher)
    print("workbench", workbench_title(s.display), "after %.1f s" % (time.monotonic() - started))
    return keys, tile, pid, box


def close_check(s, failures, started):
    """The workbench opened and closed, the launcher closed, the analyser still serving."""
    keys, tile, pid, box = open_workbench(s, failures, started)
    picture = s.picture("suite-workbench.png")
    if pid is None:
        failures.append("no KeldaInst runs from the application folder")
    elif not established_to(6120 + s.offset, pid):
        failures.append("KeldaInst holds no connection to the emulator's port %d" % (6120 + s.offset))
    else:
        with open("/proc/%d/cmdline" % pid) as f:
            args = f.read().split("\0")
        if "/Mcontrol" not in args or "/Emu" in args:
            failures.append("KeldaInst was not started in control mode on the configured address: %r" % args)
    # The analyser took the workbench as its controller (class 0), not as a reader.
    if not wait_for(lambda: "ConnectionClass = 0, ClientName = Lumbrel" in s.analyser_log(), 5):
        failures.append("the analyser saw no controller log in from the workbench")
    if "Information Message" in [w[0] for w in windows(s.display)]:
        failures.append("an error window is open (picture: %s)" % picture)
    shot = settled_screenshot(s.display)
    if non_blank(shot, background=(0, 0, 0)) < 0.5:
        failures.append("the screen is not painted (picture: %s)" % picture)
    # The running workbench announces itself to the launcher: its tile turns "Busy".
    words = tile_words(s, tile, "suite-workbench.png")
    if "Busy" not in words:
        failures.append("the launcher's tile does not read \"Busy\": %r" % words)

    # The user closes the workbench, then the launcher; the analyser goes on.
    if pid is not None and box is not None and not workbench_exit(s, keys, pid, box):
        failures.append("File > Exit did not end the workbench")
    status = launcher_exit(s, keys, tile, failures)
    if status != 0:
        failures.append("File > Exit of the launcher: status %s" % status)
    keys.close()
    code, document = s.webjson()
    if code != 0 or '"GC_state"' not in document:
        failures.append("the emulator does not answer after the suite closed: %d %r" % (code, document[:300]))
    left = station_contents(s.app)
    if left != STATION_AFTER:
        failures.append("the application folder holds %r more and lacks %r" %
                        (sorted(left - STATION_AFTER), sorted(STATION_AFTER - left)))
    with open(os.path.join(s.root, "config", "lumbrel", "settings.ini")) as f:
        store = f.read()
    if PASSWORD in store or "admin_passw_hash=$argon2id$" not in store:
        failures.append("the user's settings after the login: %r" % store)


def modbus_five(s):
    """Superior calorific value, Wobbe index, relative density, methane mol % and the analysis counter
    as mbpoll reads them from holding register 40001 on."""
    out = subprocess.run(["mbpoll", "-m", "tcp", "-p", str(502 + s.offset), "-a", "1", "-t", "4:float", "-r", "1",
                          "-c", "5", "-1", "127.0.0.1"], capture_output=True, text=True, timeout=20)
    values = re.findall(r"^\[\d+\]:\s+(\S+)", out.stdout, re.M)
    return [float(v) for v in values] if len(values) == 5 else None


def counter(s):
    five = modbus_five(s)
    return int(five[4]) if five else 0


# How long a phase may take, from the emulator's start; its waits end there.
PHASE_SECONDS = 55


def time_left(started):
    """The seconds the phase has left."""
    return max(0.0, PHASE_SECONDS - (time.monotonic() - started))


def results_read(s):
    """What the workbench has read of the runs' results: it writes each run's results file
    (station/<serial>/Data/*.krslt) just before it draws the run and fills its reports. (how many,
    the newest's time); it changes with every run read."""
    folder = os.path.join(s.app, str(SERIAL), "Data")
    try:
        times = [os.stat(os.path.join(folder, n)).st_mtime_ns for n in os.listdir(folder) if n.endswith(".krslt")]
    except OSError:
        return (0, 0)
    return (len(times), max(times, default=0))


def next_results(s, seen, started):
    """Waits until the workbench has read a run's results since `seen` (results_read's value, None
    for any run); the new value, or None when the phase's time ran out."""
    now = lambda: results_read(s)  # noqa: E731
    if wait_for(lambda: now()[0] > 0 and now() != seen, time_left(started)):
        return now()
    return None


def open_menu_entry(s, keys, box, menu, mnemonic):
    """A click on the workbench's menu `menu` (found by OCR on its menu bar), then the entry's mnemonic."""
    left, top, right, _ = box
    bar = (left, top - 52, right, top - 30)
    # The menu bar stays where it is: read once, again only while it lacks the menu.
    places = s.menus.get(menu)
    if places is None:
        picture = s.picture("suite-menu-bar.png")
        words = ocr_words(picture, bar)
        os.unlink(picture)
        for text, x, y in words:
            s.menus.setdefault(text, (x, y))
        places = s.menus.get(menu)
    if not places:
        return False
    x, y = places
    # The menu's first entries, below its name: they change once the menu shows. The mnemonic goes
    # then, or after 5 s (a busy workbench may open it later still, and take the key then).
    under = (x - 10, y + 12, x + 120, y + 50)
    closed = region_pixels(screenshot(s.display), under)
    keys.click(x, y)
    wait_for(lambda: region_pixels(screenshot(s.display), under) != closed, 5)
    keys.press(mnemonic)
    return True


def region_pixels(shot, box):
    """The RGB bytes of `box` in a screenshot (None when there is none)."""
    if not shot:
        return None
    width, _, pixels = read_ppm(shot)
    left_x, top, right, bottom = box
    return b"".join(pixels[(row * width + left_x) * 3:(row * width + right + 1) * 3] for row in range(top, bottom + 1))


def analyses_check(s, failures, started):
    """The workbench follows the automation from its start: the live trace of channel 1 during a run,
    and the application report, opened during the first run, after its analysis."""
    keys, tile, pid, box = open_workbench(s, failures, started)
    start_automation(s, keys, box)
    print("automation started after %.1f s" % (time.monotonic() - started))
    # Channel 1's peaks come within a run's first seconds (methane's top at 2.5 s): the picture once the
    # analyser is 4 s into the run and the window shows the whole peak.
    if not wait_for(lambda: webjson_state(s).get("Run_time", 0) >= 4, time_left(started)):
        sys.exit("the analyser never was 4 s into a run: %r" % webjson_state(s))
    shot = trace_picture(s, box, started)
    print("run's trace after %.1f s" % (time.monotonic() - started))
    # The report opened during the run, maximised; it follows the results as they come.
    if not open_report(s, keys, box, started):
        sys.exit("Report > Application Report showed no report")
    print("report shown after %.1f s" % (time.monotonic() - started))
    if not wait_for(lambda: counter(s) >= 1, time_left(started)):
        sys.exit("no analysis within %d s: %r" % (PHASE_SECONDS, modbus_five(s)))
    print("analyses", modbus_five(s), "after %.1f s" % (time.monotonic() - started))
    # Read once the report names the analysis Modbus counts (the workbench fills it when it has read
    # the run's results); read again when an analysis lands while the screen is read.
    while True:
        wait_for(lambda: report_head_run(s, box) == counter(s), time_left(started))
        before = modbus_five(s)
        picture = s.picture("suite-app-report.png")
        counted = webjson_counter(s)
        after = modbus_five(s)
        report = ReportReading(ocr_words(picture, box))
        steady = before is not None and after is not None and before[4] == after[4]
        if (steady and report.run_number() == str(int(after[4]))) or time_left(started) == 0:
            break
        print("read run %s while Modbus counted %r then %r: read again" %
              (report.run_number(), before and before[4], after and after[4]))
    print("report read after %.1f s" % (time.monotonic() - started))
    report_check(s, report, before, after, failures)
    webjson_check(report.run_number(), counted, before, after, failures)
    chromatogram_check(s, shot, box, failures)


def trace_picture(s, box, started):
    """The screen once channel 1's window shows the whole peak (kept as suite-chromatogram.png, the same
    picture that was measured), else the last one taken within 10 s; as PPM bytes."""
    trace = chromatogram_area(box)
    shots, heights = [], [0]

    def peak_shown():
        # The whole peak: the trace's height no longer grows (the axis has followed it).
        shot = screenshot(s.display)
        if not shot:
            return False
        shots[:] = [shot]
        heights.append(trace_height(shot, trace))
        return heights[-1] >= 60 and heights[-1] == heights[-2]

    wait_for(peak_shown, min(10, time_left(started)))
    if not shots:
        sys.exit("no picture of the screen")
    keep_shot(s, shots[0], "suite-chromatogram.png")
    return shots[0]


def keep_shot(s, ppm, name):
    """A screenshot's PPM bytes kept as the picture `name`; its path."""
    os.makedirs(s.pictures, exist_ok=True)
    picture = os.path.join(s.pictures, name)
    subprocess.run(["convert", "ppm:-", picture], input=ppm, check=True)
    print("picture", picture)
    return picture


def report_head(box):
    """The report's first lines in its maximised window: OCR of the whole window takes seconds on a busy
    machine."""
    left_x, top, right, _ = box
    return (left_x, top, right, top + 120)


def report_head_run(s, box):
    """The run number the report's first lines show, None when none."""
    run = ReportReading(ocr_words(s.picture("suite-app-report.png"), report_head(box))).run_number()
    return int(run) if run else None


def open_report(s, keys, box, started):
    """Report > Application Report, its window maximised by a double-click on its title bar (the new
    child comes first in the cascade): whether the report's "ENERGY" shows. An entry or click the
    busy workbench drops is given again, at most three times, while the phase has time."""
    left_x, top, _, _ = box
    words = lambda: [t for t, _, _ in ocr_words(s.picture("suite-app-report.png"), report_head(box))]  # noqa: E731
    shown = lambda: {"SAMPLE", "ENERGY", "Sampling"} & set(words())  # noqa: E731
    tries = 0
    while tries < 3 and time_left(started) > 5:
        if not open_menu_entry(s, keys, box, "Report", "a"):
            # The menu bar was not read (the busy workbench still drawing it): looked at again.
            time.sleep(0.5)
            continue
        tries += 1
        if wait_for(shown, min(8, time_left(started))):
            break
        keys.press("Escape")
    else:
        return False
    # A double-click the busy workbench drops is given again while the report is not maximised.
    for _ in range(3):
        double_click(keys, left_x + 150, top + 10)
        # The maximised child's buttons join the menu bar and move its menus.
        s.menus.clear()
        if wait_for(lambda: "ENERGY" in words(), min(8, time_left(started))):
            return True
        if time_left(started) <= 5:
            break
    return False


def webjson_counter(s):
    """The analysis counter webjson's status document reads ("Last_counter"), or the document's text
    when it has none."""
    state = webjson_state(s)
    try:
        return int(state["Last_counter"])
    except (ValueError, KeyError, TypeError):
        return "webjson: no analysis counter in %r" % str(state)[:300]


def webjson_check(run_number, counted, before, after, failures):
    """webjson, read between the two Modbus reads, names the analysis the report and Modbus name (it
    reads no results: the counter is what the three share)."""
    if before is None or after is None or before[4] != after[4]:
        return  # report_check names a counter that moved
    if counted != int(after[4]) or run_number is None or int(run_number) != counted:
        failures.append("webjson's analysis counter %r is not the report's run %r and Modbus's counter %d" %
                        (counted, run_number, after[4]))


COMPONENTS = ("N2", "C1", "CO2", "C2", "C3", "iC4", "nC4", "iC5", "nC5", "nC6")


def decimals(text):
    return len(text.partition(".")[2])


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def same_to_printed_digits(printed, value, other_digits=None):
    """True when `value` rounds to the printed text; a value printed by a peer with fewer digits
    (`other_digits` decimals) is compared to those."""
    digits = decimals(printed) if other_digits is None else min(decimals(printed), other_digits)
    return abs(float(printed) - value) <= 0.5 * 10 ** -digits + 1e-12


def same_name(text):
    """A component's code as OCR reads it in the grid's font: case lost, 1 read as l, 5 as s."""
    return text.lower().replace("l", "1").replace("s", "5")


class ReportReading:
    """The application report as OCR reads it: rows of words (text, x, y) grouped by their height."""

    def __init__(self, words):
        self.rows = []
        for text, x, y in sorted(words, key=lambda w: (w[2], w[1])):
            if self.rows and abs(self.rows[-1][0] - y) <= 5:
                self.rows[-1][1].append((text, x))
            else:
                self.rows.append((y, [(text, x)]))
        for _, row in self.rows:
            row.sort(key=lambda w: w[1])
        self.header = {}
        for _, row in self.rows:
            texts = [t for t, _ in row]
            if "Peakname" in texts:
                self.header = {t: x for t, x in row}

    def run_number(self):
        run = self.row_with("Run", "Number")
        return next((t for t, _ in run if t.isdigit()), None) if run else None

    def row_with(self, *wanted):
        for _, row in self.rows:
            texts = [t for t, _ in row]
            if all(w in texts for w in wanted):
                return row
        return None

    def first_number_after(self, wanted, after):
        """The first number right of the word `after` on the first row holding every word of `wanted`."""
        row = self.row_with(*wanted)
        if row is None:
            return None
        texts = [t for t, _ in row]
        start = texts.index(after) + 1 if after in texts else 0
        for t in texts[start:]:
            if number(t) is not None and "." in t:
                return t
        return None

    def norm_conc(self, component):
        """The component's normalised concentration: its row's number under "Norm."."""
        column = self.header.get("Norm.")
        if column is None:
            return None
        for _, row in self.rows:
            texts = [same_name(t) for t, _ in row]
            if same_name(component) in texts:
                cells = [(abs(x - column - 15), t) for t, x in row if number(t) is not None and "." in t]
                if cells:
                    return min(cells)[1]
        return None


# emcalc's options for the natural-gas method's ISO 6976 metering (20 degC, the air's compressibility there).
ISO_METERING = ("--method", "iso1995", "--combustion-temperature", "25", "--metering-temperature", "20", "--pressure",
                "1.01325")


def emcalc(s, composition, options=ISO_METERING):
    gas = os.path.join(s.root, "report-gas.txt")
    with open(gas, "w") as f:
        for code, pct in composition.items():
            f.write("%s %s\n" % (code, pct))
    out = subprocess.run([os.path.join(s.a.build, "bin", "emcalc"), *options, "--constants",
                          os.path.join(SOURCE, "data", "component-constants"), gas],
                         capture_output=True, text=True, timeout=20)
    if out.returncode != 0:
        sys.exit("emcalc failed: " + out.stderr)
    results = {}
    for line in out.stdout.splitlines():
        fields = line.split()
        if len(fields) >= 2 and number(fields[1]) is not None:
            results[fields[0]] = float(fields[1])
    return results


def report_check(s, report, before, after, failures):
    """The report's run, composition and energy results against Modbus at the same analysis counter
    and emcalc on the report's own composition, each to the digits printed."""
    run_number = report.run_number()
    if before is None or after is None or before[4] != after[4]:
        failures.append("the analysis counter moved while the report was read: %r then %r" % (before, after))
        return
    if run_number is None or int(run_number) != int(before[4]):
        failures.append("the report's run number %r is not Modbus's analysis counter %d" % (run_number, before[4]))
    scv, wobbe, density, methane, _ = before
    del wobbe  # the Wobbe index's row is below the report's first view
    composition = {}
    for code in COMPONENTS:
        printed = report.norm_conc(code)
        if printed is None:
            failures.append("the report shows no normalised concentration of %s" % code)
        else:
            composition[code] = float(printed)
    if failures:
        return
    total = sum(composition.values())
    if abs(total - 100) > 0.001:
        failures.append("the report's composition sums to %.6f" % total)
    # Modbus's floats print with 6 significant digits.
    if not same_to_printed_digits(report.norm_conc("C1"), methane, 4):
        failures.append("methane: the report prints %s, Modbus 40007 reads %s" % (report.norm_conc("C1"), methane))
    printed_scv = report.first_number_after(("Superior", "[MJ/m3]"), "[MJ/m3]")
    printed_density = report.first_number_after(("Relative", "Density,Real"), "[-]")
    calculated = emcalc(s, composition)
    # Each printed value against its Modbus register and emcalc's result at the method's metering
    # conditions (20 degC and the air's compressibility there).
    for name, printed, modbus, result in (("superior calorific value", printed_scv, scv, "ISOHs"),
                                          ("relative density", printed_density, density, "ISORelDensity")):
        if printed is None:
            failures.append("the report shows no %s" % name)
            continue
        if not same_to_printed_digits(printed, modbus):
            failures.append("%s: the report prints %s, Modbus reads %s" % (name, printed, modbus))
        if not same_to_printed_digits(printed, calculated.get(result, float("nan"))):
            failures.append("%s: the report prints %s, emcalc computes %s from its composition" %
                            (name, printed, calculated.get(result)))
    print("report run %s: C1 %s, superior calorific value %s, relative density %s; Modbus %r; emcalc %s %s" %
          (run_number, report.norm_conc("C1"), printed_scv, printed_density, before, calculated.get("ISOHs"),
           calculated.get("ISORelDensity")))


def chromatogram_area(box):
    """Where channel 1's window draws its trace."""
    left_x, top, _, _ = box
    return (left_x + 45, top + 55, left_x + 535, top + 215)


def chromatogram_check(s, shot, box, failures):
    """Channel 1's window during the second run: the live trace scaled its axis to the methane peak
    (about 30 mV; the empty window reads -1 to 1)."""
    left, top, _, _ = box
    window = (left, top, left + 567, top + 275)
    picture = os.path.join(s.pictures, "suite-chromatogram.png")
    words = [t for t, _, _ in ocr_words(picture, window)]
    if "Channel" not in words or "30" not in words or "Seconds" not in words:
        failures.append("channel 1's window does not show the run's peak: %r" % words)
    height = trace_height(shot, chromatogram_area(box))
    if height < 60:
        failures.append("channel 1's trace rises %d pixels: no peak" % height)


# The peaks the compressed method integrates, by channel window (as the labels read, any case).
PEAK_NAMES = (("Channel 1", ("C1",)), ("Channel 2", ("C3", "iC4", "nC4")))


def peak_names_check(s, box, failures, started):
    """After the analysis each channel's window names its integrated peaks: the blue labels at the peak
    tops, written upwards, are read turned the right way with everything not blue left out. The
    labels show once the workbench has drawn the run's results, and stay (no run follows): the picture
    is taken once both windows show blue, and again while OCR misses a name and the phase has time."""
    require_tools("tesseract", "convert")
    if next_results(s, None, started) is None:
        failures.append("the workbench read no run's results within %d s" % PHASE_SECONDS)
        return
    wait_for(lambda: labels_drawn(screenshot(s.display), box), min(10, time_left(started)))
    for _ in range(3):
        missing = peak_labels_missing(s, s.picture("suite-peaks.png"), box)
        if not missing or time_left(started) < 20:
            break
        print("OCR missed a peak's name (%s): read again" % "; ".join(missing))
    failures.extend(missing)


def label_areas(box):
    """Where channel 1's and channel 2's windows draw their peaks' labels: (left, top, right, bottom)."""
    left_x, top, _, _ = box
    return [(x + 5, top + 28, x + 564, top + 207) for x in (left_x, left_x + 570)]


def labels_drawn(shot, box):
    """Whether each channel's window shows blue in its labels' area (a live trace is black)."""
    if not shot:
        return False
    require_modules("numpy")
    import numpy
    width, height, pixels = read_ppm(shot)
    image = numpy.frombuffer(pixels, dtype=numpy.uint8, count=width * height * 3).reshape(height, width, 3)
    for left, top, right, bottom in label_areas(box):
        area = image[top:bottom + 1, left:right + 1].astype(int)
        blue = (area[:, :, 2] > area[:, :, 0] + 64) & (area[:, :, 2] > area[:, :, 1] + 64)
        if blue.sum() < 20:
            return False
    return True


def peak_labels_missing(s, picture, box):
    """What the channels' windows in `picture` lack of their peaks' names, as failure texts."""
    missing = []
    for (channel, names), (left, top, right, bottom) in zip(PEAK_NAMES, label_areas(box)):
        with tempfile.TemporaryDirectory(prefix="ocr-") as work:
            labels = os.path.join(work, "labels.png")
            subprocess.run(["convert", picture, "-crop", "%dx%d+%d+%d" % (right - left + 1, bottom - top + 1, left, top),
                            "+repage",
                            "-fx", "(b>r+0.25 && b>g+0.25) ? 0 : 1", "-rotate", "90", "-resize", "400%",
                            labels], check=True)
            read = subprocess.run(["tesseract", labels, "stdout", "--psm", "11"], capture_output=True, text=True,
                                  env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout.lower().split()
        lacking = [n for n in names if n.lower() not in read]
        if lacking:
            missing.append("%s's window does not name %r (it reads %r)" % (channel, lacking, read))
    return missing


def trace_height(ppm, box):
    """How many pixel rows of `box` the dark trace crosses: a flat base line one or two, a peak most."""
    require_modules("numpy")
    import numpy
    width, height, pixels = read_ppm(ppm)
    image = numpy.frombuffer(pixels, dtype=numpy.uint8, count=width * height * 3).reshape(height, width, 3)
    left, top, right, bottom = box
    dark = numpy.all(image[top:bottom + 1, left:right + 1] < 100, axis=2)
    return int(numpy.any(dark, axis=1).sum())


def print_check(s, failures, started):
    """A single run once the workbench follows the analyser; after its analysis each channel's window
    names its peaks, and Report > Print Application Report into the printer dialog's PDF file: the
    file's text names the run Modbus counts, the composition and the energy results Modbus reads, to
    the digits printed, with their units."""
    keys, _, _, box = open_workbench(s, failures, started)
    start_automation(s, keys, box)
    print("automation started after %.1f s" % (time.monotonic() - started))
    if not wait_for(lambda: counter(s) >= 1, time_left(started)):
        sys.exit("no analysis within %d s: %r; windows %r (picture %s)" %
                 (PHASE_SECONDS, modbus_five(s), windows(s.display), s.picture("suite-no-analysis.png")))
    print("analysis after %.1f s" % (time.monotonic() - started))
    peak_names_check(s, box, failures, started)
    text, before, after = print_latest(s, keys, box, started, "suite-app-report.pdf")
    print("printed after %.1f s" % (time.monotonic() - started))
    keys.close()
    printed_report_check(text, before, after, failures)


def print_latest(s, keys, box, started, kept):
    """The printout of the latest analysis, kept as `kept`: its text and Modbus's five values read
    before and after it."""
    pdf = os.path.join(s.root, "home", "print.pdf")
    # Printed once the workbench has read a run's results; printed again, once it has read the next
    # run's, while the printout names an older run than Modbus or an analysis lands while it prints.
    seen = None
    while True:
        seen = next_results(s, seen, started)
        if seen is None:
            break
        before = modbus_five(s)
        text = print_report(s, keys, box, pdf)
        after = modbus_five(s)
        run = re.search(r"^Run Number\s+(\d+)", text, re.M)
        steady = before is not None and after is not None and before[4] == after[4]
        if steady and run and int(run.group(1)) == int(after[4]):
            break
        print("printed run %s while Modbus counted %r then %r: printed again" %
              (run and run.group(1), before and before[4], after and after[4]))
    if not os.path.exists(pdf):
        sys.exit("the workbench read no run's results to print within %d s" % PHASE_SECONDS)
    shutil.copy(pdf, os.path.join(s.pictures, kept))
    return text, before, after


def open_dialog(s, keys, box, entry, shown):
    """The menu entry (menu, mnemonic) chosen until `shown()` holds, at most three times: a mnemonic or
    click that the workbench drops while it uploads a run's results is given again. Whether it shows."""
    for _ in range(3):
        if not open_menu_entry(s, keys, box, *entry):
            sys.exit("no %s menu on the workbench" % entry[0])
        if wait_for(shown, 4):
            return True
        keys.press("Escape")
    return shown()


def print_report(s, keys, box, pdf):
    """Report > Print Application Report, accepted in the printer dialog, which prints into `pdf`
    without a printer; the file's text."""
    if os.path.exists(pdf):
        os.unlink(pdf)
    if not open_dialog(s, keys, box, ("Report", "p"), lambda: find(s.display, "Print Application Report") is not None):
        s.picture("suite-print.png")
        sys.exit("no printer dialog: %r" % windows(s.display))
    s.picture("suite-print.png")
    keys.press("Return")
    if not wait_for(lambda: find(s.display, "Print Application Report") is None and os.path.exists(pdf), 15):
        s.picture("suite-print.png")
        sys.exit("no PDF file was printed: %r" % windows(s.display))
    # The file may still be written when the dialog has gone: read until its text names the run.
    deadline = time.monotonic() + 10
    while True:
        try:
            text = pdf_text(pdf)
        except subprocess.CalledProcessError:
            text = ""
        if "Run Number" in text or time.monotonic() > deadline:
            return text
        time.sleep(0.2)


def printed_value(text, label, unit):
    """The first number after `unit` on the printed line starting with `label` (the dry gas's column)."""
    m = re.search(r"^.*?%s\s+%s\s+(-?\d+\.\d+)" % (re.escape(label), re.escape(unit)), text, re.M)
    return m.group(1) if m else None


def printed_composition(text, failures):
    """The printed component table's normalised concentrations by component (texts), None when one
    is missing; a failure when they do not sum to 100."""
    # The component table: number, channel, name, ESTD, normalised concentration, ...
    rows = dict(re.findall(r"^\d+\s+\d\s+(\w+)\s+-?\d+\.\d+\s+(-?\d+\.\d+)\s", text, re.M))
    missing = [c for c in COMPONENTS if c not in rows]
    if missing:
        failures.append("the printed report lacks %r" % missing)
        return None
    total = sum(float(rows[c]) for c in COMPONENTS)
    if abs(total - 100) > 0.001:
        failures.append("the printed composition sums to %.6f" % total)
    return rows


def printed_report_check(text, before, after, failures):
    """The printed application report against Modbus at the same analysis counter."""
    if before is None or after is None or before[4] != after[4]:
        failures.append("the analysis counter moved while the report was printed: %r then %r" % (before, after))
        return
    scv, _, density, methane, analyses = before
    run = re.search(r"^Run Number\s+(\d+)", text, re.M)
    if run is None or int(run.group(1)) != int(analyses):
        failures.append("the printed run number %r is not Modbus's analysis counter %d" %
                        (run and run.group(1), analyses))
    rows = printed_composition(text, failures)
    if rows is None:
        return
    # Modbus's floats print with 6 significant digits.
    if not same_to_printed_digits(rows["C1"], methane, 4):
        failures.append("methane: the report prints %s, Modbus 40007 reads %s" % (rows["C1"], methane))
    for label, unit, modbus in (("Superior Heating Value (Volume Real)", "[MJ/m3]", scv),
                                ("Relative Density,Real", "[-]", density)):
        printed = printed_value(text, label, unit)
        if printed is None:
            failures.append("the printed report has no %s in %s" % (label, unit))
        elif not same_to_printed_digits(printed, modbus):
            failures.append("%s: the report prints %s, Modbus reads %s" % (label, printed, modbus))
    print("printed run %s: C1 %s, superior heating value %s, relative density %s; Modbus %r" %
          (run and run.group(1), rows["C1"], printed_value(text, "Superior Heating Value (Volume Real)", "[MJ/m3]"),
           printed_value(text, "Relative Density,Real", "[-]"), before))


# ---- the method phase: the workbench opens the example method, downloads it and the application,
# starts and stops the automation; the results export read back ----

EXAMPLE_METHOD, EXAMPLE_APPLICATION = "natural-gas.kmet", "natural-gas.kapp"


def without_automation_start(method):
    """The method file without its last command, the automation's start."""
    with open(method) as f:
        lines = [line for line in f if line.strip() != "command 16 0"]
    with open(method, "w") as f:
        f.writelines(lines)


def make_example(s, maker, library, method, application):
    """MakeExampleMethod on the stand's emulator: its method and application as the workbench saves them."""
    made = subprocess.run([maker, library, method, application], stdout=subprocess.DEVNULL,
                          env=dict(os.environ, ANALYZER_PORT_OFFSET=str(s.offset)))
    if made.returncode != 0:
        sys.exit("MakeExampleMethod failed; run-emulator.sh's output ends:\n" + s.emulator_text()[-2000:])


def method_items(s):
    """Every "param" item of the emulator folder's method: (number, channel, method, step) -> value."""
    items = {}
    with open(os.path.join(s.emulator_folder, "natural-gas.method")) as f:
        for line in f:
            words = line.split()
            if len(words) == 6 and words[0] == "param":
                items[tuple(int(w) for w in words[1:5])] = float(words[5])
    return items


def analyser_items(s, keys):
    """The analyser's values of `keys` as the protocol's own Python client reads them, logged in as a
    reader; None for an item it does not answer."""
    sys.path.insert(0, os.path.join(SOURCE, "analyzer", "Inst", "tests"))
    import isrv_client
    isrv_client.PORT = 6120 + s.offset
    client = isrv_client.Client()
    try:
        if client.login(1) != 0:
            sys.exit("the analyser refused a reader's login")
        values = {}
        for number, channel, method, step in keys:
            status, real, _ = client.read_param(number, method=method, channel=channel, step=step)
            values[(number, channel, method, step)] = real if status == 0 else None
        return values
    finally:
        client.close()


# What the analyser logs for each write into its flash: the method's and the application's download each
# end with two.
STORED, DOWNLOAD_STORES = "WriteToPersistent", 4

# Carried for the ISO 6976:2016 mode only: the upload leaves it out for the method's ISO 6976:1995 mode,
# so the download writes the container's 0 for it.
ISO2016_COMBUSTION_TEMPERATURE = (2149, 0, 0, 0)


def downloaded_check(before, after, failures):
    """The example is the emulator's applied method: its download leaves every item of that method as
    the analyser held it (retention times and windows as singles, as the workbench's files keep them)."""
    differ = []
    for key, value in sorted(before.items()):
        got = after.get(key)
        if key == ISO2016_COMBUSTION_TEMPERATURE or value is None and got is None:
            continue
        if value is None or got is None or abs(got - value) > 1e-6 * max(1.0, abs(value)):
            differ.append((key, value, got))
    if differ:
        failures.append("the example's download changed the analyser's method (item, before, after): %r" % differ[:20])


# The sample line's temperature, which the workbench's method carries beside the folder's method file.
SAMPLE_LINE_TEMPERATURE = (1, 0, 0, 0)


def open_and_download_example(s, keys, box, failures):
    """File > Method > Open and File > Application > Open the example in the instrument's folders,
    Control > Download both: every item of the folder's method (and the sample line's temperature) is
    what the analyser held before."""
    open_example(s, keys, box, "m", "Open Method", EXAMPLE_METHOD)
    open_example(s, keys, box, "a", "Open Application", EXAMPLE_APPLICATION)
    items = method_items(s)
    items[SAMPLE_LINE_TEMPERATURE] = None
    before = analyser_items(s, items)
    stores = s.analyser_log().count(STORED)
    download_method_and_application(s, keys, box)
    # The download ends with the method's and the application's store into the analyser's flash.
    if not wait_for(lambda: s.analyser_log().count(STORED) >= stores + DOWNLOAD_STORES, 15):
        failures.append("the download did not end with the method's and the application's store: %d of %d" %
                        (s.analyser_log().count(STORED) - stores, DOWNLOAD_STORES))
    downloaded_check(before, analyser_items(s, items), failures)


def automation_running(auto_state):
    return auto_state == "Running Sequence" or auto_state.startswith("Run Delay")


def webjson_state(s):
    """webjson's document as a dict, {} when it does not answer."""
    code, document = s.webjson()
    try:
        return json.loads(document) if code == 0 else {}
    except ValueError:
        return {}


def dialog_words(s, title, name, share=(1, 1)):
    """The dialog titled `title` once shown and drawn, its picture and the words OCR reads in it (in the
    `share` of its width and height from its top left corner: a small box reads faster); None when it
    does not show within 10 s."""
    if not wait_for(lambda: find(s.display, title) is not None, 10):
        s.picture(name)
        return None
    _, w, h, x, y = find(s.display, title)
    box = (x, y, x + w - 1, y + h - 1)
    picture = keep_shot(s, settled_region(s.display, box), name)
    return (x, y, w, h), ocr_words(picture, (x, y, x + int(w * share[0]) - 1, y + int(h * share[1]) - 1))


def settled_region(display, box, seconds=5):
    """The screen as PPM bytes once `box` (a window drawing itself) is the same in two pictures 0.2 s
    apart but for a text cursor's blink (a few dozen pixels); the last picture after `seconds`."""
    previous = shot = None
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        shot = screenshot(display)
        if shot and previous and pixels_differ(shot, previous, box) <= 40:
            break
        previous = shot
        time.sleep(0.2)
    return shot or sys.exit("no picture of the screen")


def pixels_differ(one, other, box):
    """How many pixels of `box` differ between two screenshots of the same size."""
    require_modules("numpy")
    import numpy
    left, top, right, bottom = box
    images = []
    for ppm in (one, other):
        width, height, pixels = read_ppm(ppm)
        image = numpy.frombuffer(pixels, dtype=numpy.uint8, count=width * height * 3).reshape(height, width, 3)
        images.append(image[top:bottom + 1, left:right + 1])
    return int(numpy.any(images[0] != images[1], axis=2).sum())


def type_text(keys, text):
    """`text` typed key by key, quicker than Keyboard.press (a file name, not a hand's chord)."""
    names = {"/": "slash", "-": "minus", ".": "period", "_": "underscore", " ": "space"}
    shift = keys.x11.XKeysymToKeycode(keys.dpy, keys.x11.XStringToKeysym(b"Shift_L"))
    for ch in text:
        code = keys.x11.XKeysymToKeycode(keys.dpy, keys.x11.XStringToKeysym(names.get(ch, ch.lower()).encode()))
        events = [(code, 1), (code, 0)]
        if ch.isupper():
            events = [(shift, 1)] + events + [(shift, 0)]
        for c, down in events:
            keys.xtst.XTestFakeKeyEvent(keys.dpy, c, down, 0)
            keys.x11.XFlush(keys.dpy)
            time.sleep(0.02)


def open_example(s, keys, box, mnemonic, title, example):
    """File > <kind> > Open, the example's name typed into the file dialog (it opens in the kind's
    folder of the instrument)."""
    left, top, _, _ = box
    # Each key once the menu it goes to shows (an open menu holds the keys): the File menu, then the
    # kind's submenu beside it.
    menus = (left, top - 30, left + 600, top + 300)
    shown = region_pixels(screenshot(s.display), menus)
    keys.click(left + 20, top - 40)
    for key in (mnemonic, "o"):
        wait_for(lambda: region_pixels(screenshot(s.display), menus) != shown, 5)
        shown = region_pixels(screenshot(s.display), menus)
        keys.press(key)
    if not wait_for(lambda: find(s.display, title) is not None, 10):
        s.picture("suite-open.png")
        sys.exit("File > %s showed no file dialog: %r" % (title, windows(s.display)))
    _, w, h, x, y = find(s.display, title)
    settled_region(s.display, (x, y, x + w - 1, y + h - 1))
    type_text(keys, example)
    s.picture("suite-open.png")
    keys.press("Return")
    if not wait_for(lambda: find(s.display, title) is None, 10):
        sys.exit("the file dialog did not take %s" % example)


def download_method_and_application(s, keys, box):
    """Control > Download with Method and Application ticked, the rest not."""
    if not open_menu_entry(s, keys, box, "Control", "d"):
        sys.exit("no Control menu on the workbench")
    if not wait_for(lambda: any(w[0].startswith("Download to") for w in windows(s.display)), 10):
        sys.exit("Control > Download showed no dialog: %r" % windows(s.display))
    title = next(w[0] for w in windows(s.display) if w[0].startswith("Download to"))
    shown = dialog_words(s, title, "suite-download.png")
    (x, y, w, h), words = shown
    for wanted in ("Method", "Application"):
        place = next(((wx, wy) for t, wx, wy in words if t == wanted), None)
        if place is None:
            sys.exit("the download dialog shows no %r: %r" % (wanted, [t for t, _, _ in words]))
        keys.click(*place)
        time.sleep(0.3)
    s.picture("suite-download.png")
    keys.press("Return")
    if not wait_for(lambda: find(s.display, title) is None, 10):
        sys.exit("the download dialog did not close")


def start_automation(s, keys, box):
    """Control > Start, the Full Automation picture."""
    if not open_menu_entry(s, keys, box, "Control", "s"):
        sys.exit("no Control menu on the workbench")
    # Full Automation is the dialog's first picture.
    shown = dialog_words(s, "Start", "suite-start.png", share=(0.5, 0.25))
    if shown is None:
        sys.exit("Control > Start showed no start dialog: %r" % windows(s.display))
    _, words = shown
    full = next(((wx, wy) for t, wx, wy in words if t == "Full"), None)
    if full is None:
        sys.exit("the start dialog shows no \"Full Automation\": %r" % [t for t, _, _ in words])
    keys.click(full[0] - 40, full[1])
    if not wait_for(lambda: find(s.display, "Start") is None, 10):
        s.picture("suite-start.png")
        sys.exit("the Full Automation picture did not start the automation")


def stop_automation(s, keys, box):
    """Control > Stop, the Stop Automation picture (the dialog closes itself after a while)."""
    if not open_menu_entry(s, keys, box, "Control", "o"):
        sys.exit("no Control menu on the workbench")
    time.sleep(0.5)
    # The entry is highlighted when its mnemonic came before the menu showed.
    if any(w[0] == "KeldaInst" and w[1] > 50 for w in windows(s.display)):
        keys.press("Return")
    # The stop dialog carries the program's name as its title.
    def dialog():
        return next((w for w in windows(s.display) if w[0] in ("Stop Automation", "KeldaInst") and w[1] > 50), None)
    if not wait_for(lambda: dialog() is not None, 10):
        sys.exit("Control > Stop showed no stop dialog: %r" % windows(s.display))
    _, w, h, x, y = dialog()
    s.picture("suite-stop.png")
    keys.click(x + 20, y + h // 2)
    if not wait_for(lambda: dialog() is None, 10):
        sys.exit("the stop dialog did not close")


def copy_examples(s):
    """The example's method and application copied into the instrument's method and application
    folders, where the file dialogs open."""
    example = s.a.examples
    shutil.copy(os.path.join(example, EXAMPLE_METHOD), os.path.join(s.app, str(SERIAL), "Method"))
    shutil.copy(os.path.join(example, EXAMPLE_APPLICATION), os.path.join(s.app, str(SERIAL), "Application"))


def download_check(s, failures, started):
    """The example method and application opened and downloaded: the analyser's method is item for item
    what it was (the example was written from it)."""
    keys, _, _, box = open_workbench(s, failures, started)
    copy_examples(s)
    open_and_download_example(s, keys, box, failures)
    print("downloaded after %.1f s" % (time.monotonic() - started))
    keys.close()


def method_check(s, failures, started):
    """The example method and application opened (the analyser runs the method they were written from),
    the automation started from the workbench and stopped from it during its first run, which it
    completes: that analysis's results export read back and compared with Modbus and webjson at its
    analysis counter, and the automation idle after it."""
    keys, _, _, box = open_workbench(s, failures, started)
    copy_examples(s)
    state = webjson_state(s)
    if state.get("Auto_state") != "Idle":
        failures.append("the automation runs before the workbench starts it: %r" % state.get("Auto_state"))
    open_example(s, keys, box, "m", "Open Method", EXAMPLE_METHOD)
    open_example(s, keys, box, "a", "Open Application", EXAMPLE_APPLICATION)
    first = counter(s)
    start_automation(s, keys, box)
    print("automation started after %.1f s, counter %d" % (time.monotonic() - started, first))
    # The automation runs its sequence (a single run would read "Running - Single Run").
    if not wait_for(lambda: automation_running(webjson_state(s).get("Auto_state", "")), 10):
        failures.append("the analyser does not report the automation running after the start: %r" %
                        webjson_state(s).get("Auto_state"))
    # Stopped once its first run is on: the stop completes the current run, whose analysis comes.
    if not wait_for(lambda: webjson_state(s).get("Run_time", 0) >= 1, time_left(started)):
        sys.exit("; ".join(failures + ["no run after the start: %r" % webjson_state(s)]))
    stop_automation(s, keys, box)
    print("automation stopped after %.1f s" % (time.monotonic() - started))
    if not wait_for(lambda: counter(s) > first, time_left(started)):
        sys.exit("; ".join(failures + ["no analysis after the start: %r" % (modbus_five(s),)]))
    # The start dialog shows the method's own export file, the example's "natural-gas-results.txt"; the
    # workbench appends the run's line once it has uploaded its results.
    export = os.path.join(s.app, str(SERIAL), "Export", "natural-gas-results.txt")
    five = modbus_five(s)
    wait_for(lambda: export_line(export, five) is not None, min(10, time_left(started)))
    state = webjson_state(s)
    s.picture("suite-method.png")
    line = export_line(export, five)
    if not wait_for(lambda: webjson_state(s).get("Auto_state") == "Idle", min(30, time_left(started))):
        failures.append("the analyser does not report the automation stopped: %r" % webjson_state(s).get("Auto_state"))
    if counter(s) != int(five[4]):
        failures.append("the stopped automation went on analysing: %r after %r" % (modbus_five(s), five))
    print("idle after %.1f s" % (time.monotonic() - started))
    export_check(export, line, five, state, failures)
    keys.close()


def read_export(path):
    """The results export as its own reader sees it: TAB-separated cells, CR LF line ends, the header
    first; a list of {header: cell} per run."""
    with open(path, "rb") as f:
        text = f.read().decode("cp1252")
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    header = lines[0].rstrip("\t").split("\t")
    return header, [line.rstrip("\t").split("\t") for line in lines[1:]]


def export_line(path, five):
    """The results export's line of the run Modbus counts in `five` as {header: cell}, else None."""
    if five is None or not os.path.exists(path):
        return None
    header, rows = read_export(path)
    for row in rows:
        line = dict(zip(header, (cell.strip() for cell in row)))
        if line.get("Run Number") == str(int(five[4])):
            return line
    return None


def export_check(path, line, five, state, failures):
    """The run's line of the results export against Modbus and webjson at its analysis counter: its
    data file, its composition summing to 100, methane, the superior calorific value and the real
    relative density to the digits written."""
    if line is None:
        failures.append("the results export %s holds no line of the run Modbus counts (%r)" % (path, five))
        return
    print("results export", line)
    run = line["Run Number"]
    if int(run) != state.get("Last_counter"):
        failures.append("the exported run %r is not webjson's analysis counter %r" % (run, state.get("Last_counter")))
    if line.get("Data file") != "Run_%s.kdat" % run:
        failures.append("the exported run %r names the data file %r" % (run, line.get("Data file")))
    missing = [c for c in COMPONENTS if number(line.get(c + "_Norm", "")) is None]
    if missing:
        failures.append("the results export lacks the normalised concentrations of %r" % missing)
        return
    total = sum(float(line[c + "_Norm"]) for c in COMPONENTS)
    if abs(total - 100) > 0.001:
        failures.append("the exported composition sums to %.6f" % total)
    scv, _, density, methane, _ = five
    # Modbus's floats print with 6 significant digits.
    for name, cell, modbus, digits in (("methane", "C1_Norm", methane, 4),
                                       ("superior calorific value", "Dry.Superior Heating Value (Volume Real)", scv, None),
                                       ("relative density", "Dry.Rel.Density,Real", density, None)):
        printed = line.get(cell, "")
        if number(printed) is None:
            failures.append("the results export has no %s (%r)" % (name, cell))
        elif not same_to_printed_digits(printed, modbus, digits):
            failures.append("%s: the results export writes %s, Modbus reads %s" % (name, printed, modbus))


# GPA 2172 energy metering in MMBtu: the unit codes of the volume values (CalorieUnits_gpa), the text the
# printout gives each and the factor from emcalc's Btu/ft3.
MMBTU_UNITS = {7: ("[MMBtu/ft3]", 1e-6), 8: ("[MMBtu/m3]", 3.53146667e-05)}
# The natural-gas method's normalised components in its order (the metering rows' indices 1-10), with
# the profile's nominal mole percents.
NORMALISED = (("C1", 91.0), ("C2", 4.8), ("C3", 1.5), ("iC4", 0.3), ("nC4", 0.3), ("iC5", 0.1), ("nC5", 0.1),
              ("nC6", 0.1), ("N2", 1.0), ("CO2", 0.8))
GPA_METERING = ("--method", "gpa")
# Modbus's five floats under GPA 2172: its gross heating value and relative density (actual gas) in place
# of the ISO ones.
GPA_REGISTERS = {"param 8004 0 2 1 2266": "param 8004 0 2 1 2274", "param 8004 0 2 3 2269": "param 8004 0 2 3 2277"}


def gpa_method(s, units):
    """The method lines that switch the running analyser's energy metering to GPA 2172 with the volume
    unit code `units`: emcalc's settings and rows for the method's components, the unit, and the
    shipped Modbus table with the GPA values in place of the ISO ones."""
    gas = os.path.join(s.root, "gpa-gas.txt")
    with open(gas, "w") as f:
        f.writelines("%s %s\n" % row for row in NORMALISED)
    out = subprocess.run([os.path.join(s.a.build, "bin", "emcalc"), *GPA_METERING, "--constants",
                          os.path.join(SOURCE, "data", "component-constants"), "--method-lines", gas],
                         capture_output=True, text=True, timeout=20)
    if out.returncode != 0:
        sys.exit("emcalc --method-lines failed: " + out.stderr)
    lines = out.stdout.splitlines() + ["param 2146 0 0 0 %d" % units, "param 2147 0 0 0 10"]
    with open(os.path.join(SOURCE, "emulator", "data", "natural-gas.method")) as f:
        shipped = [line.rstrip("\n") for line in f]
    table = shipped[shipped.index("param 8024 0 0 0 1"):shipped.index("command 8004 0") + 1]
    lines += [GPA_REGISTERS.get(line, line) for line in table]
    method = os.path.join(s.root, "gpa.method")
    with open(method, "w") as f:
        f.write("\n".join(lines) + "\n")
    return method


def apply_gpa_method(s, units):
    """paramload of the GPA lines on the running analyser, as a user changes its method; the analysis
    counter once they are applied."""
    paramload(s, gpa_method(s, units))
    return counter(s)


def paramload(s, method):
    """paramload of a method file on the running analyser."""
    out = subprocess.run([os.path.join(s.a.build, "bin", "paramload"), method], capture_output=True,
                         text=True, timeout=30, env=dict(os.environ, ANALYZER_PORT_OFFSET=str(s.offset)))
    if out.returncode != 0:
        sys.exit("paramload of %s failed: %s%s" % (os.path.basename(method), out.stdout[-2000:], out.stderr[-2000:]))


def mmbtu_check(s, failures, started):
    """The analyser meters by GPA 2172 in MMBtu (unit code --gpa-units); the workbench prints the
    application report of an analysis made so; its heating values, Wobbe index and relative density
    are, to the printed digits, what Modbus reads and what emcalc computes from the printed
    composition, the volume values with six decimals and the unit's text."""
    applied = apply_gpa_method(s, s.a.gpa_units)
    print("GPA method with unit code %d applied at analysis %d after %.1f s" %
          (s.a.gpa_units, applied, time.monotonic() - started))
    keys, _, _, box = open_workbench(s, failures, started)
    # The workbench in control mode starts from its own application file: the analyser's comes by
    # Control > Upload.
    upload_application(s, keys, box)
    if not wait_for(lambda: counter(s) > applied, 40 - (time.monotonic() - started)):
        sys.exit("no analysis after the GPA method within 40 s: %r" % modbus_five(s))
    text, before, after = print_latest(s, keys, box, started, "suite-app-report-%d.pdf" % s.a.gpa_units)
    keys.close()
    mmbtu_report_check(s, text, before, after, applied, failures)


def upload_application(s, keys, box):
    """Control > Upload with its "Application" box ticked, then OK (found by OCR)."""
    shown = lambda: any(w[0].startswith("Upload from") for w in windows(s.display))  # noqa: E731
    if not open_dialog(s, keys, box, ("Control", "u"), shown):
        s.picture("suite-upload.png")
        sys.exit("no upload dialog: %r" % windows(s.display))
    time.sleep(1)
    _, w, h, x, y = next(w for w in windows(s.display) if w[0].startswith("Upload from"))
    picture = s.picture("suite-upload.png")
    words = ocr_words(picture, (x, y, x + w - 1, y + h - 1))
    application = [(wx, wy) for text, wx, wy in words if text == "Application"]
    # OCR misses the OK button's caption behind its focus frame: OK is the button above Cancel.
    ok = [(wx, wy - 30) for text, wx, wy in words if text == "Cancel"]
    if not application or not ok:
        sys.exit("OCR found no \"Application\" box or no Cancel in the upload dialog (picture: %s)" % picture)
    # A click the busy workbench drops is given again until the box shows its tick.
    for _ in range(3):
        keys.click(*application[0])
        if ticked(settled_screenshot(s.display), *application[0]):
            break
        time.sleep(1)
    else:
        sys.exit("the upload dialog's \"Application\" box stays clear (picture: %s)" % s.picture("suite-upload.png"))
    s.picture("suite-upload.png")
    for _ in range(3):
        keys.click(*ok[0])
        if wait_for(lambda: not shown(), 4):
            break
    else:
        sys.exit("the upload dialog did not close: %r" % windows(s.display))
    # The upload is queued after the dialog closes: a moment for it to run.
    time.sleep(2)


def ticked(ppm, x, y):
    """Whether the check box left of the caption centred at x, y shows a dark tick."""
    width, _, pixels = read_ppm(ppm)
    dark = 0
    for py in range(y - 8, y + 9):
        for px in range(x - 58, x - 36):
            at = (py * width + px) * 3
            dark += max(pixels[at:at + 3]) < 80
    return dark >= 4


def printed_columns(text, label, unit):
    """The three numbers (actual, dry, saturated) after `unit` on the printed line starting with
    `label`, as printed; None without such a line."""
    m = re.search(r"%s\s+%s((?:\s+-?\d+\.\d+){3})\s*$" % (re.escape(label), re.escape(unit)), text, re.M)
    return m.group(1).split() if m else None


def mmbtu_report_check(s, text, before, after, applied, failures):
    """The printed GPA report against Modbus at the same analysis counter and emcalc on the printed
    composition."""
    if before is None or after is None or before[4] != after[4]:
        failures.append("the analysis counter moved while the report was printed: %r then %r" % (before, after))
        return
    gross, wobbe, gravity, _, analyses = before
    run = re.search(r"^Run Number\s+(\d+)", text, re.M)
    if run is None or int(run.group(1)) != int(analyses) or int(analyses) <= applied:
        failures.append("the printed run %r is not Modbus's analysis %d made after the GPA method (%d)" %
                        (run and run.group(1), analyses, applied))
    if not re.search(r"Calc\.Method\s+GPA 2172\s", text):
        failures.append("the printout names no GPA 2172 calculation")
    rows = printed_composition(text, failures)
    if rows is None:
        return
    calculated = emcalc(s, {code: float(rows[code]) for code in COMPONENTS}, GPA_METERING)
    unit, factor = MMBTU_UNITS[s.a.gpa_units]
    # (label, unit, Modbus's value of the actual gas, emcalc's result, factor to the printed unit)
    for label, printed_unit, modbus, result, scale in (
            ("Gross Heating Value(Volume,Real)", unit, gross, "BTUHvAct", factor),
            ("Net Heating Value(Volume,Real)", unit, None, "BTUhvAct", factor),
            ("Wobbe Index,Real", unit, wobbe, "EMWobbe", factor),
            ("Relative Density,Real", "[-]", gravity, "BTUSG", 1.0)):
        columns = printed_columns(text, label, printed_unit)
        if columns is None:
            failures.append("the printout has no %s in %s" % (label, printed_unit))
            continue
        if printed_unit == unit and any(decimals(c) != 6 for c in columns):
            failures.append("%s: %r are not printed with 6 decimals" % (label, columns))
        if modbus is not None and not same_to_printed_digits(columns[0], modbus):
            failures.append("%s: the report prints %s %s, Modbus reads %s" % (label, columns[0], printed_unit, modbus))
        expected = calculated.get(result, float("nan")) * scale
        if not same_to_printed_digits(columns[0], expected):
            failures.append("%s: the report prints %s %s, emcalc computes %.9f from its composition" %
                            (label, columns[0], printed_unit, expected))
    print("printed run %s: gross heating value %s, Wobbe index %s %s; Modbus %r; emcalc %s %s Btu/ft3" %
          (run and run.group(1), printed_columns(text, "Gross Heating Value(Volume,Real)", unit),
           printed_columns(text, "Wobbe Index,Real", unit), unit, before, calculated.get("BTUHvAct"),
           calculated.get("EMWobbe")))


# ---- the configurator ----

# The analyser's settings of the configurator's phase: its resource-location server answers the search.
CONFIG_SETTINGS = "RLPSERVER:1\n"
CONFIG_TITLE = "Quorvane Configuration (Admin)"
CONFIG_BAUD_BEFORE, CONFIG_BAUD_AFTER = "9600", "19200"


def config_station(s):
    """The application folder without the instrument's configuration (the configurator opens on the
    factory defaults, an address that is not the emulator's), the machine settings naming it, the
    search sent to the loopback address; the administrator's role token as the launcher writes it.
    The configurator's command line."""
    os.makedirs(os.path.join(s.app, "Config"))
    machine = os.path.join(s.root, "root", "etc", "lumbrel")
    os.makedirs(machine)
    with open(os.path.join(machine, "settings.ini"), "w") as f:
        f.write("%s\nPath=%s/\nDiscoveryBroadcast=127.0.0.1\n" % (SECTION, s.app))
    os.makedirs(os.path.join(s.root, "config", "lumbrel"), mode=0o700)
    os.makedirs(os.path.join(s.root, "home"))
    out = subprocess.run([s.a.role_token, "issue", "KeldaConfig", str(SERIAL), "3"], capture_output=True, text=True,
                         timeout=10, env=s.env())
    if out.returncode != 0:
        sys.exit("no role token: " + out.stderr)
    return [s.a.configurator, "/I%d/Mcontrol" % SERIAL, "/T" + out.stdout.strip()]


def config_words(s, name, title=CONFIG_TITLE, box=None):
    """The words OCR reads in the window `title` (picture `name`), each (text, x, y); only within `box`
    (left, top, right, bottom on the screen) when given: a small box reads faster."""
    w = find(s.display, title)
    if w is None:
        sys.exit("no window %r: %r" % (title, windows(s.display)))
    _, width, height, x, y = w
    settled_screenshot(s.display)
    return ocr_words(s.picture(name), box or (x, y, x + width - 1, y + height - 1))


def config_focus(s, keys, title):
    """A click on an empty corner of the window: without a window manager a window gets the keys only so."""
    _, _, _, x, y = find(s.display, title)
    keys.click(x + 4, y + 4)
    time.sleep(0.3)


def config_place(words, text, what):
    places = [(x, y) for t, x, y in words if t == text]
    if not places:
        sys.exit("OCR found no %r (%s): %r" % (text, what, config_text(words)))
    return places[0]


def config_text(words):
    return " ".join(t for t, _, _ in words)


def analyser_settings(s):
    try:
        with open(os.path.join(s.emulator_folder, "AnalyzerCore.ini")) as f:
            return f.read()
    except OSError:
        return ""


def config_check(s, failures, started):
    """KeldaConfig finds the emulator through its resource-location server and takes its address,
    uploads its configuration (the channel names the analyser holds show), downloads a changed Modbus
    serial baud rate, and the analyser's own settings file holds it; OK stores the instrument's
    configuration and ends the program; the analyser still answers."""
    s.xvfb, s.display = start_xvfb("1280x900x24")
    argv = config_station(s)
    if "MBSRBR:%s\n" % CONFIG_BAUD_BEFORE not in analyser_settings(s):
        sys.exit("the analyser's settings do not hold the baud rate %s: %r" % (CONFIG_BAUD_BEFORE, analyser_settings(s)))
    keys = Keyboard(s.display)
    program = subprocess.Popen(argv, cwd=s.app, env=s.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not wait_for(lambda: find(s.display, CONFIG_TITLE) is not None or program.poll() is not None, 20) \
                or program.poll() is not None:
            sys.exit("no configurator window (status %s): %r" % (program.poll(), windows(s.display)))
        config_discover(s, keys, failures)
        config_upload_change_download(s, keys, failures)
        # OK stores the instrument's configuration and ends the program.
        config_focus(s, keys, CONFIG_TITLE)
        keys.press("Alt_L", "o")
        try:
            status = program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            s.picture("suite-config-ok.png")
            status = None
        if status != 0:
            failures.append("OK did not end the configurator with status 0: %s; %r" % (status, windows(s.display)))
        if not os.path.exists(os.path.join(s.app, "Config", "%d.cfg" % SERIAL)):
            failures.append("OK stored no Config/%d.cfg in the application folder" % SERIAL)
        print("configurator done after %.1f s" % (time.monotonic() - started))
    finally:
        keys.close()
        stop(program)
    code, document = s.webjson()
    if code != 0 or '"GC_state"' not in document:
        failures.append("the emulator does not answer after the download: %d %r" % (code, document[:300]))


def config_discover(s, keys, failures):
    """"Setup IP address", the search, the emulator's line chosen and confirmed, the window closed: the
    main window shows the found address."""
    config_focus(s, keys, CONFIG_TITLE)
    keys.press("Alt_L", "s")
    if not wait_for(lambda: find(s.display, "Setup Ethernet Connection") is not None, 10):
        s.picture("suite-config-window.png")
        sys.exit("no address window: %r" % windows(s.display))
    config_focus(s, keys, "Setup Ethernet Connection")
    keys.press("Alt_L", "f")
    line, words = None, []
    deadline = time.monotonic() + 15
    while line is None and time.monotonic() < deadline:
        time.sleep(1.5)
        words = config_words(s, "suite-config-found.png", "Setup Ethernet Connection")
        # The found line: the address beside the serial (the typed address is a box above).
        lines = [(x, y) for t, x, y in words if t == "127.0.0.1"
                 for u, _, v in words if u == str(SERIAL) and abs(v - y) <= 4]
        line = lines[0] if lines else None
    if line is None:
        sys.exit("the search did not list the emulator: %r" % config_text(words))
    # The search asks from every local address; the one emulator is listed once.
    if len(lines) != 1:
        failures.append("the search listed the emulator %d times: %r" % (len(lines), config_text(words)))
    if "free" not in [t for t, _, _ in words]:
        failures.append("the found emulator is not listed as free: %r" % config_text(words))
    keys.click(*line)
    if not wait_for(lambda: find(s.display, "Select IP address") is not None, 10):
        sys.exit("choosing the found line asked nothing: %r" % windows(s.display))
    words = config_words(s, "suite-config-question.png", "Select IP address")
    if "127.0.0.1." not in [t for t, _, _ in words]:
        failures.append("the question does not name the found address: %r" % config_text(words))
    # OK is the question's default button: Enter takes the found address.
    config_focus(s, keys, "Select IP address")
    keys.press("Return")
    if not wait_for(lambda: find(s.display, "Select IP address") is None, 10):
        sys.exit("the question stayed open: %r" % windows(s.display))
    time.sleep(0.3)
    config_focus(s, keys, "Setup Ethernet Connection")
    keys.press("Alt_L", "c")
    if not wait_for(lambda: find(s.display, "Setup Ethernet Connection") is None, 10):
        sys.exit("the address window did not close: %r" % windows(s.display))


def config_upload_change_download(s, keys, failures):
    """Upload Config: the found address and the channel names the analyser holds (emucfg's) show on
    the application's tab. Then the Modbus serial baud rate one step up on the Automation tab, its
    Download, and the analyser's AnalyzerCore.ini holds the new rate."""
    config_focus(s, keys, CONFIG_TITLE)
    keys.press("Alt_L", "u")
    # The upload fills the serial number's box: read again while it is empty, for a few seconds.
    deadline = time.monotonic() + 10
    while True:
        time.sleep(1)
        words = config_words(s, "suite-config-upload.png")
        texts = [t for t, _, _ in words]
        if str(SERIAL) in texts or time.monotonic() > deadline:
            break
    if str(SERIAL) not in texts:
        failures.append("after the upload the window does not show the serial number: %r" % config_text(words))
    user = config_place(words, "User", "the User tab")
    automation = config_place(words, "Automation", "the Automation tab")
    # The application's tab (named by the branding) lies between the two.
    keys.click((user[0] + automation[0]) // 2, user[1])
    time.sleep(0.5)
    _, width, _, left, _ = find(s.display, CONFIG_TITLE)
    # The two channels' rows only: on a taller crop tesseract has lost the names among the empty boxes.
    page = (left, user[1] + 10, left + width - 1, user[1] + 160)
    words = config_words(s, "suite-config-upload.png", box=page)
    # A box's edge read as a bracket or a slash beside a name.
    texts = [re.sub(r"[^A-Za-z0-9]", "", t) for t, _, _ in words]
    for wanted in ("N2", "CO2", "iC4", "nC4", "iC5", "nC5"):
        if wanted not in texts:
            failures.append("after the upload OCR does not read the channel name %r: %r" % (wanted, config_text(words)))

    keys.click(*automation)
    time.sleep(0.5)
    words = config_words(s, "suite-config-automation.png")
    baud = config_place(words, CONFIG_BAUD_BEFORE, "the baud rate box")
    download = config_place(words, "Download", "the Automation tab's Download")
    keys.click(*baud)
    time.sleep(0.3)
    keys.press("Down")
    keys.press("Return")
    time.sleep(0.3)
    box = (baud[0] - 80, baud[1] - 15, baud[0] + 80, baud[1] + 15)
    words = config_words(s, "suite-config-automation.png", box=box)
    if CONFIG_BAUD_AFTER not in [t for t, _, _ in words]:
        sys.exit("the baud rate box does not read %s: %r" % (CONFIG_BAUD_AFTER, config_text(words)))
    keys.click(*download)
    if not wait_for(lambda: find(s.display, "Lindra Dravik Configuration") is not None, 15):
        s.picture("suite-config-download.png")
        sys.exit("the download ended without its reboot note: %r" % windows(s.display))
    s.picture("suite-config-download.png")
    keys.press("Return")
    if not wait_for(lambda: find(s.display, "Lindra Dravik Configuration") is None, 5):
        failures.append("the reboot note stayed open")
    settings = analyser_settings(s)
    if "MBSRBR:%s\n" % CONFIG_BAUD_AFTER not in settings:
        failures.append("the analyser's AnalyzerCore.ini does not hold the downloaded baud rate: %r" %
                        re.findall(r"^MB\w+:.*$", settings, re.M))
    if "RLPSERVER:1\n" not in settings:
        failures.append("the analyser's AnalyzerCore.ini lost its resource-location switch")


# ---- README's own steps ----

README_WORDS = {"make run"}  # the stand runs the emulator as `make run` does


def readme_blocks(readme):
    """The shell lines of the code blocks of README's section "The PC suite", in their order."""
    with open(readme) as f:
        text = f.read()
    section = re.search(r"^## The PC suite\n(.*?)(?=^## )", text, re.M | re.S)
    if section is None:
        sys.exit("README has no section \"The PC suite\"")
    blocks = re.findall(r"^```\n(.*?)^```", section.group(1), re.M | re.S)
    return [[line for line in block.splitlines() if line.strip()] for block in blocks]


def readme_run(s, folder, line, background=False):
    """One of README's lines run by bash in `folder`, N the stand's port offset."""
    command = re.sub(r"\bN\b", str(s.offset), line)
    print("README:", command)
    if background:
        with open(os.path.join(s.root, "readme-program.log"), "w") as log:
            return subprocess.Popen(["/bin/bash", "-c", "exec env " + command], cwd=folder, env=s.env(),
                                    stdout=log, stderr=subprocess.STDOUT)
    done = subprocess.run(["/bin/bash", "-e", "-c", command], cwd=folder, env=s.env(), capture_output=True, text=True,
                          timeout=20)
    if done.returncode != 0:
        sys.exit("README's line failed (%d): %s\n%s" % (done.returncode, command, done.stderr))
    return None


def readme_login(s, keys):
    """README: "admin" with the default password "rusk", then Change sets a password of the user's own,
    which the login then takes."""
    if not wait_for(lambda: find(s.display, "Lumbrel Login") is not None, 20):
        with open(os.path.join(s.root, "readme-program.log"), errors="replace") as f:
            sys.exit("no login box; windows: %r; the program's output: %s" % (windows(s.display), f.read()[-2000:]))
    _, w, h, x, y = find(s.display, "Lumbrel Login")
    settled_region(s.display, (x, y, x + w - 1, y + h - 1))
    type_text(keys, "rusk")
    # The password box has the focus; Tab reaches Ferrimont, OK, Cancel, Change.
    for _ in range(4):
        keys.press("Tab")
    keys.press("space")
    time.sleep(0.5)
    # The administrator's user box has the focus; its password box is next. The first Change deals with
    # every built-in login: service and read-only get passwords of their own, the research login is
    # switched off by an empty name, and so is the master password; then OK.
    keys.press("Tab")
    type_text(keys, PASSWORD)
    keys.press("Tab")
    keys.press("Tab")
    type_text(keys, PASSWORD + "s")
    keys.press("Tab")
    keys.press("Tab")
    type_text(keys, PASSWORD + "r")
    keys.press("Tab")
    keys.press("Control_L", "a")
    keys.press("BackSpace")
    for _ in range(3):
        keys.press("Tab")
    keys.press("space")
    keys.press("Tab")
    keys.press("Tab")
    keys.press("space")
    store = os.path.join(s.root, "config", "lumbrel", "settings.ini")
    if not wait_for(lambda: os.path.exists(store) and "admin_passw_hash=" in open(store).read(), 15):
        sys.exit("Change did not store the new password; windows: %r" % windows(s.display))
    type_text(keys, PASSWORD)
    keys.press("Return")
    if not wait_for(lambda: find(s.display, LAUNCHER_TITLE) is not None or s.launcher.poll() is not None, 30):
        sys.exit("the login with the new password did not reach the main window; windows: %r" % windows(s.display))


def serial_places(s, name):
    """Where OCR reads the instrument's serial on the launcher, top first."""
    settled_screenshot(s.display)
    picture = s.picture(name)
    return sorted((wy, wx) for text, wx, wy in ocr_words(picture, launcher_left(s)) if text == str(SERIAL))


def example_checks(path, failures):
    """The example's method against the workbench's own checks: the heated sample line's temperature
    30-110 degrees C, each channel's initial pressure 50-350 kPa."""
    out = subprocess.run([sys.executable, os.path.join(SOURCE, "pc", "instrumentlink", "tests", "pcfile.py"), "decode",
                          "MethodFile", path], capture_output=True, text=True, timeout=20)
    fields = {}
    for line in out.stdout.splitlines():
        parts = line.split("\t")
        if len(parts) == 3:
            fields[parts[0]] = parts[2]
    inlet = [v for k, v in fields.items() if k.endswith("SampleInletTemp")]
    pressures = [v for k, v in fields.items() if k.endswith("EgcInitP")][:2]  # the installed channels 1 and 2
    if len(inlet) != 1 or not 30 <= float(inlet[0]) <= 110:
        failures.append("the example's sample line temperature is outside 30-110: %r" % inlet)
    if len(pressures) != 2 or any(not 50 <= float(p) <= 350 for p in pressures):
        failures.append("the example's initial pressures are outside 50-350 kPa: %r" % pressures)


def readme_check(s, failures, started):
    """README's PC-suite steps as written, on `make run`'s folder."""
    blocks = readme_blocks(s.a.readme)
    if len(blocks) < 2:
        sys.exit("README's \"The PC suite\" lacks its two code blocks (the station, the example): %r" % blocks)
    folder = os.path.join(s.root, "user")
    os.makedirs(os.path.join(folder, "run-root"))
    os.symlink(s.a.build, os.path.join(folder, "build"))
    os.symlink(s.emulator_folder, os.path.join(folder, "run-root", "emulator"))
    station, example = blocks[0], blocks[1]
    os.makedirs(os.path.join(s.root, "home"), exist_ok=True)
    s.xvfb, s.display = start_xvfb("1280x900x24")
    launcher_lines = [line for line in station if "KeldaMain" in line]
    if len(launcher_lines) != 1:
        sys.exit("README's station block does not start KeldaMain once: %r" % station)
    for line in station:
        if line.split("#")[0].strip() in README_WORDS:
            continue
        if line is not launcher_lines[0]:
            readme_run(s, folder, line)
    s.launcher = readme_run(s, folder, launcher_lines[0], background=True)
    keys = Keyboard(s.display)
    readme_login(s, keys)
    # The grid lists the configuration README copied; a double-click on its row puts it on a tile.
    places = []
    deadline = time.monotonic() + 10
    while len(places) != 1 and time.monotonic() < deadline:
        places = serial_places(s, "suite-readme-grid.png")
    if len(places) != 1:
        sys.exit("the launcher does not show %d in its grid alone: %r" % (SERIAL, places))
    double_click(keys, places[0][1], places[0][0])
    deadline = time.monotonic() + 10
    while len(places) < 2 and time.monotonic() < deadline:
        places = serial_places(s, "suite-readme-tile.png")
    if len(places) < 2:
        sys.exit("the grid's double-click put %d on no tile: %r" % (SERIAL, places))
    double_click(keys, places[0][1], places[0][0])
    # The configuration `make run` prepared names the emulator's address: the workbench reaches it.
    if not wait_for(lambda: workbench_title(s.display, "") is not None, 30):
        s.picture("suite-readme-workbench.png")
        sys.exit("the workbench's title never showed the instrument's state: %r" % windows(s.display))
    box = wait_settled(s.display, s.launcher)
    print("workbench", workbench_title(s.display, ""), "after %.1f s" % (time.monotonic() - started))
    for line in example:
        readme_run(s, folder, line)
    example_checks(os.path.join(folder, "st", str(SERIAL), "Method", EXAMPLE_METHOD), failures)
    # Every item of `make run`'s method is what `make run` applied: the example gives its results.
    open_and_download_example(s, keys, box, failures)
    s.picture("suite-readme-downloaded.png")
    print("done after %.1f s" % (time.monotonic() - started))
    keys.close()


def main():
    require_tools(*X_TOOLS, "tesseract", "convert", "mbpoll", "pdftotext")
    import argparse
    p = argparse.ArgumentParser()
    p.add_argument("--phase", choices=("close", "analyses", "print", "config", "download", "method", "mmbtu", "readme"),
                   required=True)
    p.add_argument("--gpa-units", type=int, choices=sorted(MMBTU_UNITS), default=7,
                   help="the GPA volume unit code of --phase mmbtu")
    p.add_argument("--launcher", required=True)
    p.add_argument("--program", required=True, help="KeldaInst")
    p.add_argument("--station-config", required=True)
    p.add_argument("--compressed-folder", required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--artefacts", required=True)
    p.add_argument("--examples", help="a folder with the example method and application (phases download, method, readme)")
    p.add_argument("--configurator", help="KeldaConfig (phase config)")
    p.add_argument("--role-token", help="the launcher's role token tool (phase config)")
    p.add_argument("--readme", help="README.md (phase readme)")
    a = p.parse_args()

    failures = []
    with Stand(a) as s:
        started = time.monotonic()
        # The phases that follow an analysis from its start start it from the workbench once it is up.
        s.start_emulator(a.phase in ("analyses", "print", "download", "method", "mmbtu"),
                         CONFIG_SETTINGS if a.phase == "config" else None,
                         automation={"download": "idle", "method": "idle", "analyses": "once",
                                     "print": "once"}.get(a.phase, "started"))
        # The workbench's phases log in on the launcher meanwhile; the others start from the analyser.
        if a.phase in ("config", "mmbtu", "readme"):
            s.wait_emulator()
            print("emulator ready after %.1f s" % (time.monotonic() - started))
        {"close": close_check, "analyses": analyses_check, "print": print_check,
         "config": config_check, "download": download_check, "method": method_check, "mmbtu": mmbtu_check,
         "readme": readme_check}[a.phase](s, failures, started)
        if failures:
            sys.exit("; ".join(failures) + "\nrun-emulator.sh's output ends:\n" + s.emulator_text()[-2000:])
    print("ok")


if __name__ == "__main__":
    main()
