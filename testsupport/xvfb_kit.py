"""Whole programs on a real X server for the tests: Xvfb started by -displayfd, pictures of the
screen through ImageMagick's `import`, windows found with `xwininfo`, keys and clicks through the X
test extension, pictures kept under the build's test-artefacts folder; and the checks on what was
seen: share of non-background pixels, a pixel's colour, text read back by OCR (`tesseract`), and
PDF files (`pdfinfo`, `pdftotext`, `pdftoppm`).

A tool a test needs and does not find fails the test with its name (require_tools); it is never
skipped."""
import contextlib
import ctypes
import fcntl
import mmap
import argparse
import collections
import os
import random
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

# The main window's background (the MDI area) on Qt's default style.
BACKGROUND = (173, 170, 173)
# What a test under Xvfb uses; each test names its own.
X_TOOLS = ("Xvfb", "import", "xwininfo")


@contextlib.contextmanager
def own_home():
    """A home and XDG folders of the test's own for the programs it starts, removed at the end: nothing
    they (or Qt) keep there lands in the user's home."""
    home = tempfile.mkdtemp(prefix="xvfb-test-home-")
    saved = {}
    try:
        for name, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                          ("XDG_CACHE_HOME", "cache"), ("XDG_STATE_HOME", "state")):
            saved[name] = os.environ.get(name)
            os.environ[name] = os.path.join(home, sub)
            os.makedirs(os.environ[name], mode=0o700)
        yield home
    finally:
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        shutil.rmtree(home, ignore_errors=True)


def require_tools(*tools):
    """Ends the test with status 1 and the missing tools' names unless every one is on PATH."""
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        sys.exit("missing test tools: %s (tools/install-deps.sh installs them)" % ", ".join(missing))


def require_modules(*modules):
    missing = []
    for m in modules:
        try:
            __import__(m)
        except ImportError:
            missing.append(m)
    if missing:
        sys.exit("missing Python modules: %s (tools/install-deps.sh installs them)" % ", ".join(missing))


# ---- the X server and its pictures ----

def start_xvfb(size="1024x768x24"):
    """(process, ":n"). Two servers started at the same moment may pick the same display, and one of
    them gives up: it is started again."""
    require_tools("Xvfb")
    for _ in range(3):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten",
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


def screenshot(display):
    """The whole screen as PPM bytes, or None."""
    shot = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"],
                          capture_output=True)
    return shot.stdout if shot.returncode == 0 else None


def settled_screenshot(display, tries=20):
    """The screen as PPM bytes once two pictures 0.2 s apart agree (the last one after `tries`)."""
    previous = None
    for _ in range(tries):
        shot = screenshot(display)
        if shot and shot == previous:
            break
        previous = shot
        time.sleep(0.2)
    return previous


def keep_picture(display, artefacts, name):
    """The screen saved as `name` in the folder `artefacts` (made when missing); its path."""
    os.makedirs(artefacts, exist_ok=True)
    picture = os.path.join(artefacts, name)
    subprocess.run(["import", "-display", display, "-window", "root", picture], check=True)
    return picture


def window_program_args(stages=()):
    """The arguments of a test of one window program: --program (the program) and --artefacts (where
    its pictures go); --emucfg, which the workbench's Xvfb tests are all given, is accepted unused.
    A script that checks several `stages` of its window takes --stage, one of them (all by default),
    so that each can be a test of its own."""
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--artefacts", required=True)
    p.add_argument("--emucfg", help="not used")
    if stages:
        p.add_argument("--stage", choices=("all",) + tuple(stages), default="all")
    return p.parse_args()


def check_window(display, artefacts, name, program, box, words, painted=0.9, ocr_box=None):
    """Keeps the settled screen as `name` in `artefacts` and checks it: the program still runs, the
    window's `box` is painted (not the black screen behind it) and OCR reads every one of `words`
    there (or in `ocr_box`). Ends the test naming each failure and the picture; "ok" otherwise."""
    previous = settled_screenshot(display)
    picture = keep_picture(display, artefacts, name)
    print("picture", picture)
    failures = []
    if program is not None and program.poll() is not None:
        failures.append("the window ended with status %d" % program.returncode)
    if non_blank(previous, box=box, background=(0, 0, 0)) < painted:
        failures.append("the window is not painted")
    text = ocr(picture, box=ocr_box or box)
    for word in words:
        if word not in text:
            failures.append("OCR did not read %r: %r" % (word, text))
    if failures:
        sys.exit("; ".join(failures) + " (picture: %s)" % picture)
    print("ok")
    return picture


