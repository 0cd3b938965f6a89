#!/usr/bin/env python3
"""KeldaMain as a whole program on a real X server, with the branding files shipped beside it.
With --first-change: the login window opens with the note on the default passwords (picture
keldamain-login.png, OCR); the administrator's default password and Change open the credentials panel, where a new administrator
password is typed into its masked box (picture keldamain-credentials.png: OCR must not read it); its
save alone is refused by a message naming the logins whose built-in passwords would still open
(keldamain-builtin-left.png); with service and read-only passwords typed, research and master
switched off, the save goes through and the user's settings then hold the Argon2id hashes, never the
text; the login with it opens the main window. Otherwise the built-in administrator's password goes
on to the splash, which is caught while it shows (the program is paused
once it is painted, for the picture, kept as build/test-artefacts/launcher/keldamain-splash.png) and OCR must read the
branded name and "Version 4.3 build 15" on it; then the main window shows the two control tiles of
the application folder's InstControl.dat, one "Busy" while its workbench's started event is set, the
other "Off", over the grid of both configuration files (keldamain-main-window.png); Ctrl+N opens
"Configure Instrument" for a new instrument (keldamain-configure.png); and a second KeldaMain ends at
once with no window. With --unreadable-store: a launcher whose user settings file is a folder
refuses "rusk" with a message naming the file and why (keldamain-unreadable.png)."""
import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, Keyboard, NamedEvent, keep_picture, non_blank, ocr, require_tools,  # noqa: E402
                      screenshot, start_xvfb, stop, wait_for)
from xvfb_kit import find_window as find  # noqa: E402
from xvfb_kit import titled_windows as windows  # noqa: E402

SPLASH_SIZE = (691, 330)


def prepare(folder, writer):
    """The machine settings (Path = the application folder), the configuration files of 1001 and
    1002, and an InstControl.dat with them on tiles 1 and 2."""
    app = os.path.join(folder, "app")
    os.makedirs(app)
    settings = os.path.join(folder, "root", "etc", "lumbrel")
    os.makedirs(settings)
    with open(os.path.join(settings, "settings.ini"), "w") as f:
        f.write("[SOFTWARE\\Halvex, Inc.\\Lumbrel]\nPath=%s/\n" % app)
    for serial, title in (("1001", "North line"), ("1002", "South line")):
        subprocess.run([writer, app, serial, title], check=True)
    header = struct.pack("<IId", 0x7FFF0002, 1, 46000.0) + b" " * 256
    with open(os.path.join(app, "InstControl.dat"), "wb") as f:
        f.write(header + struct.pack("<4i", 1001, 1002, -1, -1))


def type_text(keys, text):
    for ch in text:
        keys.press(ch)


