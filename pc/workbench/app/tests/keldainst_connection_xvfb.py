#!/usr/bin/env python3
"""KeldaInst's connection on a real X server (Xvfb), in control mode with /Emu. Scenarios (--scenario):
- unreachable: no analyser serves the test's port range; the title shows "Connecting ..." and the
  information window is open (its text, naming the address and port, is InstrumentLink's, tested there).
- second-copy: a first copy connected to AnalyzerEmulator; a second copy for the same instrument, in
  another session (a runtime folder of its own), is
  refused with the critical box "Another client has already connected! ..." and ends when it is
  closed, while the first keeps its connection and its title.
- replaced: connected to AnalyzerEmulator, another program logs in as controller from the same address
  (a raw client of the port), and the analyser closes the copy's connection: the copy is refused with
  the critical box "Another client has already connected! ..." (after naming the analyser and the
  address in its information window) and ends when it is closed, without logging in over the other
  program, whose login still holds.
- emulator-restart: connected to AnalyzerEmulator, which is then stopped: the title shows "Connecting ..."
  and the information window is open; the emulator started again, the workbench connects again (at the
  address it was started with) and its title shows the instrument's state.
- dripping: the analyser's port answers every request with a valid header announcing 200 bytes, then
  sends one byte every 2.5 s: the title shows "Connecting ..." and File > Exit, chosen while the next
  attempt's message drips, ends the program within a second.
The screen is kept as a picture (build/test-artefacts/workbench/).
"""
import argparse
import os
import shutil
import socket
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import keldainst_xvfb as kx  # noqa: E402

PREFIX = "12345- (Emulation mode): "


def titles_with(display, prefix):
    return [w.title for w in kx.titled_windows(display) if w.title.startswith(prefix)]


def state_shown(display):
    """The state in the main window's title, or None."""
    titles = titles_with(display, PREFIX)
    return titles[0][len(PREFIX):] if titles else None


class Stand:
    """The test's application folder and port range, optionally AnalyzerEmulator serving them, an X
    server (of `screen`'s size) and a first control-mode copy of KeldaInst (copy()), connected when the
    emulator serves; all of it stopped and removed on leaving."""

    def __init__(self, a, emulator, screen="1024x768x24"):
        self.a, self.emulator, self.screen = a, emulator, screen
        self.folder = kx.prepare_folder(a, 12345, "--ethernet")
        self.offset, self.lock_fd, self.lock_name = kx.free_port_offset()
        self.port = 6120 + self.offset
        self.log = open(os.path.join(self.folder, "emulator.log"), "w+")
        self.procs = []  # everything started, stopped in reverse order
        self.analyser = self.xvfb = self.display = self.first = None

    def __enter__(self):
        try:
            if self.emulator:
                self.start_analyser()
            self.xvfb, self.display = kx.start_xvfb(self.screen)
            self.procs.append(self.xvfb)
            self.first = self.copy()
            if kx.wait_settled(self.display, self.first) is None:
                sys.exit("the main window never showed")
            if self.emulator and not kx.wait_for(self.connected, 20):
                sys.exit("KeldaInst did not connect: %r" % [w.title for w in kx.titled_windows(self.display)])
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *_):
        kx.stop(*reversed(self.procs))
        os.close(self.lock_fd)
        try:
            os.unlink(self.lock_name)
        except OSError:
            pass
        shutil.rmtree(self.folder, ignore_errors=True)

    def start_analyser(self):
        work = os.path.join(self.folder, "emulator")
        runtime = os.path.join(self.folder, "emulator-runtime")
        os.makedirs(work, exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.analyser = subprocess.Popen(
            [self.a.emulator, "-stderr", "-ProConfig", os.path.join(self.folder, "Config", "12345.cfg")], cwd=work,
            stdout=subprocess.DEVNULL, stderr=self.log,
            env=dict(os.environ, XDG_RUNTIME_DIR=runtime, ANALYZER_PORT_OFFSET=str(self.offset)))
        self.procs.append(self.analyser)
        if not kx.wait_for(lambda: "Started reactor task" in self.analyser_log(), 20):
            sys.exit("AnalyzerEmulator did not serve: " + self.analyser_log()[-2000:])

    def analyser_log(self):
        with open(self.log.name) as f:
            return f.read()

    def copy(self, runtime=None):
        """KeldaInst in control mode with /Emu on the test's port range; `runtime`: the session's
        runtime folder, when not the test's."""
        env = kx.program_env(self.folder, self.display, self.offset)
        if runtime:
            os.makedirs(runtime, mode=0o700, exist_ok=True)
            env["XDG_RUNTIME_DIR"] = runtime
        program = subprocess.Popen([os.path.join(self.folder, "KeldaInst"), "/I12345", "/Mcontrol", "/Emu",
                                    kx.handed_over(self.a, env, 12345)], cwd=self.folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(program)
        return program

    def connected(self, program=None):
        """The copy holds a connection to the port and its title shows the instrument's own state."""
        program = program or self.first
        return kx.established_to(self.port, program.pid) and state_shown(self.display) not in (
            None, "Initializing", "Connecting ...")

    def picture(self, name):
        return kx.keep_picture(self.display, os.path.join(self.a.artefacts, "workbench"), name)


def unreachable(a):
    failures = []
    with Stand(a, emulator=False) as s:
        kx.wait_for(lambda: any(w.title == "Information Message" for w in kx.titled_windows(s.display)) and
                    state_shown(s.display) == "Connecting ...", 20)
        picture = s.picture("keldainst-unreachable.png")
        titles = [w.title for w in kx.titled_windows(s.display)]
        print("windows", titles, "picture", picture)
        if state_shown(s.display) != "Connecting ...":
            failures.append("the title does not show \"Connecting ...\": %r" % titles)
        if "Information Message" not in titles:
            failures.append("no information window")
        if s.first.poll() is not None:
            failures.append("KeldaInst ended with status %d" % s.first.returncode)
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)" % picture)
    print("ok")


def second_copy(a):
    failures = []
    with Stand(a, emulator=True) as s:
        # Another session (a runtime folder of its own): the controller lock is the PC's, not the
        # session's.
        second = s.copy(runtime=os.path.join(s.folder, "second-session"))
        # The second copy's refusal: a box titled by the program over its own main window (each copy
        # has one more window of that title, hidden).
        boxed = kx.wait_for(lambda: second.poll() is not None or
                            sum(w.title == "KeldaInst" for w in kx.titled_windows(s.display)) >= 3 and
                            len(titles_with(s.display, PREFIX)) >= 2, 20)
        time.sleep(0.5)
        picture = s.picture("keldainst-second-copy.png")
        print("windows", [w.title for w in kx.titled_windows(s.display)], "picture", picture)
        if not boxed or second.poll() is not None:
            failures.append("the second copy showed no refusal (status %s)" % second.poll())
        else:
            keys = kx.Keyboard(s.display)
            keys.press("Return")
            keys.close()
            try:
                second.wait(timeout=15)
            except subprocess.TimeoutExpired:
                failures.append("the second copy did not end after its refusal")
        # The first keeps its connection, its state and no replaced login on the analyser's side.
        time.sleep(3)
        if not s.connected():
            failures.append("the first copy lost its connection or its state: %r" % state_shown(s.display))
        if "replaced handle" in s.analyser_log():
            failures.append("the analyser replaced the first copy's login")
        if s.first.poll() is not None:
            failures.append("the first copy ended with status %d" % s.first.returncode)
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)\nAnalyzerEmulator's log ends:\n%s" %
                     (picture, s.analyser_log()[-2000:]))
    print("ok")