def read_ppm(data):
    """(width, height, RGB bytes) of a binary PPM with 8-bit samples."""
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


def background_box(ppm, colour=BACKGROUND):
    """Bounding box (left, top, right, bottom) of the pixels of that colour, or None."""
    width, height, pixels = read_ppm(ppm)
    target = bytes(colour)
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


def pixel(ppm, x, y):
    """The (r, g, b) colour at x, y."""
    width, height, pixels = read_ppm(ppm)
    if not (0 <= x < width and 0 <= y < height):
        raise ValueError("pixel %d,%d outside %dx%d" % (x, y, width, height))
    at = (y * width + x) * 3
    return tuple(pixels[at:at + 3])


def non_blank(ppm, box=None, background=None):
    """Share (0 to 1) of the pixels in `box` (left, top, right, bottom, inclusive; the whole picture
    when None) that differ from `background` (the box's most common colour when None)."""
    require_modules("numpy")
    import numpy
    width, height, pixels = read_ppm(ppm)
    image = numpy.frombuffer(pixels, dtype=numpy.uint8, count=width * height * 3).reshape(height, width, 3)
    if box is not None:
        left, top, right, bottom = box
        image = image[top:bottom + 1, left:right + 1]
    flat = image.reshape(-1, 3)
    if flat.size == 0:
        return 0.0
    if background is None:
        colours, counts = numpy.unique(flat, axis=0, return_counts=True)
        background = colours[counts.argmax()]
    differs = numpy.any(flat != numpy.asarray(background, dtype=numpy.uint8), axis=1)
    return float(differs.mean())


def ocr(picture, box=None, scale=3):
    """The text tesseract reads in a picture file (PNG, PPM, ...), cut to `box` (left, top, right,
    bottom) and enlarged `scale` times first: menu-sized text reads far better that way."""
    require_tools("tesseract", "convert")
    with tempfile.TemporaryDirectory(prefix="ocr-") as work:
        prepared = os.path.join(work, "text.png")
        args = ["convert", picture]
        if box is not None:
            left, top, right, bottom = box
            args += ["-crop", "%dx%d+%d+%d" % (right - left + 1, bottom - top + 1, left, top), "+repage"]
        args += ["-colorspace", "Gray", "-resize", "%d%%" % (scale * 100), prepared]
        subprocess.run(args, check=True)
        # One thread: OpenMP's spinning workers cost many times the work on a busy machine.
        out = subprocess.run(["tesseract", prepared, "stdout", "--psm", "6"], capture_output=True, text=True,
                             env=dict(os.environ, OMP_THREAD_LIMIT="1"))
        if out.returncode != 0:
            sys.exit("tesseract failed: " + out.stderr)
        return out.stdout


# ---- PDF files ----

def pdf_info(path):
    """pdfinfo's fields as a dict ("Pages", "Page size", ...)."""
    require_tools("pdfinfo")
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    info = {}
    for line in out.splitlines():
        key, sep, value = line.partition(":")
        if sep:
            info[key.strip()] = value.strip()
    return info


def pdf_pages(path):
    return int(pdf_info(path)["Pages"])


def pdf_text(path, layout=True):
    """The text of every page; pages are separated by form feeds."""
    require_tools("pdftotext")
    args = ["pdftotext"] + (["-layout"] if layout else []) + [path, "-"]
    return subprocess.run(args, capture_output=True, text=True, check=True).stdout


def pdf_page_picture(path, page=1, dpi=72):
    """One page rendered as PPM bytes, for non_blank and pixel."""
    require_tools("pdftoppm")
    return subprocess.run(["pdftoppm", "-r", str(dpi), "-f", str(page), "-l", str(page), path],
                          capture_output=True, check=True).stdout


# ---- windows, keys and waiting ----

# A titled window of the display: its title, size and position (pixels).
Window = collections.namedtuple("Window", "title width height x y")


def windows_of_tree(tree):
    """The titled windows in xwininfo's -root -tree output."""
    # A window's line: '0x200008 "title": ("name" "class")  WxH+X+Y  +X+Y'; a window without a title
    # shows (has no name). The title may hold quotes: it ends at the first '": ('.
    found = []
    for line in tree.splitlines():
        first = line.find('"')
        last = line.find('": (', first + 1)
        if not 0 <= first < last:
            continue
        m = re.search(r'\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', line[last:])
        if m:
            found.append(Window(line[first + 1:last], *(int(g) for g in m.groups())))
    return found