def login_check(display, artefacts, keys, folder, failures):
    """The login with its note; Change as the administrator; a new masked password saved; the login
    with it."""
    time.sleep(0.5)
    _, w, h, x, y = find(display, "Lumbrel Login")
    picture = keep_picture(display, artefacts, "keldamain-login.png")
    print("picture", picture)
    text = ocr(picture, box=(x, y, x + w - 1, y + h - 1))
    for wanted in ("User Name", "Default passwords are in use", "Change"):
        if wanted not in text:
            failures.append("OCR did not read %r on the login: %r" % (wanted, text))
    # The password box has the focus; Tab reaches Ferrimont, OK, Cancel, Change.
    type_text(keys, "rusk")
    for _ in range(4):
        keys.press("Tab")
    keys.press("space")
    time.sleep(0.5)
    # The administrator's user box has the focus; its password box is next.
    keys.press("Tab")
    type_text(keys, "kestrel9")
    time.sleep(0.3)
    picture = keep_picture(display, artefacts, "keldamain-credentials.png")
    print("picture", picture)
    _, w, h, x, y = find(display, "Lumbrel Login")
    text = ocr(picture, box=(x, y, x + w - 1, y + h - 1))
    for wanted in ("admin:", "research:", "master:", "no passwords"):
        if wanted not in text.lower():
            failures.append("OCR did not read %r on the credentials panel: %r" % (wanted, text))
    # The password column's first rows alone, where the typed text would show.
    column = ocr(picture, box=(x + w // 2 + 20, y, x + w - 1, y + h // 4))
    if "kestrel" in column.lower() or "kestrel" in text.lower():
        failures.append("the new password shows in clear: %r" % column)
    # Service, read-only and research users and passwords, master, its switch, No Passwords: then OK.
    for _ in range(10):
        keys.press("Tab")
    keys.press("space")
    # The other built-in passwords still open their roles: the save is refused, by name, and nothing
    # is stored.
    if not wait_for(lambda: find(display, "Lumbrel") is not None, 10):
        failures.append("no message on a first Change that leaves built-in passwords; windows: %r"
                        % windows(display))
        return
    time.sleep(0.5)
    _, w, h, x, y = find(display, "Lumbrel")
    picture = keep_picture(display, artefacts, "keldamain-builtin-left.png")
    print("picture", picture)
    text = " ".join(ocr(picture, box=(x, y, x + w - 1, y + h - 1)).split())
    for wanted in ("still open these logins", "service, read-only, research, master"):
        if wanted not in text:
            failures.append("OCR did not read %r on the refusal: %r" % (wanted, text))
    keys.press("Return")
    if not wait_for(lambda: find(display, "Lumbrel") is None, 10):
        failures.append("the refusal did not close")
    store_path = os.path.join(folder, "config", "lumbrel", "settings.ini")
    if os.path.exists(store_path) and "_passw_hash" in open(store_path).read():
        failures.append("a refused save stored a password")
    # Back from OK to the service password; new ones for service and read-only, the research login
    # switched off by an empty name, the master password off: then OK again.
    for _ in range(8):
        keys.press("Shift_L", "Tab")
    type_text(keys, "svc2")
    keys.press("Tab")
    keys.press("Tab")
    type_text(keys, "view3")
    keys.press("Tab")
    keys.press("Control_L", "a")
    keys.press("BackSpace")
    for _ in range(3):
        keys.press("Tab")
    keys.press("space")
    keys.press("Tab")
    keys.press("Tab")
    keys.press("space")
    # The hash takes a few tenths of a second (more on a busy machine) before the store is written.
    store = ""
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        with open(os.path.join(folder, "config", "lumbrel", "settings.ini")) as f:
            store = f.read()
        if "No_Passw=" in store:  # the last value a save writes
            break
        time.sleep(0.2)
    if "kestrel9" in store or "admin_passw_hash=$argon2id$" not in store:
        failures.append("the user's settings after the save: %r" % store)
    for wanted in ("service_passw_hash=$argon2id$", "view_passw_hash=$argon2id$", "research_user=\n",
                   "master_passw_hash=\n"):
        if wanted not in store:
            failures.append("%r not in the user's settings after the save: %r" % (wanted, store))
    if find(display, "Lumbrel") is not None:
        failures.append("a message after the second save: %r" % windows(display))
    type_text(keys, "kestrel9")
    keys.press("Return")


MAIN_TITLE = "Lumbrel (Admin)"


def main_window_check(display, artefacts, folder, main_window, failures):
    """Tile 1001 Busy while its started event is set (as a running workbench sets it every second),
    tile 1002 Off, and the grid with both."""
    started = NamedEvent(folder, "1001_started")
    try:
        text = ""
        shot = None
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            struct.pack_into("<I", started.memory, 0, 1)
            time.sleep(0.7)
            shot = keep_picture(display, artefacts, "keldamain-main-window.png")
            _, w, h, x, y = main_window
            text = ocr(shot, box=(x, y, x + w - 1, y + h - 1))
            if "Busy" in text and "Off" in text:
                break
        print("picture", shot)
        for wanted in ("1001", "1002", "North line", "South line", "Busy", "Off", "Configured Instruments",
                       "Connection"):
            if wanted not in text:
                failures.append("OCR did not read %r on the main window: %r" % (wanted, text))
    finally:
        started.close()


def configure_check(display, artefacts, keys, main_window, failures):
    """File - New Instrument (Ctrl+N): the dialog for a new instrument; Esc leaves it."""
    _, w, h, x, y = main_window
    keys.click(x + w - 100, y + h // 2)  # no window manager: a click gives the window the focus
    keys.press("Control_L", "n")
    if not wait_for(lambda: find(display, "Configure Instrument") is not None, 10):
        failures.append("Ctrl+N opened no \"Configure Instrument\"; windows: %r" % windows(display))
        return
    time.sleep(0.5)
    _, w, h, x, y = find(display, "Configure Instrument")
    picture = keep_picture(display, artefacts, "keldamain-configure.png")
    print("picture", picture)
    text = ocr(picture, box=(x, y, x + w - 1, y + h - 1))
    # OCR reads the first x of the serial as a capital at times.
    for wanted in ("serial number", "xxxxxxx", "title", "cancel"):
        if wanted not in text.lower():
            failures.append("OCR did not read %r on Configure Instrument: %r" % (wanted, text))
    keys.press("Escape")
    if not wait_for(lambda: find(display, "Configure Instrument") is None, 10):
        failures.append("Esc did not close Configure Instrument")


def unreadable_check(program_path, display, artefacts, folder, failures):
    """A launcher whose user settings file is a folder: "rusk" is refused with a message that names
    the file and why, and Escape ends it."""
    config = os.path.join(folder, "config-unreadable")
    os.makedirs(os.path.join(config, "lumbrel", "settings.ini"))
    run = os.path.join(folder, "run-unreadable")
    os.makedirs(run)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=run,
               ANALYZER_ROOT=os.path.join(folder, "root"), XDG_CONFIG_HOME=config)
    env.pop("QT_SCALE_FACTOR", None)
    program = subprocess.Popen([program_path], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    keys = Keyboard(display)
    try:
        if not wait_for(lambda: find(display, "Lumbrel Login") is not None, 20):
            failures.append("no login with an unreadable store; windows: %r" % windows(display))
            return
        time.sleep(0.5)
        type_text(keys, "rusk")
        keys.press("Return")
        if not wait_for(lambda: find(display, "Login Lumbrel") is not None, 10):
            failures.append("no message for the unreadable store; windows: %r" % windows(display))
            return
        time.sleep(0.5)
        _, w, h, x, y = find(display, "Login Lumbrel")
        picture = keep_picture(display, artefacts, "keldamain-unreadable.png")
        print("picture", picture)
        text = " ".join(ocr(picture, box=(x, y, x + w - 1, y + h - 1)).split())
        for wanted in ("No login is possible", "settings.ini", "Is a directory"):
            if wanted not in text:
                failures.append("OCR did not read %r on the unreadable store's message: %r" % (wanted, text))
        keys.press("Return")
        wait_for(lambda: find(display, "Login Lumbrel") is None, 10)
        if find(display, "Lumbrel (Admin)") is not None:
            failures.append("the built-in password opened the station")
        keys.press("Escape")
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            failures.append("the login did not end on Escape")
        if program.poll() is not None and "every login is refused" not in program.stderr.read():
            failures.append("the log does not say that every login is refused")
    finally:
        keys.close()
        stop(program)


def main():
    require_tools(*X_TOOLS, "tesseract", "convert")
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--artefacts", required=True)
    p.add_argument("--config-writer", required=True)
    p.add_argument("--first-change", action="store_true",
                   help="only the login's first Change and a login with the new password")
    p.add_argument("--unreadable-store", action="store_true",
                   help="only the launcher whose user settings file cannot be read")
    a = p.parse_args()
    artefacts = os.path.join(a.artefacts, "launcher")
    if a.unreadable_store:
        folder = tempfile.mkdtemp(prefix="keldamain-xvfb-")
        xvfb = None
        failures = []
        try:
            prepare(folder, a.config_writer)
            xvfb, display = start_xvfb()
            unreadable_check(a.program, display, artefacts, folder, failures)
        finally:
            stop(xvfb)
            shutil.rmtree(folder, ignore_errors=True)
        if failures:
            sys.exit("; ".join(failures))
        print("ok")
        return

    folder = tempfile.mkdtemp(prefix="keldamain-xvfb-")
    xvfb = program = None
    failures = []
    try:
        prepare(folder, a.config_writer)
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=folder,
                   ANALYZER_ROOT=os.path.join(folder, "root"), XDG_CONFIG_HOME=os.path.join(folder, "config"))
        env.pop("QT_SCALE_FACTOR", None)
        program = subprocess.Popen([a.program], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        if not wait_for(lambda: find(display, "Lumbrel Login") is not None, 20):
            sys.exit("no login box titled \"Lumbrel Login\"; windows: %r" % windows(display))
        keys = Keyboard(display)
        if a.first_change:
            login_check(display, artefacts, keys, folder, failures)
            if not wait_for(lambda: find(display, MAIN_TITLE) is not None, 20):
                failures.append("the new password opened no main window; windows: %r" % windows(display))
            if failures:
                sys.exit("; ".join(failures))
            print("ok")
            return
        # The administrator's built-in password, as a first start has it.
        time.sleep(0.5)
        type_text(keys, "rusk")
        keys.press("Return")

        # The splash shows for a second: found, given a moment to paint, and held for the picture.
        splash = None
        deadline = time.monotonic() + 20
        while splash is None and time.monotonic() < deadline and program.poll() is None:
            splash = find(display, "Lumbrel", SPLASH_SIZE)
            if splash is None:
                time.sleep(0.03)
        if splash is None:
            sys.exit("no splash of %dx%d; windows: %r" % (SPLASH_SIZE + (windows(display),)))
        # Paused, the program cannot tick its timer away; it runs on in short steps until painted.
        _, w, h, x, y = splash
        picture = None
        for _ in range(40):
            program.send_signal(signal.SIGSTOP)
            try:
                shot = screenshot(display)
                if shot and non_blank(shot, box=(x, y, x + w - 1, y + h - 1), background=(0, 0, 0)) > 0.9:
                    picture = keep_picture(display, artefacts, "keldamain-splash.png")
                    break
            finally:
                program.send_signal(signal.SIGCONT)
            time.sleep(0.02)
        if picture is None:
            sys.exit("the splash was never seen painted")
        print("picture", picture)
        if (abs(x + w // 2 - 512) > 2 or abs(y + h // 2 - 384) > 2):
            failures.append("the splash is not centred: %r" % (splash,))
        text = ocr(picture, box=(x, y, x + w - 1, y + h - 1))
        for wanted in ("Lumbrel", "Quorvane", "Version 4.3 build 15"):
            if wanted not in text:
                failures.append("OCR did not read %r on the splash: %r" % (wanted, text))

        # Then the main window with the tiles from the control file; 1001's workbench announces itself.
        main_window = None
        if wait_for(lambda: find(display, MAIN_TITLE) is not None, 20):
            main_window = find(display, MAIN_TITLE)
        if main_window is None:
            failures.append("no main window; windows: %r" % windows(display))
        elif find(display, "Lumbrel", SPLASH_SIZE) is not None:
            failures.append("the splash stayed after the main window opened")
        else:
            main_window_check(display, artefacts, folder, main_window, failures)
            configure_check(display, artefacts, keys, main_window, failures)

        # A second launcher ends at once, silently, and opens nothing.
        before = len(windows(display))
        second = subprocess.run([a.program], cwd=folder, env=env, capture_output=True, text=True, timeout=20)
        if second.returncode != 0 or second.stderr.strip():
            failures.append("the second launcher: status %d, %r" % (second.returncode, second.stderr))
        if find(display, "Lumbrel Login") is not None or len(windows(display)) != before:
            failures.append("the second launcher opened a window")
        if program.poll() is not None:
            failures.append("the first launcher ended with status %d" % program.returncode)
        if failures:
            sys.exit("; ".join(failures))
        print("ok")
    finally:
        stop(program, xvfb)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
