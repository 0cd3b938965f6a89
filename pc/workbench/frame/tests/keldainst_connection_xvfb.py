#!/usr/bin/env python3
"""KeldaInst's connection on a real X server (Xvfb), in control mode with /Emu. Scenarios (--scenario):
- unreachable: no analyser serves the test's port range; the title shows "Connecting ..." and the
  information window is open (its text, naming the address and port, is InstrumentLink's, tested there).
- second-copy: a first copy connected to AnalyzerEmulator; a second copy for the same instrument is
  refused with the critical box "Another client has already connected! ..." and ends when it is
  closed, while the first keeps its connection and its title.
- emulator-restart: connected to AnalyzerEmulator, which is then stopped: the title shows "Connecting ..."
  and the information window is open; the emulator started again, the workbench connects again (at the
  address it was started with) and its title shows the instrument's state.
The screen is kept as a picture (build/test-artefacts/workbench/).
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import keldainst_xvfb as kx  # noqa: E402

PREFIX = "12345- (Emulation mode): "


def titles_with(display, prefix):
    return [t for t in kx.window_titles(display) if t.startswith(prefix)]


def state_shown(display):
    """The state in the main window's title, or None."""
    titles = titles_with(display, PREFIX)
    return titles[0][len(PREFIX):] if titles else None


def start_emulator(a, folder, offset, log):
    work = os.path.join(folder, "emulator")
    runtime = os.path.join(folder, "emulator-runtime")
    os.makedirs(work, exist_ok=True)
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    return subprocess.Popen([a.emulator, "-stderr", "-ProConfig", os.path.join(folder, "Config", "12345.cfg")],
                            cwd=work, stdout=subprocess.DEVNULL, stderr=log,
                            env=dict(os.environ, XDG_RUNTIME_DIR=runtime, ANALYZER_PORT_OFFSET=str(offset)))



def control_copy(folder, display, offset):
    """KeldaInst in control mode with /Emu on the test's port range."""
    return subprocess.Popen([os.path.join(folder, "KeldaInst"), "/I12345", "/Mcontrol", "/Emu"], cwd=folder,
                            env=kx.program_env(folder, display, offset), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def connected(display, program, port):
    """The program holds a connection to the port and its title shows the instrument's own state."""
    return kx.established_to(port, program.pid) and state_shown(display) not in (None, "Initializing",
                                                                                "Connecting ...")


def serving(log):
    """Whether the emulator writing `log` serves, within 20 s."""
    return kx.wait_for(lambda: "Started reactor task" in read(log), 20)


def read(log):
    with open(log.name) as f:
        return f.read()


def clean_up(folder, lock_fd, lock_name, *procs):
    """The processes stopped, the port range given back, the folder removed."""
    kx.stop(*procs)
    os.close(lock_fd)
    try:
        os.unlink(lock_name)
    except OSError:
        pass
    shutil.rmtree(folder, ignore_errors=True)


def unreachable(a):
    folder = kx.prepare_folder(a, 12345, "--ethernet")
    offset, lock_fd, lock_name = kx.free_port_offset()
    xvfb = program = None
    failures = []
    try:
        xvfb, display = kx.start_xvfb()
        program = control_copy(folder, display, offset)
        if kx.wait_settled(display, program) is None:
            failures.append("the main window never showed")
        kx.wait_for(lambda: "Information Message" in kx.window_titles(display) and
                    state_shown(display) == "Connecting ...", 20)
        picture = kx.keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-unreachable.png")
        titles = kx.window_titles(display)
        print("windows", titles, "picture", picture)
        if state_shown(display) != "Connecting ...":
            failures.append("the title does not show \"Connecting ...\": %r" % titles)
        if "Information Message" not in titles:
            failures.append("no information window")
        if program.poll() is not None:
            failures.append("KeldaInst ended with status %d" % program.returncode)
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)" % picture)
        print("ok")
    finally:
        clean_up(folder, lock_fd, lock_name, program, xvfb)