class RawController:
    """A controlling login on the analyser's port from 127.0.0.1, written from the message layout."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.sequence = self.handle = 0

    def call(self, service, body):
        self.sequence += 1
        message = struct.pack(">IIIII", 0x30F830F8, 0, service, self.sequence, len(body)) + body
        self.sock.sendall(struct.pack(">IIIII", 0x87654321, 1, 0, 0, len(message)) + message)
        head = self.recv(20)
        payload = self.recv(struct.unpack(">IIIII", head)[4])
        return struct.unpack(">I", payload[20:24])[0], payload[20:]

    def recv(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise EOFError("the analyser closed the connection")
            data += chunk
        return data

    def login(self):
        login = bytearray(737)
        login[1:8] = b"control"
        login[81:86] = b"other"
        login[401:407] = b"Mekoru"
        status, body = self.call(1, struct.pack(">II", 0, 0) + bytes(login))
        if status == 0:
            self.handle = struct.unpack(">I", body[4:8])[0]
        return status

    def controller_connected(self):
        status, body = self.call(200, struct.pack(">IIIII", self.handle, 0, 0, 0, 510))
        return status == 0 and struct.unpack(">di", body[4:16])[1] == 1


def replaced(a):
    failures = []
    with Stand(a, emulator=True) as s:
        other = RawController(s.port)
        try:
            status = other.login()
            if status != 0:
                sys.exit("the other program's login was refused with %d" % status)
            boxed = kx.wait_for(lambda: s.first.poll() is not None or
                                sum(w.title == "KeldaInst" for w in kx.titled_windows(s.display)) >= 2, 45)
            time.sleep(0.5)
            picture = s.picture("keldainst-replaced.png")
            print("windows", [w.title for w in kx.titled_windows(s.display)], "picture", picture)
            if not boxed or s.first.poll() is not None:
                failures.append("the replaced copy showed no refusal (status %s)" % s.first.poll())
            else:
                keys = kx.Keyboard(s.display)
                keys.press("Return")
                keys.close()
                try:
                    s.first.wait(timeout=15)
                except subprocess.TimeoutExpired:
                    failures.append("the replaced copy did not end after its refusal")
            try:
                if not other.controller_connected():
                    failures.append("the other program's login no longer holds")
            except (OSError, EOFError) as e:
                failures.append("the other program lost its connection: %s" % e)
            replacements = s.analyser_log().count("replaced handle")
            if replacements != 1:
                failures.append("the analyser replaced a login %d times" % replacements)
        finally:
            other.sock.close()
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)\nAnalyzerEmulator's log ends:\n%s" %
                     (picture, s.analyser_log()[-2000:]))
    print("ok")


def emulator_restart(a):
    failures = []
    with Stand(a, emulator=True) as s:
        linked = time.monotonic()
        s.analyser.terminate()
        s.analyser.wait(timeout=15)
        lost = kx.wait_for(lambda: state_shown(s.display) == "Connecting ..." and
                           any(w.title == "Information Message" for w in kx.titled_windows(s.display)), 30)
        at_loss = time.monotonic()
        s.picture("keldainst-analyser-lost.png")
        if not lost:
            failures.append("the loss never showed: %r" % [w.title for w in kx.titled_windows(s.display)])
        s.start_analyser()
        back = kx.wait_for(s.connected, 20)
        at_back = time.monotonic()
        picture = s.picture("keldainst-analyser-back.png")
        print("lost %.1f s after the stop, back %.1f s after the start; windows %r" %
              (at_loss - linked, at_back - at_loss, [w.title for w in kx.titled_windows(s.display)]))
        if not back:
            failures.append("no reconnection: %r" % [w.title for w in kx.titled_windows(s.display)])
        if s.first.poll() is not None:
            failures.append("KeldaInst ended with status %d" % s.first.returncode)
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)" % picture)
    print("ok")


class DrippingPeer:
    """Serves 127.0.0.1:port: every connection gets, after its first bytes, a valid frame header
    announcing 200 bytes, then one byte every 2.5 s, until stopped."""

    def __init__(self, port):
        self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind(("127.0.0.1", port))
        self.server.listen(8)
        self.stopped = threading.Event()
        self.connections = 0
        self.headers = []  # when each header went out: a message is pending for 3 s from then
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while not self.stopped.is_set():
            try:
                conn, _ = self.server.accept()
            except OSError:
                return
            self.connections += 1
            threading.Thread(target=self.drip, args=(conn,), daemon=True).start()

    def drip(self, conn):
        with conn:
            try:
                conn.settimeout(5)
                conn.recv(4096)
                conn.sendall(struct.pack(">IIIII", 0x87654321, 1, 1, 0, 200))
                self.headers.append(time.monotonic())
                while not self.stopped.wait(2.5):
                    conn.sendall(b"\x01")
            except OSError:
                pass

    def stop(self):
        self.stopped.set()
        self.server.close()


def dripping(a):
    failures = []
    with Stand(a, emulator=False) as s:
        peer = DrippingPeer(s.port)
        try:
            # A read that gave up leaves the title at "Connecting ..." once its 3 s are over.
            kx.wait_for(lambda: peer.connections > 0, 30)
            first = time.monotonic()
            shown = kx.wait_for(lambda: peer.connections > 0 and time.monotonic() > first + 4 and
                                state_shown(s.display) == "Connecting ...", 20)
            picture = s.picture("keldainst-dripping-peer.png")
            print("connections %d, windows %r" % (peer.connections, [w.title for w in kx.titled_windows(s.display)]))
            if not shown:
                failures.append("the title does not show \"Connecting ...\": %r" % state_shown(s.display))
            # The information box of the lost connection goes first, then File > Exit.
            for w in kx.titled_windows(s.display):
                if w.title == "Information Message":
                    keys = kx.Keyboard(s.display)
                    keys.press("Return")
                    keys.close()
            box = kx.wait_settled(s.display, s.first)
            dismissed = time.monotonic()
            again = kx.wait_for(lambda: peer.headers and peer.headers[-1] > dismissed, 30)
            print("next header %.1f s after the box went" % (time.monotonic() - dismissed) if again else "no new header")
            # File > Exit while the next message drips: the menu opens and Exit ends the program
            # within 1 s of the key (the menu's pause of 0.5 s before it), not when the 3 s are over
            # (a sanitizer build is given more, still short of them).
            started = time.monotonic()
            status = kx.file_exit(s.display, s.first, box) if box else None
            took = time.monotonic() - started
            print("exit took %.1f s, status %r" % (took, status))
            if not again:
                failures.append("the workbench never tried the analyser again")
            if status is None:
                failures.append("File > Exit did not end the program while the peer dripped")
            elif took > a.exit_within:
                failures.append("File > Exit took %.1f s while a message dripped" % took)
        finally:
            peer.stop()
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)" % picture)
    print("ok")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--scenario", choices=["unreachable", "second-copy", "replaced", "emulator-restart", "dripping"], required=True)
    p.add_argument("--program", required=True)
    p.add_argument("--exit-within", type=float, default=1.5, help="seconds File > Exit may take (dripping)")
    p.add_argument("--emucfg", required=True)
    p.add_argument("--emulator")
    p.add_argument("--role-token", help="the role_token program, for the starts in control mode")
    p.add_argument("--artefacts", required=True)
    kx.require_tools(*kx.X_TOOLS)
    a = p.parse_args()
    with kx.own_home():
        {"unreachable": unreachable, "second-copy": second_copy, "replaced": replaced, "emulator-restart": emulator_restart,
         "dripping": dripping}[a.scenario](a)


if __name__ == "__main__":
    main()