def titled_windows(display):
    """Every titled window of the display (xwininfo's tree)."""
    out = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"], capture_output=True,
                         text=True).stdout
    return windows_of_tree(out)


def find_window(display, title, size=None):
    """The display's first window titled `title` (of `size`, (width, height), when given), or None."""
    for w in titled_windows(display):
        if w.title == title and (size is None or (w.width, w.height) == size):
            return w
    return None


def wait_for(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.1)
    return predicate()


def start_shown(argv, display, commands=False):
    """Starts a window program on the display (xcb, Qt's own scale) that prints "shown" once its window is up;
    ends the test when it prints anything else. With `commands` the program's input is a pipe the test
    writes to (program.stdin). Returns the process."""
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.pop("QT_SCALE_FACTOR", None)
    program = subprocess.Popen(argv, env=env, stdin=subprocess.PIPE if commands else None, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    if program.stdout.readline().strip() != "shown":
        stop(program)
        sys.exit("the window of %s did not come up (status %s)" % (os.path.basename(argv[0]), program.poll()))
    return program


def run_shown_window(check, commands=False):
    """The frame of a test of one window program that prints "shown" once its window is up: checks the
    tools and arguments, starts Xvfb and the program (its input a pipe with `commands`), runs
    check(args, display, program), and stops both however the check ends."""
    require_tools(*X_TOOLS, "tesseract", "convert")
    a = window_program_args()
    xvfb = program = None
    try:
        xvfb, display = start_xvfb()
        program = start_shown([a.program], display, commands)
        check(a, display, program)
    finally:
        stop(program, xvfb)


def read_box(program):
    """The window's place as the program prints it, one line "box x y w h": (x, y, w, h)."""
    line = program.stdout.readline().split()
    if len(line) != 5 or line[0] != "box":
        sys.exit("the window did not report its box: %r" % line)
    return tuple(max(0, int(v)) for v in line[1:])


def printed_rects(program, count):
    """The `count` rectangles a window program prints after "shown", one "name x y w h" a line:
    name -> (x, y, w, h)."""
    found = {}
    for _ in range(count):
        name, *numbers = program.stdout.readline().split()
        found[name] = tuple(int(n) for n in numbers)
    return found


def wait_settled(display, program, seconds=20, colour=BACKGROUND):
    """The box of the main window's background once two pictures agree; None when it never shows.
    Ends the test when the program ends first."""
    box, last = None, None
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if program.poll() is not None:
            sys.exit("the program ended with status %d" % program.returncode)
        ppm = screenshot(display)
        if ppm:
            box = background_box(ppm, colour)
            if box is not None and box == last:
                return box
            last = box
        time.sleep(0.3)
    return None


class Keyboard:
    """Key presses and clicks through the X server's test extension, where the pointer rests."""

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


def stop(*procs):
    """SIGTERM, then SIGKILL after 5 s, for each process still running."""
    for proc in procs:
        if proc and proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()


# ---- the launcher's named events and the analyser's ports ----

def runtime_scope(runtime):
    """The port layer's scope of a runtime folder: FNV-1a (64 bits) of its real path, 16 hex digits."""
    value = 14695981039346656037
    for byte in os.fsencode(os.path.realpath(runtime)):
        value = ((value ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % value


class NamedEvent:
    """One of the port layer's named events, opened beside the program: a 4-byte word (0 not set, 1
    set) in the shared memory "/event.<name>-<uid>.<runtime scope>", kept while any opener holds a
    read lock on byte 1 of its lock file in the runtime folder; byte 0 serialises opening and closing."""

    def __init__(self, runtime, name):
        base = "event.%s-%d" % (name, os.geteuid())
        self.lock = os.open(os.path.join(runtime, base + ".lock"), os.O_RDWR | os.O_CREAT, 0o600)
        fcntl.lockf(self.lock, fcntl.LOCK_EX, 1, 0)
        try:
            fcntl.lockf(self.lock, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, 1)
            sole = True
        except OSError:
            sole = False
        segment = "/dev/shm/%s.%s" % (base, runtime_scope(runtime))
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


def free_port_offset():
    """(offset, lock fd, lock file) of a port offset whose moved ports are free, held by the test
    suites' per-offset lock file."""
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