def second_copy(a):
    folder = kx.prepare_folder(a, 12345, "--ethernet")
    offset, lock_fd, lock_name = kx.free_port_offset()
    xvfb = first = second = analyser = None
    failures = []
    try:
        log = open(os.path.join(folder, "emulator.log"), "w+")
        analyser = start_emulator(a, folder, offset, log)
        if not serving(log):
            sys.exit("AnalyzerEmulator did not serve: " + read(log)[-2000:])
        xvfb, display = kx.start_xvfb()
        first = control_copy(folder, display, offset)
        if kx.wait_settled(display, first) is None:
            sys.exit("the first copy's main window never showed")
        port = 6120 + offset
        if not kx.wait_for(lambda: connected(display, first, port), 20):
            sys.exit("the first copy did not connect: %r" % kx.window_titles(display))

        second = control_copy(folder, display, offset)
        # The second copy's refusal: a box titled by the program over its own main window (each copy
        # has one more window of that title, hidden).
        boxed = kx.wait_for(lambda: second.poll() is not None or
                            kx.window_titles(display).count("KeldaInst") >= 3 and
                            len(titles_with(display, PREFIX)) >= 2, 20)
        time.sleep(0.5)
        picture = kx.keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-second-copy.png")
        print("windows", kx.window_titles(display), "picture", picture)
        if not boxed or second.poll() is not None:
            failures.append("the second copy showed no refusal (status %s)" % second.poll())
        else:
            keys = kx.Keyboard(display)
            keys.press("Return")
            keys.close()
            try:
                second.wait(timeout=15)
            except subprocess.TimeoutExpired:
                failures.append("the second copy did not end after its refusal")
        # The first keeps its connection, its state and no replaced login on the analyser's side.
        time.sleep(3)
        if not kx.established_to(port, first.pid):
            failures.append("the first copy lost its connection")
        if state_shown(display) in (None, "Connecting ..."):
            failures.append("the first copy's title shows %r" % state_shown(display))
        if "replaced handle" in read(log):
            failures.append("the analyser replaced the first copy's login")
        if first.poll() is not None:
            failures.append("the first copy ended with status %d" % first.returncode)
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)\nAnalyzerEmulator's log ends:\n%s" %
                     (picture, read(log)[-2000:]))
        print("ok")
    finally:
        clean_up(folder, lock_fd, lock_name, second, first, xvfb, analyser)


def emulator_restart(a):
    folder = kx.prepare_folder(a, 12345, "--ethernet")
    offset, lock_fd, lock_name = kx.free_port_offset()
    xvfb = program = analyser = None
    failures = []
    try:
        log = open(os.path.join(folder, "emulator.log"), "w+")
        analyser = start_emulator(a, folder, offset, log)
        if not serving(log):
            sys.exit("AnalyzerEmulator did not serve: " + read(log)[-2000:])
        xvfb, display = kx.start_xvfb()
        program = control_copy(folder, display, offset)
        if kx.wait_settled(display, program) is None:
            sys.exit("the main window never showed")
        port = 6120 + offset
        begin = time.monotonic()
        if not kx.wait_for(lambda: connected(display, program, port), 20):
            sys.exit("KeldaInst did not connect: %r" % kx.window_titles(display))
        linked = time.monotonic()
        analyser.terminate()
        analyser.wait(timeout=15)
        lost = kx.wait_for(lambda: state_shown(display) == "Connecting ..." and
                           "Information Message" in kx.window_titles(display), 30)
        at_loss = time.monotonic()
        kx.keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-analyser-lost.png")
        if not lost:
            failures.append("the loss never showed: %r" % kx.window_titles(display))
        analyser = start_emulator(a, folder, offset, log)
        back = kx.wait_for(lambda: connected(display, program, port), 20)
        at_back = time.monotonic()
        picture = kx.keep_picture(display, os.path.join(a.artefacts, "workbench"), "keldainst-analyser-back.png")
        print("connected %.1f s, lost %.1f s after the stop, back %.1f s after the start; windows %r" %
              (linked - begin, at_loss - linked, at_back - at_loss, kx.window_titles(display)))
        if not back:
            failures.append("no reconnection: %r" % kx.window_titles(display))
        if program.poll() is not None:
            failures.append("KeldaInst ended with status %d" % program.returncode)
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)" % picture)
        print("ok")
    finally:
        clean_up(folder, lock_fd, lock_name, program, xvfb, analyser)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--scenario", choices=["unreachable", "second-copy", "emulator-restart"], required=True)
    p.add_argument("--program", required=True)
    p.add_argument("--emucfg", required=True)
    p.add_argument("--emulator")
    p.add_argument("--artefacts", required=True)
    a = p.parse_args()
    if a.scenario == "unreachable":
        unreachable(a)
    elif a.scenario == "second-copy":
        second_copy(a)
    else:
        emulator_restart(a)


if __name__ == "__main__":
    main()
