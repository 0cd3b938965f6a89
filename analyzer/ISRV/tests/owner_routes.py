#!/usr/bin/env python3
"""The owners' routes through AnalyzerCore's 6120 server: each row writes, reads or commands and checks
the status and, where the owner gives it back, what the number answers afterwards. The clock lists are
set through the host-actions seam, which only logs in this build: the caller counts the log lines.

    owner_routes.py PORT ISRV_CLIENT_DIR [SCENARIO]

SCENARIO: "owners" (the default), "persist" and "persisted" (command 15 commits what the owners
hold and command 13 saves the settings, read back after a restart), "selector" (a configured stream selector moved through 39),
"ports" and "devices" (the serial devices' ports saved, then the simulated devices behind them after a restart),
"instrument" (the instrument's method, status, data sheets and commands, the detector's settings; channel 1
fitted), "channelboard" (a run time written to channel 3, a simulated channel board), "automation" (the
automation tables, schedules and status with a configured stream selector, service commands, the exports' state),
"lcd" (the LCD's parameter catalogue read at each row's address; a fifth argument names the folder of parameter_dictionary.py),
"tasksoff" (the emulator: stream selector, LCD and field case not started, their numbers answer), "appio" (the
application's timed relay and analog output on simulated extension boards), "integrator" (the integrator's
method rows, tables and points, with their refusals), "hardware" (the hardware's
signals, readings and limits on a digital and an analog board), "sheets" (the simulator's data
sheets through their numbers, writes in service mode only, the configuration read-outs), "modbus" (every number a Modbus
register row carries, read, written and run as the Modbus server's reader-plus connection; a fifth argument as for "lcd"), "appresults" (the application's results
before any analysis, their refusals, and its switch for estimates in calibration runs), "zones" (the temperature
zones' control constants of the sample line and channel 1's column and injector, with their refusals), "analyse"
(2301 then an analysis, seen through the sample's numbers), "errorflags" (152 and 154 follow an error raised on
the simulated IO controller), "boardsettings" (the lock bands and the detector's smoothing, beside a channel
board)."""
import os
import socket
import struct
import sys
import time

sys.path.insert(0, sys.argv[2])
import isrv_client as ic  # noqa: E402

ic.PORT = int(sys.argv[1])


def connect():
    for _ in range(100):  # the program may still be starting
        try:
            return ic.Client()
        except OSError:
            time.sleep(0.1)
    raise ic.Failure("no connection")


c = None


def read(number, channel=0, step=0):
    status, real, integer = c.read_param(number, 0, channel, step)
    return status, real, integer


def write(number, value, channel=0, step=0, real=False):
    body = struct.pack(">IIIII", c.handle, 0, channel, step, number)
    body += struct.pack(">d", float(value) if real else 0.0) + struct.pack(">i", 0 if real else int(value))
    return c.call(205, body)[1]


def command(number, channel=0):
    return c.call(300, struct.pack(">III", c.handle, channel, number))[1]


def write_list(items):
    """items: (number, intvalue); the list's status and each item's."""
    body = struct.pack(">II", c.handle, len(items))
    for number, value in items:
        body += struct.pack(">IIII", 0, 0, 0, number) + struct.pack(">d", 0.0) + struct.pack(">i", value)
    service, status, reply, _ = c.call(500, body)
    return status, [struct.unpack(">I", reply[8 + 4 * i:12 + 4 * i])[0] for i in range(len(items))]


def clock_list(year, month, day, hour, minute, second):
    return write_list([(517, year), (516, month), (515, day), (520, hour), (519, minute), (518, second)])


def expect_read(number, want, channel=0, step=0):
    status, real, integer = read(number, channel, step)
    ic.check(status == 0, "read %d: status %d" % (number, status))
    got = real if isinstance(want, float) else integer
    ic.check(got == want, "read %d (%d,%d): %r, expected %r" % (number, channel, step, got, want))


def expect_near(number, want, tolerance, channel=0):
    status, real, _ = read(number, channel)
    ic.check(status == 0, "read %d: status %d" % (number, status))
    ic.check(abs(real - want) <= tolerance, "read %d (%d): %r, expected %r" % (number, channel, real, want))


def text_items(number, text):
    """A text setting as the PC sends it: clear at step 0, one character per step from 1, then 0."""
    items = [write(number, 0, step=0)]
    items += [write(number, ord(ch), step=i + 1) for i, ch in enumerate(text)]
    items.append(write(number, 0, step=len(text) + 1))
    return items


def read_text(number):
    out = ""
    for step in range(1, 64):
        status, _, integer = read(number, step=step)
        ic.check(status == 0, "read %d step %d: status %d" % (number, step, status))
        if integer == 0:
            break
        out += chr(integer)
    return out


def expect_text(number, want):
    got = read_text(number)
    ic.check(got == want, "text %d: %r, expected %r" % (number, got, want))


def run(rows):
    for what, action, want, after in rows:
        got = action()
        ic.check(got == want, "%s: status %r, expected %r" % (what, got, want))
        if after is not None:
            after()
        print("ok %s" % what)


def eventually(check, seconds=10.0):
    end = time.time() + seconds
    while True:
        try:
            check()
            return
        except ic.Failure:
            if time.time() > end:
                raise
            time.sleep(0.1)


# The display's settings and one display row, held by the local interface and committed by command 15.
LCD_SETTINGS = [("contrast", 11004, 33, 0), ("back light", 11005, 7, 0), ("refresh time", 11006, 12, 0),
                ("rows in use", 11007, 3, 0), ("row 2's parameter", 11008, 132, 2), ("row 2's channel", 11009, 1, 2),
                ("row 2's peak", 11010, 5, 2), ("row 2's value type", 11012, 1, 2), ("row 2's line", 11013, 2, 2)]
# Settings saved by command 13 (number, value, step): export sequence numbers, FTP port, USB switches,
# the serial devices' ports (no device behind them in this root).
SAVED_SETTINGS = [(9008, 250, 0), (9009, 2121, 0), (9103, 1, 0), (9103, 1, 3), (9106, 0, 0), (10001, 4, 0),
                  (10101, 5, 0)]


def persist():
    """Values held by their owners, committed by command 15; one written after it is not."""
    run([
        ("ISO reference pressure", lambda: write(2103, 101.325, real=True), 0, lambda: expect_read(2103, 101.325)),
        ("by-difference component's channel", lambda: write(2063, 2), 0, lambda: expect_read(2063, 2)),
    ] + [("LCD %s" % what, lambda n=n, v=v, st=st: write(n, v, step=st), 0, lambda n=n, v=v, st=st: expect_read(n, v, step=st))
         for what, n, v, st in LCD_SETTINGS] + [
        ("write the persistent data now", lambda: command(15), 0, None),
        ("ISO base temperature after the commit", lambda: write(2106, 15.5, real=True), 0,
         lambda: expect_read(2106, 15.5)),
        ("FTP server", lambda: text_items(9004, "gc-ftp"), [0] * 8, None),
        ("FTP exports chromatograms", lambda: write(9003, 1, step=1), 0, None),
    ] + [("setting %d" % n, lambda n=n, v=v, st=st: write(n, v, step=st), 0, None) for n, v, st in SAVED_SETTINGS] + [
        ("save the settings file", lambda: command(13), 0, None),
        ("USB folder after the save", lambda: text_items(9105, "late"), [0] * 6, None),
    ])


def persisted():
    run([
        ("committed pressure after a restart", lambda: read(2103)[0], 0, lambda: expect_read(2103, 101.325)),
        ("committed channel after a restart", lambda: read(2063)[0], 0, lambda: expect_read(2063, 2)),
        ("uncommitted temperature lost", lambda: read(2106)[0], 0,
         lambda: ic.check(read(2106)[1] != 15.5, "2106 kept without a commit")),
        ("saved FTP server", lambda: read(9004, step=1)[0], 0, lambda: expect_text(9004, "gc-ftp")),
        ("saved FTP switch", lambda: read(9003, step=1)[0], 0, lambda: expect_read(9003, 1, step=1)),
        ("unsaved USB folder lost", lambda: read(9105, step=1)[0], 0, lambda: expect_text(9105, "")),
    ] + [("committed LCD %s" % what, lambda n=n, st=st: read(n, step=st)[0], 0, lambda n=n, v=v, st=st: expect_read(n, v, step=st))
         for what, n, v, st in LCD_SETTINGS]
      + [("saved setting %d" % n, lambda n=n, st=st: read(n, step=st)[0], 0, lambda n=n, v=v, st=st: expect_read(n, v, step=st))
         for n, v, st in SAVED_SETTINGS])


def selector():
    """A relay selector of four streams: 39 moves it at once, 58 follows; other positions refused."""
    run([
        ("select stream 3", lambda: write(39, 3), 0, lambda: eventually(lambda: expect_read(58, 3))),
        ("the selection reads back", lambda: read(39)[0], 0, lambda: expect_read(39, 3)),
        ("select stream 1", lambda: write(39, 1), 0, lambda: eventually(lambda: expect_read(58, 1))),
        ("stream 5 of a four-stream selector", lambda: write(39, 5), 18, lambda: expect_read(58, 1)),
        ("stream 0", lambda: write(39, 0), 19, lambda: expect_read(58, 1)),
    ])


def ioc_control(line):
    """One line to the simulated IO controller's control socket; its answer."""
    path = os.path.join(os.environ["ANALYZER_ROOT"], "var/halvex/iocsim.sock")
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.settimeout(5)
        s.connect(path)
        s.sendall(line.encode() + b"\n")
        answer = b""
        while not answer.endswith(b"\n"):
            chunk = s.recv(256)
            if not chunk:
                break
            answer += chunk
    return answer.decode().strip()


def bus_word(address):
    """The simulated IO controller's register at an extension-bus address."""
    return int(ioc_control("bus %d" % address))


def expect_bus(address, want, mask=0xFFFF):
    got = bus_word(address)
    ic.check(got & mask == want, "bus %d: %#x, expected %#x under %#x" % (address, got, want, mask))


def appio():
    """The application's I/O on extension boards (a digital board in slot 0 whose outputs 1-4 are the
    stream selector's, an analog board in slot 1): a timed relay started by a stream selection closes
    output 6 and command 31 opens it again; command 33 puts an analog output's start-up signal on the
    analog board's first register."""
    relay6 = 1 << 5
    stream3 = 1 << 2
    run([
        ("timed relay 1 on a stream selection", lambda: write(2005, 2, step=1), 0, lambda: expect_read(2005, 2, step=1)),
        ("timed relay 1 at once", lambda: write(2006, 0, step=1), 0, None),
        ("timed relay 1 closes", lambda: write(2007, 1, step=1), 0, None),
        ("timed relay 1 on output 6", lambda: write(2008, 6, step=1), 0, lambda: expect_read(2008, 6, step=1)),
        ("output 6 open before", lambda: 0, 0, lambda: expect_bus(32, 0, relay6)),
        ("select stream 3", lambda: write(39, 3), 0, lambda: eventually(lambda: expect_read(58, 3))),
        ("stream 3 and the timed relay on the board", lambda: 0, 0,
         lambda: eventually(lambda: expect_bus(32, relay6 | stream3, 0xFF))),
        ("preset the timed relays", lambda: command(31), 0, lambda: eventually(lambda: expect_bus(32, stream3, 0xFF))),
        ("analog outputs on", lambda: write(2009, 1), 0, None),
        ("one analog output", lambda: write(2010, 1), 0, None),
        ("analog output 1 on signal 1", lambda: write(2017, 1, channel=1), 0, None),
        ("analog output 1 starts at 40 %", lambda: write(2061, 40.0, channel=1, real=True), 0, None),
        ("preset the analog outputs", lambda: command(33), 0,
         lambda: eventually(lambda: expect_bus(65, int(40.0 * 65535 / 100)))),
        ("the output's signal", lambda: read(2215, channel=1)[0], 0, lambda: expect_read(2215, 40.0, channel=1)),
    ])


def hardware():
    """The hardware's numbers on a digital board in slot 0 (bus 32, outputs 1-8, inputs 1-8) and an analog
    board in slot 1 (bus 65, outputs 1-8), no stream selector: the scan's totals and addresses, outputs
    set through the queues and read back from the boards, board inputs read once per session (command
    30 starts one), the mainboard's readings and limits, the selector's kind and size, the status flags."""
    out3 = 1 << 2
    rows = [
        # The scan: two boards, their signals, then the mainboard's two relays and three inputs.
        ("boards found", lambda: read(42)[0], 0, lambda: expect_read(42, 2)),
        ("outputs found", lambda: read(45)[0], 0, lambda: expect_read(45, 8 + 2)),
        ("inputs found", lambda: read(85)[0], 0, lambda: expect_read(85, 8 + 3)),
        ("analog outputs found", lambda: read(48)[0], 0, lambda: expect_read(48, 8)),
        ("board 1 digital at 32", lambda: read(43, 1)[0], 0, lambda: (expect_read(43, 3, 1), expect_read(44, 32, 1))),
        ("board 2 analog at 65", lambda: read(43, 2)[0], 0, lambda: (expect_read(43, 2, 2), expect_read(44, 65, 2))),
        ("no board 3", lambda: read(43, 3)[0], 0, lambda: (expect_read(43, 0, 3), expect_read(44, -1, 3))),
        ("output 3 on the board", lambda: read(46, 3)[0], 0, lambda: (expect_read(46, 32, 3), expect_read(47, 3, 3))),
        ("output 10 is mainboard relay 2", lambda: read(46, 10)[0], 0,
         lambda: (expect_read(46, -1, 10), expect_read(47, 2, 10))),
        ("no output 11", lambda: read(47, 11)[0], 0, lambda: (expect_read(47, -1, 11), expect_read(52, -1, 11))),
        ("analog output 2's register", lambda: read(49, 2)[0], 0, lambda: (expect_read(49, 73, 2), expect_read(50, 73, 2))),
        # Outputs through the queues, seen on the board and read back through the owner.
        ("output 3 on", lambda: write(41, 1, channel=3), 0,
         lambda: eventually(lambda: (expect_bus(32, out3 * 257), expect_read(52, 1, 3)))),
        ("output 3 off", lambda: write(41, 0, channel=3), 0,
         lambda: eventually(lambda: (expect_bus(32, 0), expect_read(52, 0, 3)))),
        ("no output 11 to set", lambda: write(41, 1, channel=11), 1, None),
        ("output 66 outside the outputs' range", lambda: write(41, 1, channel=66), 8, None),
        ("analog output 1 at 50 %", lambda: write(40, 50.0, channel=1, real=True), 0,
         lambda: eventually(lambda: (expect_bus(65, 32767), expect_near(51, 49.9992, 0.0001, 1)))),
        ("analog output 1 above 100 % is limited", lambda: write(40, 150.0, channel=1, real=True), 0,
         lambda: eventually(lambda: expect_bus(65, 65535))),
        ("no analog output 9", lambda: write(40, 10.0, channel=9, real=True), 1, lambda: expect_read(51, -1.0, 9)),
        ("the board's word through the bus row", lambda: read(99, 65)[0], 0, lambda: expect_read(99, 0xFF, 65)),
        # Board inputs: input 3 goes active (its level bit clear) and latches a negative edge.
        ("input 3 goes active", lambda: ioc_control("inputs 0 %d" % (0xFF & ~out3)), "ok", None),
        ("a new reading session", lambda: command(30), 0,
         lambda: (expect_read(53, 1, 3), expect_read(53, 0, 1), expect_read(55, 1, 3), expect_read(54, 0, 3))),
        ("input 3 goes inactive", lambda: ioc_control("inputs 0 255"), "ok", None),
        ("the next session reads the board again", lambda: command(30), 0,
         lambda: (expect_read(53, 0, 3), expect_read(55, 0, 3), expect_read(54, 1, 3))),
        ("no input 12", lambda: read(53, 12)[0], 0, lambda: expect_read(53, -1, 12)),
        # Mainboard input 2 is the external input 1, active low.
        ("mainboard input 2", lambda: read(53, 10)[0], 0,
         lambda: expect_read(53, 1 - read(83)[2], 10)),
        # The safety controller's limits as the start-up set them.
        ("temperature alarm limits", lambda: read(78)[0], 0, lambda: (expect_read(78, 70), expect_read(79, 65))),
        ("upper temperature limit", lambda: write(78, 75), 0, lambda: expect_read(78, 75)),
        ("upper temperature limit above 100", lambda: write(78, 101), 18, lambda: expect_read(78, 75)),
        ("pressure alarm limits", lambda: read(86)[0], 0, lambda: (expect_read(86, 110.0), expect_read(87, 108.0))),
        ("lower pressure limit", lambda: write(87, 105.5, real=True), 0, lambda: expect_read(87, 105.5)),
        # The stream selector's kind: none here; a kind that is none of the three is refused.
        ("no stream selector", lambda: read(38)[0], 0, lambda: (expect_read(38, 0), expect_read(57, 0))),
        ("relay selector", lambda: write(38, 1), 0, lambda: expect_read(38, 1)),
        ("back to none", lambda: write(38, 0), 0, lambda: expect_read(38, 0)),
        # Its size is the hardware's, kept for run control's next start (no selector runs now).
        ("four streams", lambda: write(524, 4), 0, lambda: (expect_read(524, 4), expect_read(525, 0))),
        ("seventeen streams", lambda: write(524, 17), 18, lambda: expect_read(524, 4)),
        ("a run-control machine beyond the five", lambda: read(92, step=5)[0], 15, None),
    ]
    for number in list(range(114, 125)) + [81, 82, 84, 88, 125, 126, 127, 128, 130, 133]:
        rows.append(("reading %d" % number, lambda n=number: read(n)[0], 0, None))
    for item in range(5):
        rows.append(("run-control machine %d" % item, lambda i=item: read(92, step=i)[0], 0, None))
    # The status flags follow the state they stand for.
    state = lambda: read(102)[2]
    rows.append(("instrument state flags", lambda: 0, 0, lambda: (
        expect_read(155, 1 if state() == 2 else 0), expect_read(158, 1 if state() == 1 else 0))))
    rows.append(("run-mode flags", lambda: 0, 0, lambda: (
        expect_read(159, 1 if read(138)[2] == 2 else 0), expect_read(160, 1 if read(138)[2] == 6 else 0))))
    run(rows)


def ports():
    """The serial devices' ports, saved for the next start: the selector on COM3, the field case on COM4."""
    run([
        ("stream selector on COM3", lambda: write(10001, 3), 0, lambda: expect_read(10001, 3)),
        ("field case on COM4", lambda: write(10101, 4), 0, lambda: expect_read(10101, 4)),
        ("save the settings file", lambda: command(13), 0, None),
    ])


def devices():
    """The simulated selector (four positions; it overshoots the first move by one) and field case
    behind the saved ports; the caller checks what the devices received."""
    def moved(asked, reported):
        return lambda: eventually(lambda: (expect_read(10004, reported), expect_read(58, reported),
                                           expect_read(10003, asked), expect_read(10002, 4)))
    run([
        ("selector port from the settings file", lambda: read(10001)[0], 0, lambda: expect_read(10001, 3)),
        ("field case port from the settings file", lambda: read(10101)[0], 0, lambda: expect_read(10101, 4)),
        ("nothing asked of the selector yet", lambda: read(10003)[0], 0, lambda: expect_read(10004, 0)),
        ("stream 3, the selector reports 4", lambda: write(39, 3), 0, moved(3, 4)),
        ("stream 2", lambda: write(39, 2), 0, moved(2, 2)),
        ("charge battery 2", lambda: command(42, channel=2), 0, None),
        ("battery 3: the instrument has two", lambda: command(42, channel=3), 8, None),
        ("field-case firmware update", lambda: command(41), 0, None),
    ])


def instrument():
    """The instrument and its channel 1 as the instrument keeps them; data sheets only in service mode."""
    run([
        # Method and setup of the instrument, in its own units (times in s or ms).
        ("flush cycles on", lambda: write(2, 1), 0, lambda: expect_read(2, 1)),
        ("three flush cycles", lambda: write(3, 3), 0, lambda: expect_read(3, 3)),
        ("a hundred flush cycles", lambda: write(3, 100), 18, lambda: expect_read(3, 3)),
        ("sampling time", lambda: write(4, 45), 0, lambda: expect_read(4, 45)),
        ("equilibration time (ms)", lambda: write(5, 1500), 0, lambda: expect_read(5, 1500)),
        ("pressurising time (ms)", lambda: write(6, 2500), 0, lambda: expect_read(6, 2500)),
        ("post-pump delay (ms)", lambda: write(7, 700), 0, lambda: expect_read(7, 700)),
        ("backflush minimal sampling period", lambda: write(8, 12), 0, lambda: expect_read(8, 12)),
        ("stabilisation time", lambda: write(10, 20), 0, lambda: expect_read(10, 20)),
        ("negative stabilisation time", lambda: write(10, -1), 19, lambda: expect_read(10, 20)),
        ("sample-line set point above 120", lambda: write(1, 121.0, real=True), 18, None),
        ("sample-line temperature", lambda: read(100)[0], 0, None),
        # Status read-outs answer from the instrument.
        ("instrument status", lambda: read(102)[0], 0, None),
        ("error code", lambda: read(132)[0], 0, None),
        ("supply voltage", lambda: read(105)[0], 0, None),
        ("external ready input", lambda: read(131)[0], 0, lambda: expect_read(131, 0)),
        ("channel 1 installed", lambda: read(502)[0], 0, lambda: expect_read(502, 1)),
        ("channel 2 not installed", lambda: read(503)[0], 0, lambda: expect_read(503, 0)),
        ("column temperature of channel 1", lambda: read(300, 1)[0], 0, None),
        ("column pressure of channel 1", lambda: read(304, 1)[0], 0, None),
        ("a channel number outside 1-4", lambda: read(300, 5)[0], 8, None),
        # Method of channel 1; a channel without a board takes nothing.
        ("carrier gas nitrogen", lambda: write(201, 2, channel=1), 0, lambda: expect_read(201, 2, channel=1)),
        ("carrier gas 9", lambda: write(201, 9, channel=1), 18, lambda: expect_read(201, 2, channel=1)),
        ("run time 120 s", lambda: write(204, 120, channel=1), 0, lambda: expect_read(204, 120, channel=1)),
        ("run time below 10 s", lambda: write(204, 5, channel=1), 19, lambda: expect_read(204, 120, channel=1)),
        ("injection time (ms)", lambda: write(205, 250, channel=1), 0, lambda: expect_read(205, 250, channel=1)),
        ("post-switch valve delay (ms)", lambda: write(206, 300, channel=1), 0,
         lambda: expect_read(206, 300, channel=1)),
        ("run time of channel 2, which has no board: nothing kept", lambda: write(204, 90, channel=2), 0,
         lambda: expect_read(204, 0, channel=2)),
        ("carrier gas of channel 2: refused", lambda: write(201, 1, channel=2), 1, None),
        ("disable channel 1", lambda: write(200, 1, channel=1), 0, lambda: expect_read(200, 1, channel=1)),
        ("run time of a disabled channel: ignored", lambda: write(204, 200, channel=1), 0,
         lambda: expect_read(204, 120, channel=1)),
        ("enable channel 1", lambda: write(200, 0, channel=1), 0, lambda: expect_read(200, 0, channel=1)),
        ("detector off", lambda: write(215, 0, channel=1), 0, lambda: expect_read(215, 0, channel=1)),
        # The detector's settings of channel 1.
        ("autozero on", lambda: write(216, 1, channel=1), 0, lambda: expect_read(216, 1, channel=1)),
        ("filament limit", lambda: write(217, 250, channel=1), 0, lambda: expect_read(217, 250, channel=1)),
        ("simulated chromatogram", lambda: write(219, 1, channel=1), 0, lambda: expect_read(219, 1, channel=1)),
        # The filament limit's range is the detector's: 350 and 700 as the PC sends them.
        ("filament limit 350", lambda: write(217, 350, channel=1), 0, lambda: expect_read(217, 350, channel=1)),
        ("filament limit 700", lambda: write(217, 700, channel=1), 0, lambda: expect_read(217, 700, channel=1)),
        ("filament limit above 700", lambda: write(217, 701, channel=1), 18, lambda: expect_read(217, 700, channel=1)),
        ("filament limit below 200", lambda: write(217, 199, channel=1), 19, lambda: expect_read(217, 700, channel=1)),
        # The amplifier: automatic range, or a fixed gain given as its factor (a quarter as 0).
        ("automatic range", lambda: write(220, 1, channel=1), 0,
         lambda: eventually(lambda: expect_read(220, 1, channel=1))),
        ("fixed gain 256", lambda: write(218, 256, channel=1), 0,
         lambda: eventually(lambda: (expect_read(218, 256, channel=1), expect_read(220, 0, channel=1)))),
        ("gain 100 is no gain", lambda: write(218, 100, channel=1), 1, lambda: expect_read(218, 256, channel=1)),
        ("gain above 1024", lambda: write(218, 2048, channel=1), 18, lambda: expect_read(218, 256, channel=1)),
        ("automatic range off keeps a fixed gain", lambda: write(220, 0, channel=1), 0,
         lambda: expect_read(218, 256, channel=1)),
        ("gain of a quarter", lambda: write(218, 0, channel=1), 0,
         lambda: eventually(lambda: expect_read(218, 0, channel=1))),
        ("automatic range again", lambda: write(220, 1, channel=1), 0,
         lambda: eventually(lambda: expect_read(220, 1, channel=1))),
        ("automatic range reads the fixed gain it left", lambda: read(218, 1)[0], 0,
         lambda: expect_read(218, 0, channel=1)),
        ("automatic range off: back to that gain", lambda: write(220, 0, channel=1), 0,
         lambda: eventually(lambda: (expect_read(220, 0, channel=1), expect_read(218, 0, channel=1)))),
        ("gain in use", lambda: read(310, 1)[0], 0, None),
        # The detector's and the channel board's read-outs; a channel without a board reads -1 V.
        ("bridge, raw signal, filament and limit read-outs", lambda: [read(n, 1)[0] for n in (306, 309, 312, 313, 314, 315)],
         [0] * 6, None),
        ("cabinet pressure", lambda: read(104)[0], 0, None),
        ("multiplexer offset", lambda: read(316, 1)[0], 0, None),
        ("channel supplies and references", lambda: read(317, 1)[0], 0,
         lambda: eventually(lambda: [expect_near(n, v, 0.1, channel=1) for n, v in
                                     ((317, 5.0), (318, 13.5), (319, 12.0), (320, 5.2), (321, 10.0), (322, 5.0))])),
        ("supplies of channel 2, which has no board", lambda: [read(n, 2)[0] for n in range(316, 323)], [0] * 7,
         lambda: [expect_read(n, -1.0, channel=2) for n in range(316, 323)]),
        ("autozero value", lambda: read(307, 1)[0], 0, None),
        # The pressure program of channel 1, kept by the server once the pressure domain took it.
        ("programmed pressure control", lambda: write(208, 2, channel=1), 0, lambda: expect_read(208, 2, channel=1)),
        ("initial pressure", lambda: write(209, 150000.0, channel=1, real=True), 0,
         lambda: expect_read(209, 150000.0, channel=1)),
        ("initial time", lambda: write(210, 30, channel=1), 0, lambda: expect_read(210, 30, channel=1)),
        ("pressure rise", lambda: write(211, 20000, channel=1), 0, lambda: expect_read(211, 20000, channel=1)),
        ("final pressure", lambda: write(212, 250000.0, channel=1, real=True), 0,
         lambda: expect_read(212, 250000.0, channel=1)),
        ("calculated rise time", lambda: read(213, 1)[0], 0, None),
        ("set point in control", lambda: read(342, 1)[0], 0, None),
        ("a controlling host exists", lambda: read(173)[0], 0, lambda: expect_read(173, 1)),
        # Cleaning: a write starts it, command 29 stops it.
        ("clean for 5 minutes", lambda: write(96, 5), 0, lambda: expect_read(96, 5)),
        ("stop cleaning", lambda: command(29), 0, lambda: expect_read(96, 0)),
        # Data sheets: refused by mode until service mode, then taken by the sheet and read back.
        ("not in service mode", lambda: read(70)[0], 0, lambda: expect_read(70, 0)),
        ("module serial number outside service mode", lambda: write(826, 4711, channel=1), 31, None),
        ("instrument serial number outside service mode", lambda: write(601, 815), 31, None),
        ("detector type outside service mode", lambda: write(875, 0, channel=1), 31, None),
        ("enter service mode", lambda: command(8), 0, lambda: expect_read(70, 1)),
        ("module serial number", lambda: write(826, 4711, channel=1), 0, lambda: expect_read(826, 4711, channel=1)),
        ("instrument serial number", lambda: write(601, 815), 0, lambda: expect_read(601, 815)),
        ("maximum column temperature", lambda: write(870, 160, channel=1), 0,
         lambda: expect_read(870, 160, channel=1)),
        ("column description", lambda: [write(829 + i, ord(ch), channel=1) for i, ch in enumerate("PPQ")], [0] * 3,
         lambda: (expect_read(829, ord("P"), channel=1), expect_read(831, ord("Q"), channel=1))),
        ("injector type VTI with knob", lambda: write(874, 16, channel=1), 0, lambda: expect_read(874, 16, channel=1)),
        ("injector type 5 is none", lambda: write(874, 5, channel=1), 18, lambda: expect_read(874, 16, channel=1)),
        ("injector type VTI", lambda: write(874, 0, channel=1), 0, lambda: expect_read(874, 0, channel=1)),
        ("detector type TCD", lambda: write(875, 0, channel=1), 0, lambda: expect_read(875, 0, channel=1)),
        ("detector type 4 is none", lambda: write(875, 4, channel=1), 18, lambda: expect_read(875, 0, channel=1)),
        ("module data sheet of channel 2, which has none", lambda: write(826, 1, channel=2), 1,
         lambda: expect_read(826, -1, channel=2)),
        # The instrument's commands.
        ("start monitoring", lambda: command(3), 0, None),
        ("stop monitoring", lambda: command(4), 0, None),
        ("stop stabilising", lambda: command(14), 0, None),
        ("clear all errors", lambda: command(28), 0, lambda: expect_read(132, 0)),
        ("clear the digital input buffer", lambda: command(30), 0, None),
        ("relay 1 on", lambda: command(9), 0, None),
        ("relay 1 off", lambda: command(10), 0, None),
        ("relay 2 on", lambda: command(11), 0, None),
        ("relay 2 off", lambda: command(12), 0, None),
        ("calibrate the detector of channel 1", lambda: command(7, 1), 0, None),
        ("calibrate the detector of channel 5", lambda: command(7, 5), 8, None),
        ("reset the instrument", lambda: command(2), 0, None),
    ])


def channelboard():
    """Run time and injection time of channel 3 written once: the board gets one method download."""
    run([
        ("channel 3 installed", lambda: read(504)[0], 0, lambda: eventually(lambda: expect_read(504, 1), 20)),
        ("run time of channel 3", lambda: write(204, 321, channel=3), 0, lambda: expect_read(204, 321, channel=3)),
        ("injection time of channel 3", lambda: write(205, 400, channel=3), 0,
         lambda: expect_read(205, 400, channel=3)),
    ])


def boardsettings():
    """The lock bands common to all channels: the small band under both its numbers, the large one; a band
    below 0 refused by the limits and the band kept. The detector's smoothing of a channel on the IO
    controller (1) and of one on a channel board (3); a channel without a detector refuses."""
    run([
        ("small band as the domain starts", lambda: read(97)[0], 0, lambda: expect_read(412, 250)),
        ("large band as the domain starts", lambda: read(413)[0], 0, lambda: expect_read(413, 10000)),
        ("small band through 97", lambda: write(97, 400, channel=2), 0, lambda: expect_read(412, 400)),
        ("large band", lambda: write(413, 9000), 0, lambda: expect_read(413, 9000)),
        ("small band below 0", lambda: write(412, -1), 19, lambda: expect_read(97, 400)),
        ("large band below 0", lambda: write(413, -5), 19, lambda: expect_read(413, 9000)),
        ("small band through 412", lambda: write(412, 300), 0, lambda: expect_read(97, 300)),
        ("smoothing of channel 1 as it starts", lambda: read(414, channel=1)[0], 0,
         lambda: expect_read(414, 5, channel=1)),
        ("smoothing of channel 1", lambda: write(414, 9, channel=1), 0, lambda: expect_read(414, 9, channel=1)),
        # The board's value comes back into the cache once the board confirmed the write.
        ("smoothing of the board's channel 3", lambda: write(414, 12, channel=3), 0,
         lambda: eventually(lambda: expect_read(414, 12, channel=3))),
        ("smoothing above 16", lambda: write(414, 17, channel=1), 18, lambda: expect_read(414, 9, channel=1)),
        ("smoothing below 1", lambda: write(414, 0, channel=3), 19, lambda: expect_read(414, 12, channel=3)),
        ("smoothing of channel 2 without a detector", lambda: write(414, 4, channel=2), 1,
         lambda: expect_read(414, 0, channel=2)),
    ])


def automation():
    """A stream selector of four streams, so run control keeps the addressable controller and its
    blocks: the PC's automation download line by line, the schedules, the status, the single writes,
    the service commands, and the exports' state."""
    real = lambda n, v, step=0: write(n, v, step=step, real=True)  # noqa: E731
    run([
        ("stream selector configured", lambda: read(525)[0], 0, lambda: expect_read(525, 1)),
        # Calibration block: cleared to one default line, one appended, then written line by line.
        ("clear the calibration block", lambda: command(21), 0, lambda: expect_read(143, 1)),
        ("append a calibration line", lambda: command(18), 0, lambda: expect_read(143, 2)),
        ("calibration line 2 on stream 4", lambda: write(27, 4, step=2), 0, lambda: expect_read(27, 4, step=2)),
        ("stream 5 of a four-stream selector", lambda: write(27, 5, step=2), 18, lambda: expect_read(27, 4, step=2)),
        ("calibration runs of line 1", lambda: write(28, 3, step=1), 0, lambda: expect_read(28, 3, step=1)),
        ("calibration level of line 1", lambda: write(29, 2, step=1), 0, lambda: expect_read(29, 2, step=1)),
        ("level 11", lambda: write(29, 11, step=1), 18, lambda: expect_read(29, 2, step=1)),
        ("equilibration of line 1", lambda: real(30, 90.5, step=1), 0, lambda: expect_read(30, 90.5, step=1)),
        ("RF calculation of line 2", lambda: write(71, 2, step=2), 0, lambda: expect_read(71, 2, step=2)),
        ("line 3 does not exist", lambda: write(29, 1, step=3), 1, lambda: expect_read(29, 0, step=3)),
        # Verification block.
        ("clear the verification block", lambda: command(23), 0, lambda: expect_read(145, 1)),
        ("verification stream", lambda: write(31, 3, step=1), 0, lambda: expect_read(31, 3, step=1)),
        ("verification runs", lambda: write(32, 4, step=1), 0, lambda: expect_read(32, 4, step=1)),
        ("verification level", lambda: write(33, 5, step=1), 0, lambda: expect_read(33, 5, step=1)),
        # The PC sends a line it cleared with level -1: kept, so the line reads back free; 0 is no level.
        ("verification level of a cleared line", lambda: write(33, -1, step=1), 0, lambda: expect_read(33, -1, step=1)),
        ("verification level 0", lambda: write(33, 0, step=1), 1, lambda: expect_read(33, -1, step=1)),
        ("verification level -2", lambda: write(33, -2, step=1), 19, lambda: expect_read(33, -1, step=1)),
        ("verification level back", lambda: write(33, 5, step=1), 0, lambda: expect_read(33, 5, step=1)),
        ("verification equilibration", lambda: real(34, 12.0, step=1), 0, lambda: expect_read(34, 12.0, step=1)),
        # The schedules and the controller's settings, as list B of the download sends them.
        ("calibrate before the table", lambda: write(16, 1), 0, lambda: expect_read(16, 1)),
        ("calibration daily", lambda: write(17, 3), 0, lambda: expect_read(17, 3)),
        ("calibration criterion 4", lambda: write(17, 4), 18, lambda: expect_read(17, 3)),
        ("calibration at 07:30", lambda: (write(64, 7), write(65, 30)), (0, 0),
         lambda: (expect_read(64, 7), expect_read(65, 30))),
        ("calibration hour 24", lambda: write(64, 24), 18, lambda: expect_read(64, 7)),
        ("calibration every 2 days", lambda: write(66, 2), 0, lambda: expect_read(66, 2)),
        ("calibration every 120 minutes", lambda: real(13, 120.0), 0, lambda: expect_read(13, 120.0)),
        ("calibration every 50 runs", lambda: write(18, 50), 0, lambda: expect_read(18, 50)),
        ("verify before the table", lambda: write(19, 1), 0, lambda: expect_read(19, 1)),
        ("verification after runs", lambda: write(20, 2), 0, lambda: expect_read(20, 2)),
        ("verification every 30 runs", lambda: write(21, 30), 0, lambda: expect_read(21, 30)),
        ("verification every 600 minutes", lambda: real(14, 600.0), 0, lambda: expect_read(14, 600.0)),
        ("verification at 23:59 every 365 days", lambda: (write(67, 23), write(68, 59), write(69, 365)), (0, 0, 0),
         lambda: (expect_read(67, 23), expect_read(68, 59), expect_read(69, 365))),
        ("calibrate after a failed verification", lambda: write(35, 1), 0, lambda: expect_read(35, 1)),
        ("stream ahead", lambda: write(63, 1), 0, lambda: expect_read(63, 1)),
        ("blocks keep the cycle time", lambda: write(89, 1), 0, lambda: expect_read(89, 1)),
        ("cycle time 15.5 minutes", lambda: real(11, 15.5), 0, lambda: expect_read(11, 15.5)),
        ("start automation at start-up", lambda: write(522, 1), 0, lambda: expect_read(522, 1)),
        ("not at start-up", lambda: write(522, 0), 0, lambda: expect_read(522, 0)),
        ("home position 2", lambda: write(523, 2), 0, lambda: expect_read(523, 2)),
        ("home position 5", lambda: write(523, 5), 18, lambda: expect_read(523, 2)),
        # Recalculation and manual-run records.
        ("recalculation run type", lambda: write(36, 1), 0, lambda: expect_read(36, 1)),
        ("recalculation level", lambda: write(37, 3), 0, lambda: expect_read(37, 3)),
        ("recalculation RF calculation kept", lambda: write(72, 2), 0, lambda: expect_read(72, 2)),
        ("manual replicates kept", lambda: (write(76, 4), write(77, 2)), (0, 0),
         lambda: (expect_read(76, 4), expect_read(77, 2))),
        ("recalculate stream 0", lambda: write(1001, 0), 19, None),
        ("run sequence line 0: nothing starts", lambda: write(1000, 0), 0, lambda: expect_read(138, 0)),
        # Automation status while idle.
        ("level while idle", lambda: read(139)[0], 0, lambda: expect_read(139, 0)),
        ("position while idle", lambda: read(140)[0], 0, lambda: expect_read(140, 0)),
        ("no stream analysed while idle", lambda: read(163)[0], 0, lambda: expect_read(163, 0)),
        ("no solution slot while idle", lambda: read(176)[0], 0, lambda: expect_read(176, 0)),
        ("verification OK", lambda: read(142)[0], 0, lambda: expect_read(142, 1)),
        ("not processing", lambda: read(147)[0], 0, lambda: expect_read(147, 0)),
        # Service commands: the IO controller's periodic data stopped and restarted, its reset, the
        # field calibration factors.
        ("IO controller reset", lambda: command(37), 0, None),
        ("periodic data stopped", lambda: command(39), 0, None),
        ("periodic data restarted", lambda: command(38), 0, None),
        ("field calibration factors reset", lambda: command(40), 0, None),
        ("the periodic queue's high-water mark forgotten", lambda: command(1000), 0, None),
        # The exports' state and result, registered by the exports themselves.
        ("FTP export idle", lambda: read(9001)[0], 0, lambda: expect_read(9001, 0)),
        ("FTP result", lambda: read(9002)[0], 0, None),
        ("USB export idle", lambda: read(9101)[0], 0, lambda: expect_read(9101, 0)),
        ("USB result", lambda: read(9102)[0], 0, None),
    ])


# The LCD's parameter catalogue with every firmware feature: entry 0 ("None") and 164 numbers.
LCD_CATALOGUE = ([9, 58, 100, 102, 103, 104, 105, 106, 129, 131, 132, 134, 138, 139, 141, 152, 153, 154, 300, 302, 304,
                  308, 500, 515, 601, 611, 612, 613, 811, 1202, 1214, 1331, 1375, 1376, 1377, 1378, 2200, 2202, 2203,
                  2204, 2205, 2207, 2208, 2209, 2210, 2211, 2212, 2213, 2216, 2217, 2218, 2221, 2225, 2226, 2227, 2228,
                  2229, 2230, 2231, 2232, 2233, 2235, 2236, 2237, 2260, 2262, 2263, 2264, 2265, 2266, 2267, 2268, 2269,
                  2271] + list(range(2274, 2282)) + [2292, 2293, 2294, 2295, 2310, 2311] +
                 [2313, 2314, 2315, 2316, 2318, 2319, 2320, 2321, 2322] + list(range(2325, 2332)) +
                 list(range(2333, 2345)) + [2378, 2379, 2380, 2381, 2317] + list(range(2345, 2378)) +
                 list(range(12004, 12013)) + [12015])
# The archive's values answer its own status until an analysis is stored.
LCD_ARCHIVE = set(range(12004, 12013)) | {12015}


def catalogue_failure(pd, n, status, not_offered):
    """What is wrong with a catalogue number's read status, or None: a number listed as not offered must
    answer 17 and have no served row; the archive's answer its own status; every other one 0."""
    if n in not_offered:
        if status != 17 or pd.PARAMETERS.get(n, {}).get("served"):
            return "%d answers now (%d): take it off the list" % (n, status)
    elif n in LCD_ARCHIVE:
        if status in (8, 17):
            return "%d: status %d" % (n, status)
    elif status != 0:
        return "%d: status %d" % (n, status)
    return None


def lcd():
    """Each catalogue entry read as the LCD reads it: the row's channel and peak (the first of each)."""
    sys.path.insert(0, sys.argv[4])
    import parameter_dictionary as pd
    ic.check(len(LCD_CATALOGUE) == 164 and len(set(LCD_CATALOGUE)) == 164, "catalogue of %d" % len(LCD_CATALOGUE))
    failures = [f for f in (catalogue_failure(pd, n, c.read_param(n, *first_address(pd, n))[0], set())
                            for n in LCD_CATALOGUE) if f]
    ic.check(not failures, "; ".join(failures))
    print("ok %d catalogue entries" % len(LCD_CATALOGUE))


# Every parameter a Modbus register row can carry: the Modbus setup window's catalogue with every
# firmware feature and the default register map's rows (the remote chromatogram 8013-8016 among them);
# 9000, the fixed value, is answered by the Modbus server itself.
def _numbers(singles, *runs):
    out = set(singles)
    for first, last in runs:
        out.update(range(first, last + 1))
    return sorted(out)


MODBUS_PARAMETERS = _numbers(
    [15, 16, 19, 35, 39, 41, 57, 58, 91, 95, 96, 131, 132, 134, 138, 139, 141, 152, 153, 161, 163, 176, 207, 209,
     215, 218, 220, 221, 224, 225, 308, 601, 611, 612, 613, 965, 966, 1000, 1207, 1209, 1214, 1215, 1219, 1230,
     1331, 2033, 2034, 2216, 2217, 2218, 2255, 2256, 2258, 2260, 2271, 2297, 12015],
    (1, 4), (9, 12), (51, 55), (60, 70), (99, 106), (108, 113), (202, 205), (300, 305), (500, 505), (515, 520),
    (1202, 1205), (1375, 1378), (1380, 1383), (2200, 2213), (2221, 2233), (2235, 2239), (2262, 2269), (2274, 2281),
    (2289, 2295), (2310, 2322), (2325, 2331), (2333, 2381), (2399, 2477), (2479, 2485), (2487, 2494), (8013, 8016),
    (12004, 12012))
# The instrument commands a register row runs ("Execute Cmd"): a coil the master sets, run as class 4.
MODBUS_COMMANDS = [0, 1, 2, 7, 9, 10, 11, 12, 13, 15, 16, 17, 24, 25, 29, 31, 32, 33, 35, 36]
# Catalogue texts for which the instrument has no parameter (unlocking the method protection, an
# "analysis run" flag): they answer "unknown parameter" (17), as for a number the firmware does not offer.
MODBUS_NOT_OFFERED = {91, 2399}
# Written only, by the master: the remote chromatogram's channel, data rate and offset; the single
# sequence line (1000).
MODBUS_WRITE_ONLY = {8013: 1, 8014: 1, 8015: 0, 1000: 1}
# The default map's registers a master writes (remote control and remote method), written with their own
# value (or their lowest where a fresh instrument's value is outside the range).
MODBUS_WRITTEN = [(12, 0), (15, 0), (60, 0), (61, 0), (62, 0), (64, 0), (65, 0), (66, 0), (67, 0), (68, 0),
                  (69, 0), (96, 0), (1, 0), (11, 0), (202, 1), (203, 1), (204, 1), (205, 1), (207, 1), (209, 1),
                  (215, 1), (218, 1), (220, 1)]


def first_address(pd, number):
    """The lowest method, channel and step a served row takes (0 for a field it ignores)."""
    row = pd.PARAMETERS.get(number, {"served": False})
    return [f[1] if row.get("served") and f[0] != "ignored" else 0 for f in
            (row.get("method", ["ignored"]), row.get("channel", ["ignored"]), row.get("step", ["ignored"]))]


def modbus():
    """As the Modbus server: a reader-plus connection reads every register's number at its row's first
    address, writes the master's registers once the controller has given it full control (80), and runs
    the command coils (the reset last)."""
    sys.path.insert(0, sys.argv[4])
    import parameter_dictionary as pd
    m = connect()
    ic.check(m.login(4) == 0, "reader-plus login")
    failures = []
    for n in MODBUS_PARAMETERS:
        if n in MODBUS_WRITE_ONLY:
            continue
        row = pd.PARAMETERS.get(n, {})
        if row.get("served") and row.get("read") is None:  # set by the master only (a digital output)
            continue
        failure = catalogue_failure(pd, n, m.read_param(n, *first_address(pd, n))[0], MODBUS_NOT_OFFERED)
        if failure:
            failures.append(failure)
    ic.check(not failures, "; ".join(failures))
    print("ok %d register numbers read, %d not offered" % (len(MODBUS_PARAMETERS), len(MODBUS_NOT_OFFERED)))

    def write4(number, value, channel=0, real=False):
        body = struct.pack(">IIIII", m.handle, 0, channel, 0, number)
        body += struct.pack(">d", float(value) if real else 0.0) + struct.pack(">i", 0 if real else int(value))
        return m.call(205, body)[1]

    # The master's registers: refused to class 4 (30) until the controller gives it full control (80).
    values = []
    for n, channel in MODBUS_WRITTEN:
        status, real, integer = m.read_param(n, 0, channel, 0)
        ic.check(status == 0, "read %d: status %d" % (n, status))
        row = pd.PARAMETERS[n]
        is_real = row["kind"] == "real"
        value = real if is_real else integer
        if not row["lower"] <= value <= row["upper"]:  # a fresh instrument's 0 below a setting's range
            value = row["lower"]
        values.append((n, channel, value, is_real))
    values += [(n, 0, v, False) for n, v in sorted(MODBUS_WRITE_ONLY.items())]
    rows = [("register %d without full control" % n, lambda n=n, ch=ch, v=v, r=r: write4(n, v, ch, r), 30, None)
            for n, ch, v, r in values]
    rows.append(("full control for class 4", lambda: write(80, 1), 0, None))
    # Cleared now; an owner may still refuse in this state (1: no stream selector or sequence here).
    rows += [("register %d with full control" % n, lambda n=n, ch=ch, v=v, r=r: write4(n, v, ch, r) in (0, 1), True, None)
             for n, ch, v, r in values]
    rows.append(("back to the fixed set", lambda: write(80, 0), 0, None))
    for n in MODBUS_COMMANDS:
        if n == 2:
            continue
        channel = 1 if pd.COMMANDS[n]["channel"][0] != "ignored" else 0
        rows.append(("command coil %d" % n, lambda n=n, ch=channel: m.call(300, struct.pack(">III", m.handle, ch, n))[1] not in (7, 21, 30),
                     True, None))
    rows.append(("command coil 2, the reset", lambda: m.call(300, struct.pack(">III", m.handle, 0, 2))[1], 0, None))
    run(rows)


def appresults():
    """The application's results before any analysis: every family answers what its owner holds
    (0 throughout), results refuse writes, addresses outside their rows are refused."""
    zero_reals = [(2217, 0, 0), (2221, 0, 0), (2232, 0, 3), (2235, 0, 1), (2243, 0, 1), (2266, 0, 0),
                  (2268, 0, 0), (2270, 0, 0), (2275, 0, 0), (2283, 0, 0), (2287, 8, 1), (2313, 0, 0),
                  (2330, 0, 0), (2363, 0, 0), (2377, 0, 0), (2378, 0, 0), (2381, 0, 0), (2400, 3, 2),
                  (2404, 3, 0), (2406, 0, 0), (2480, 255, 0), (2485, 1, 0), (2491, 3, 0), (2494, 3, 0)]
    run([
        ("no peaks yet", lambda: read(2216)[0], 0, lambda: expect_read(2216, 0)),
        ("no unknown peaks yet", lambda: read(2229)[0], 0, lambda: expect_read(2229, 0)),
        ("no injection year yet", lambda: read(2223)[0], 0, lambda: expect_read(2223, 0)),
        ("no injection day yet", lambda: read(2225)[0], 0, lambda: expect_read(2225, 0)),
        ("start-up run", lambda: read(2222)[0], 0, lambda: expect_read(2222, 1)),
        ("no energy components yet", lambda: read(2261)[0], 0, lambda: expect_read(2261, 0)),
        ("no peak 1 yet: no channel", lambda: read(2241, step=1)[0], 0, lambda: expect_read(2241, 0, step=1)),
        ("no peak 1 yet: no name", lambda: read(2240, 1, 1)[0], 0, lambda: expect_read(2240, 0, 1, 1)),
        ("no component 1 yet: no weight percentage", lambda: read(2312, step=1)[0], 0,
         lambda: expect_read(2312, -1.0, step=1)),
        ("GPM of component 0, as the PC asks for a peak without one", lambda: read(2310, step=0)[0], 0,
         lambda: expect_read(2310, -1.0, step=0)),
        ("weight percentage of component 0", lambda: read(2312, step=0)[0], 0, lambda: expect_read(2312, -1.0, step=0)),
        ("stream 3 never ran: no alarm", lambda: read(2403, 3)[0], 0, lambda: expect_read(2403, 0, 3)),
        ("stream 3 never ran: alarm 38", lambda: read(2402, 3, 38)[0], 0, lambda: expect_read(2402, 0, 3, 38)),
        ("stream 3 never ran: no calorie units", lambda: read(2478, 3)[0], 0, lambda: expect_read(2478, 0, 3)),
    ] + [("%d (%d,%d) reads 0.0" % (n, ch, st), lambda n=n, ch=ch, st=st: read(n, ch, st)[0], 0,
          lambda n=n, ch=ch, st=st: expect_read(n, 0.0, ch, st)) for n, ch, st in zero_reals] + [
        ("estimates also in calibration runs", lambda: write(2065, 1), 0, lambda: expect_read(2065, 1)),
        ("estimates not in calibration runs", lambda: write(2065, 0), 0, lambda: expect_read(2065, 0)),
        ("the estimates switch takes a flag only", lambda: write(2065, 2), 18, lambda: expect_read(2065, 0)),
        ("a result is not written", lambda: write(2266, 1.0, real=True), 31, lambda: expect_read(2266, 0.0)),
        ("a stream result is not written", lambda: write(2406, 1.0, channel=3, real=True), 31, None),
        ("a peak result is not written", lambda: write(2243, 1.0, step=1, real=True), 31, None),
        ("peak 101", lambda: read(2243, step=101)[0], 15, None),
        ("peak 0", lambda: read(2242, step=0)[0], 15, None),
        ("component 101", lambda: read(2233, step=101)[0], 15, None),
        ("name character 21", lambda: read(2240, 21, 1)[0], 8, None),
        ("component result item 13", lambda: read(2287, 13, 1)[0], 8, None),
        ("stream 256", lambda: read(2406, 256)[0], 8, None),
        ("stream alarm 39", lambda: read(2402, 3, 39)[0], 15, None),
        ("stream component 0", lambda: read(2401, 3, 0)[0], 15, None),
    ])


def tasksoff():
    """The emulator's case: no stream selector, LCD or field-case task, their numbers answer."""
    run([
        ("stream selector settings and position", lambda: [read(n)[0] for n in (58, 525, 10001, 10002, 10003, 10004)],
         [0] * 6, lambda: expect_read(58, 0)),
        ("no configured stream to select", lambda: write(39, 1), 18, lambda: expect_read(58, 0)),
        ("field case port", lambda: read(10101)[0], 0, None),
        ("LCD settings", lambda: [read(n)[0] for n in (11004, 11005, 11006, 11007)], [0] * 4, None),
        ("LCD row 1", lambda: [read(n, step=1)[0] for n in range(11008, 11014)], [0] * 6, None),
        ("LCD contrast kept by the local interface", lambda: write(11004, 21), 0, lambda: expect_read(11004, 21)),
    ])


def analyse():
    """2301 analyses the last integrated run at the written calibration level, as a single run does: the
    analysis counter (2202) goes on by one and the sample carries the level (100 or more: the same level,
    not used as a calibration), the integrator's run type (1101) and calibration method (1387), stream
    OK and position 1. A level the application has no use for is refused and starts nothing."""
    counter = lambda n: lambda: eventually(lambda: expect_read(2202, n))  # noqa: E731
    sample = lambda level, run_type, method: lambda: (  # noqa: E731
        expect_read(2204, level), expect_read(2203, run_type), expect_read(2290, method), expect_read(2205, 1),
        expect_read(2206, 1))
    run([
        ("no analysis yet", lambda: read(2202)[0], 0, lambda: expect_read(2202, 0)),
        ("integrator's run type: verification", lambda: write(1101, 3), 0, lambda: expect_read(1101, 3)),
        ("analyse at level 2", lambda: write(2301, 2), 0, counter(1)),
        ("the sample of level 2", lambda: 0, 0, sample(2, 3, 0)),
        ("integrator's run type: analysis", lambda: write(1101, 0), 0, None),
        ("integrator's second calibration method", lambda: write(1387, 1), 0, lambda: expect_read(1387, 1)),
        ("analyse at level 105", lambda: write(2301, 105), 0, counter(2)),
        ("the sample of level 5", lambda: 0, 0, sample(5, 0, 1)),
    ] + [("level %d refused" % level, lambda level=level: write(2301, level), status, None)
         for level, status in ((9, 18), (99, 18), (109, 18), (-1, 19))] + [
        ("nothing analysed since", lambda: time.sleep(1.0) or read(2202)[0], 0, lambda: expect_read(2202, 2)),
        ("analyse at level 8", lambda: write(2301, 8), 0, counter(3)),
        ("the sample of level 8", lambda: 0, 0, sample(8, 0, 1)),
    ])


# The simulated IO controller's mainboard slots of the power supplies with the codes they start with:
# the external supply (12) and the heater supply (114) at 12 V, the two batteries (118, 119) at 11.7 V;
# 1000 is 0 V.
TWELVE_VOLTS = int(round(12.0 * 2200.0 / 14200.0 / 2.5 * 65535.0)) + 1000
SUPPLY_SLOTS = {12: TWELVE_VOLTS, 114: TWELVE_VOLTS, 118: 32768 + 1000, 119: 32768 + 1000}


def supplies(down):
    return [ioc_control("adc %d %d" % (slot, 1000 if down else code)) for slot, code in sorted(SUPPLY_SLOTS.items())]


def errorflags():
    """152 (the instrument's error) and 154 (the instrument's or the application's) follow the
    instrument's error code: none at start (a diagnostic code is none); the supplies and batteries down on the simulated IO
    controller raise the low-power error, which sets both; power back, the error clears and both drop."""
    flags = lambda want: lambda: eventually(lambda: (expect_read(152, want), expect_read(154, want)))  # noqa: E731
    run([
        ("no error at start, at most a diagnostic code", lambda: read(132)[0], 0,
         lambda: (ic.check(read(132)[2] // 10000 == 0, "132 %r" % (read(132)[2],)), flags(0)())),
        ("no calibration alarm", lambda: read(153)[0], 0, lambda: expect_read(153, 0)),
        ("power down", lambda: supplies(True), ["ok"] * 4, flags(1)),
        ("an advisory error", lambda: read(132)[0], 0,
         lambda: ic.check(read(132)[2] // 10000 == 1, "132 %r" % (read(132)[2],))),
        ("power back", lambda: supplies(False), ["ok"] * 4, flags(0)),
        # A loaded machine can leave a diagnostic code (below 10000) behind, as at start: no error either.
        ("the error cleared", lambda: read(132)[0], 0,
         lambda: eventually(lambda: ic.check(read(132)[2] // 10000 == 0, "132 %r" % (read(132)[2],)))),
    ])


def integrator():
    """The integrator's rows on channel 1 (and 2): the method's settings and tables written and read back
    through the shell's accessors, the timed-event steps stored as the integrator's codes, the calibration
    points numbered by Method, and the refusals of the rows' limits and addresses."""
    def at(number, value, method=0, channel=1, step=0, real=False):
        body = struct.pack(">IIIII", c.handle, method, channel, step, number)
        body += struct.pack(">d", float(value) if real else 0.0) + struct.pack(">i", 0 if real else int(value))
        return c.call(205, body)[1]

    def point(number, method, channel=1, step=1):
        status, real, integer = c.read_param(number, method, channel, step)
        ic.check(status == 0, "read %d point %d: status %d" % (number, method, status))
        return real if number != 1386 else integer

    def program(service, prog, channel=1, step=None):
        body = struct.pack(">IIII", c.handle, 0, channel, prog) + (struct.pack(">I", step) if step else b"")
        return c.call(service, body)[1]

    def program_info():
        _, status, reply, _ = c.call(225, struct.pack(">IIII", c.handle, 0, 1, 0))
        return struct.unpack(">I", reply[4:8])[0] if status == 0 else -1

    # On a fresh root the integrator's default method (two timed events) is there from the first answer.
    ic.check(program_info() == 2, "default method")

    def points(want):
        ic.check([point(n, m) for m in (1, 2) for n in (1384, 1385, 1386)][:len(want)] == want,
                 "points %r, expected %r" % ([point(n, m) for m in (1, 2) for n in (1384, 1385, 1386)], want))

    run([
        # Method settings, channel-wide and instrument-wide.
        ("integration on", lambda: write(1100, 1), 0, lambda: expect_read(1100, 1)),
        ("integration switch 2", lambda: write(1100, 2), 18, lambda: expect_read(1100, 1)),
        ("response mode height on channel 2", lambda: write(1221, 1, channel=2), 0,
         lambda: (expect_read(1221, 1, channel=2), expect_read(1221, 0, channel=1))),
        ("response mode 4", lambda: write(1221, 4, channel=2), 18, lambda: expect_read(1221, 1, channel=2)),
        ("channel 5", lambda: write(1221, 1, channel=5), 8, None),
        ("normalise to 100 %", lambda: write(1224, 100, channel=1), 0, lambda: expect_read(1224, 100, channel=1)),
        ("level 3 of the run", lambda: write(1227, 3), 0, lambda: expect_read(1227, 3)),
        ("level 0", lambda: write(1227, 0), 19, lambda: expect_read(1227, 3)),
        ("level 9", lambda: write(1227, 9), 18, lambda: expect_read(1227, 3)),
        ("delta time", lambda: write(1173, 0.02, channel=1, real=True), 0, lambda: expect_read(1173, 0.02, channel=1)),
        ("delta time 0 reads 1/6000 min", lambda: write(1173, 0.0, channel=1, real=True), 0,
         lambda: expect_read(1173, 1.0 / 6000, channel=1)),
        ("retention-time update 101 %", lambda: write(1321, 101, channel=1), 18, None),
        ("RF limit of the field factor", lambda: write(1420, 2.5, real=True), 0, lambda: expect_read(1420, 2.5)),
        ("GOST calibration", lambda: write(1387, 1), 0, lambda: expect_read(1387, 1)),
        ("calibration method 2", lambda: write(1387, 2), 18, lambda: expect_read(1387, 1)),
        # Timed events: the PC's number becomes the integrator's code and values.
        ("event table of 3 steps", lambda: [program(220, 0)] + [program(230, 0, step=k) for k in (1, 2, 3)],
         [0] * 4, None),
        ("step 1 at 0.5 min", lambda: at(1104, 0.5, step=1, real=True), 0, lambda: expect_read(1157, 0.5, channel=1, step=1)),
        ("step 1 minimal height 250", lambda: at(1113, 250, step=1), 0,
         lambda: (expect_read(1156, 402, 1, 1), expect_read(1158, 250, 1, 1), expect_read(1159, 250.0, 1, 1))),
        ("step 2 threshold 12.7", lambda: at(1106, 12.7, step=2, real=True), 0,
         lambda: (expect_read(1156, 5, 1, 2), expect_read(1158, 12, 1, 2), expect_read(1159, 12.7, 1, 2))),
        ("step 3 integration off", lambda: at(1118, 0, step=3), 0,
         lambda: (expect_read(1156, 10, 1, 3), expect_read(1158, 0, 1, 3))),
        ("step 31", lambda: at(1118, 0, step=31), 15, None),
        ("a step read back: write-only", lambda: read(1105, 1, 1)[0], 17, None),
        ("an event code written: read-only", lambda: at(1156, 5, step=1), 31, lambda: expect_read(1156, 402, 1, 1)),
        ("event table of channel 5", lambda: program(220, 0, channel=5), 8, None),
        # The peak table, entry by Step.
        ("peak table of one entry", lambda: [program(220, 1), program(230, 1, step=1)], [0, 0], None),
        ("entry 1's window", lambda: at(1197, 0.25, step=1, real=True), 0, lambda: expect_read(1197, 0.25, 1, 1)),
        ("entry 1's window percentage", lambda: at(1198, 5, step=1), 0, lambda: expect_read(1198, 5, 1, 1)),
        ("entry 1 calibrated", lambda: at(1199, 1, step=1), 0, lambda: expect_read(1199, 1, 1, 1)),
        ("entry 1 select mode 2", lambda: at(1201, 2, step=1), 0, lambda: expect_read(1201, 2, 1, 1)),
        ("select mode 5", lambda: at(1201, 5, step=1), 18, lambda: expect_read(1201, 2, 1, 1)),
        ("entry 31", lambda: at(1197, 0.25, step=31, real=True), 15, None),
        ("entry 0", lambda: at(1197, 0.25, step=0, real=True), 15, None),
        ("reference peak 1", lambda: write(1320, 1, channel=1), 0, lambda: expect_read(1320, 1, channel=1)),
        ("reference peak 31", lambda: write(1320, 31, channel=1), 18, lambda: expect_read(1320, 1, channel=1)),
        # The calibration entry's curve settings and points (point by Method).
        ("calibration table of one entry", lambda: [program(220, 2), program(230, 2, step=1)], [0, 0], None),
        ("entry 1's level 7", lambda: at(1400, 12.5, step=1, real=True), 0, lambda: expect_read(1400, 12.5, 1, 1)),
        ("entry 1's field level", lambda: at(1401, 3.0, step=1, real=True), 0,
         lambda: (expect_read(1401, 3.0, 1, 1), expect_read(1400, 12.5, 1, 1))),
        ("entry 1 quadratic", lambda: at(1237, 1, step=1), 0, lambda: expect_read(1237, 1, 1, 1)),
        ("fit degree 3", lambda: at(1237, 3, step=1), 18, lambda: expect_read(1237, 1, 1, 1)),
        ("entry 1's linear coefficient", lambda: at(1242, 0.75, step=1, real=True), 0, lambda: expect_read(1242, 0.75, 1, 1)),
        ("entry 1's field factor", lambda: at(1402, 1.02, step=1, real=True), 0, lambda: expect_read(1402, 1.02, 1, 1)),
        ("inverse RF 2", lambda: at(1236, 2, step=1), 18, None),
        ("two points", lambda: at(1373, 2, step=1), 0, lambda: expect_read(1257, 2, 1, 1)),
        ("81 points", lambda: at(1373, 81, step=1), 18, lambda: expect_read(1257, 2, 1, 1)),
        ("point 1", lambda: [at(1370, 1.0, 1, step=1, real=True), at(1371, 1000.0, 1, step=1, real=True),
                             at(1372, 1, 1, step=1)], [0, 0, 0], None),
        ("point 2", lambda: [at(1370, 2.0, 2, step=1, real=True), at(1371, 2010.0, 2, step=1, real=True),
                             at(1372, 2, 2, step=1)], [0, 0, 0], lambda: points([1.0, 1000.0, 1, 2.0, 2010.0, 2])),
        ("points by number read the same", lambda: 0, 0,
         lambda: (expect_read(1288, 1.0, 1, 1), expect_read(1259, 2010.0, 1, 1), expect_read(1341, 2, 1, 1))),
        ("point 81", lambda: at(1370, 1.0, 81, step=1, real=True), 14, None),
        ("point level 9", lambda: at(1372, 9, 2, step=1), 18, lambda: points([1.0, 1000.0, 1, 2.0, 2010.0, 2])),
        ("sample 3 of two: nothing removed", lambda: at(1470, 3, step=1), 1, lambda: expect_read(1257, 2, 1, 1)),
        ("sample 1 removed", lambda: at(1470, 1, step=1), 0,
         lambda: (expect_read(1257, 1, 1, 1), points([2.0, 2010.0, 2]))),
        ("level 9 cleared", lambda: write(1374, 9), 18, lambda: expect_read(1257, 1, 1, 1)),
        ("level 2 cleared on every channel", lambda: write(1374, 2), 0, lambda: expect_read(1257, 0, 1, 1)),
        ("a cleared level read back: write-only", lambda: read(1374)[0], 17, None),
        # The last run's results: none yet.
        ("no calibration alarm", lambda: read(1331)[0], 0, lambda: (expect_read(1331, 0), expect_read(153, 0))),
        ("no peaks yet", lambda: read(1202, 1)[0], 0,
         lambda: (expect_read(1202, 0, 1), expect_read(1213, 0, 1), expect_read(1160, 0, 1))),
        ("entry 1 found nowhere", lambda: read(1375, 1, 1)[0], 0, lambda: expect_read(1375, 0.0, 1, 1)),
        ("result peak 101", lambda: read(1203, 1, 101)[0], 15, None),
    ])


# The simulator's data sheets as its image holds them (a field's value follows from its offset and the
# channel): (number, channel, value). Dates are (first number, channel, (day, month, year)).
SHEET_VALUES = [(600, 0, 1), (603, 0, 130), (615, 0, 1), (616, 0, 101538), (617, 0, 1542), (618, 0, 1544),
                (700, 1, 1), (702, 1, 1004), (714, 1, 1), (715, 1, 201538), (716, 1, 1543), (717, 1, 1545),
                (800, 1, 1), (808, 1, 202560), (809, 1, 50641.0), (813, 1, 1), (814, 1, 203586), (815, 1, 1591),
                (816, 1, 1593), (826, 1, 203603)]
SHEET_DATES = [(604, 0, (21, 1, 20)), (607, 0, (24, 4, 20)), (619, 0, (7, 11, 20)), (622, 0, (10, 2, 20)),
               (625, 0, (13, 5, 20)), (628, 0, (16, 8, 20)), (631, 0, (19, 11, 20)), (634, 0, (22, 2, 20)),
               (704, 1, (8, 8, 21)), (707, 1, (11, 11, 21)), (718, 1, (7, 11, 21)), (721, 1, (10, 2, 21)),
               (724, 1, (13, 5, 21)), (801, 1, (7, 11, 21)), (804, 1, (10, 2, 21)), (817, 1, (11, 7, 21)),
               (820, 1, (14, 10, 21)), (823, 1, (17, 1, 21)), (880, 1, (4, 12, 21)), (883, 1, (7, 3, 21)),
               (886, 1, (10, 6, 21))]
# Data-sheet writes refused outside service mode (31): (number, channel, step, value).
SHEET_WRITES_IN_SERVICE_ONLY = [(600, 0, 0, 2), (604, 0, 0, 5), (616, 0, 0, 7), (638, 0, 5, 1), (700, 1, 0, 2),
                                (711, 1, 0, 1.0), (718, 1, 0, 5), (728, 1, 0, 1), (800, 1, 0, 2), (808, 1, 0, 1),
                                (810, 1, 0, 1.0), (882, 1, 0, 30), (890, 1, 0, 1)]


def checksum_follows_pumps():
    config, protected = read(610)[2], read(637)[2]
    status = write(603, 3)
    ic.check(read(610)[2] != config, "configuration checksum unchanged at %d" % config)
    expect_read(637, protected)
    return status


def expect_date(first, channel, date):
    for k, part in enumerate(date):
        expect_read(first + k, part, channel=channel)


def sheets():
    """The three data sheets of the simulator (channel 1 fitted), the configuration read-outs beside them."""
    run([
        ("simulator's sheet values", lambda: [read(n, ch)[0] for n, ch, _ in SHEET_VALUES], [0] * len(SHEET_VALUES),
         lambda: [expect_read(n, v, channel=ch) for n, ch, v in SHEET_VALUES]),
        ("simulator's dates", lambda: [read(n, ch)[0] for n, ch, _ in SHEET_DATES], [0] * len(SHEET_DATES),
         lambda: [expect_date(n, ch, d) for n, ch, d in SHEET_DATES]),
        ("sheet writes outside service mode",
         lambda: [write(n, v, channel=ch, step=st, real=isinstance(v, float)) for n, ch, st, v in
                  SHEET_WRITES_IN_SERVICE_ONLY], [31] * len(SHEET_WRITES_IN_SERVICE_ONLY),
         lambda: (expect_read(600, 1), expect_date(604, 0, (21, 1, 20)), expect_read(808, 202560, channel=1))),
        # The calibration stores the pressure zero in any mode, and so may a client.
        ("pressure offset outside service mode", lambda: write(703, 321, channel=1), 0,
         lambda: expect_read(703, 321, channel=1)),
        ("wait for external ready on", lambda: write(521, 1), 0, lambda: expect_read(521, 1)),
        ("wait for external ready off", lambda: write(521, 0), 0, lambda: expect_read(521, 0)),
        ("firmware versions of the IO controller and channel 1", lambda: [read(n)[0] for n in (501, 506)], [0, 0], None),
        ("no IO extension on channel 2", lambda: read(507)[0], 0, lambda: expect_read(507, 0.0)),
        ("mainboard revision from the board's identification", lambda: read(690)[0], 0, lambda: expect_read(690, 12)),
        ("enter service mode", lambda: command(8), 0, lambda: expect_read(70, 1)),
        # One part of a date written, the other two kept as the sheet holds them.
        ("mainboard first installation day", lambda: write(604, 5), 0, lambda: expect_date(604, 0, (5, 1, 20))),
        ("its year", lambda: write(606, 26), 0, lambda: expect_date(604, 0, (5, 1, 26))),
        ("controller production month", lambda: write(719, 3, channel=1), 0, lambda: expect_date(718, 1, (7, 3, 21))),
        ("module production year", lambda: write(882, 30, channel=1), 0, lambda: expect_date(880, 1, (4, 12, 30))),
        ("system repair month", lambda: write(635, 9), 0, lambda: expect_date(634, 0, (22, 9, 20))),
        ("module's board repair day", lambda: write(823, 2, channel=1), 0, lambda: expect_date(823, 1, (2, 1, 21))),
        ("day 32", lambda: write(604, 32), 18, lambda: expect_read(604, 5)),
        ("month 13", lambda: write(605, 13), 18, lambda: expect_read(605, 1)),
        ("month -1", lambda: write(705, -1, channel=1), 19, lambda: expect_read(705, 8, channel=1)),
        # Values kept by each sheet, in its own units: hours in quarters, maxima whole.
        ("number of pumps", lambda: write(603, 2), 0, lambda: expect_read(603, 2)),
        ("256 pumps", lambda: write(603, 256), 18, lambda: expect_read(603, 2)),
        ("mainboard structure versions", lambda: [write(600, 3), write(615, 4)], [0, 0],
         lambda: (expect_read(600, 3), expect_read(615, 4))),
        ("mainboard board serial, type and revision", lambda: [write(616, 4242), write(617, 512), write(618, 7)],
         [0] * 3, lambda: (expect_read(616, 4242), expect_read(617, 512), expect_read(618, 7))),
        ("board type above 16 bits", lambda: write(617, 65536), 18, lambda: expect_read(617, 512)),
        ("controller structure versions", lambda: [write(700, 3, channel=1), write(714, 4, channel=1)], [0, 0],
         lambda: (expect_read(700, 3, channel=1), expect_read(714, 4, channel=1))),
        ("controller scale code, serial, type and revision",
         lambda: [write(n, v, channel=1) for n, v in ((702, 9), (715, 4711), (716, 512), (717, 3))], [0] * 4,
         lambda: [expect_read(n, v, channel=1) for n, v in ((702, 9), (715, 4711), (716, 512), (717, 3))]),
        ("controller operating hours 10.3", lambda: write(711, 10.3, channel=1, real=True), 0,
         lambda: expect_read(711, 10.25, channel=1)),
        ("negative operating hours", lambda: write(711, -1.0, channel=1, real=True), 19,
         lambda: expect_read(711, 10.25, channel=1)),
        ("controller maximum 45.5", lambda: write(712, 45.5, channel=1, real=True), 0,
         lambda: expect_read(712, 46.0, channel=1)),
        ("module structure versions", lambda: [write(800, 3, channel=1), write(813, 4, channel=1)], [0, 0],
         lambda: (expect_read(800, 3, channel=1), expect_read(813, 4, channel=1))),
        ("module injections, board serial, type and revision",
         lambda: [write(n, v, channel=1) for n, v in ((808, 12), (814, 99), (815, 2), (816, 5))], [0] * 4,
         lambda: [expect_read(n, v, channel=1) for n, v in ((808, 12), (814, 99), (815, 2), (816, 5))]),
        ("module operating hours 2.6", lambda: write(809, 2.6, channel=1, real=True), 0,
         lambda: expect_read(809, 2.5, channel=1)),
        ("module maximum pressure 250.4 kPa", lambda: write(810, 250.4, channel=1, real=True), 0,
         lambda: expect_read(810, 250.0, channel=1)),
        ("module maximum temperature 120.5", lambda: write(811, 120.5, channel=1, real=True), 0,
         lambda: expect_read(811, 121.0, channel=1)),
        ("module maximum temperature below 0", lambda: write(811, -1.0, channel=1, real=True), 19,
         lambda: expect_read(811, 121.0, channel=1)),
        ("cabinet maximum above a byte", lambda: write(613, 256), 18, None),
        # User bytes by index; the index is the step.
        ("mainboard user byte 5", lambda: write(638, 171, step=5), 0, lambda: expect_read(638, 171, step=5)),
        ("controller user byte 0", lambda: write(728, 7, channel=1, step=0), 0,
         lambda: expect_read(728, 7, channel=1, step=0)),
        ("module user byte 511", lambda: write(890, 255, channel=1, step=511), 0,
         lambda: expect_read(890, 255, channel=1, step=511)),
        ("user byte 512", lambda: write(638, 1, step=512), 15, None),
        ("user byte value 256", lambda: write(638, 256, step=5), 18, lambda: expect_read(638, 171, step=5)),
        # A section's checksum follows its fields and is only read.
        ("checksums read-only", lambda: [write(n, 0, channel=ch) for n, ch in ((610, 0), (713, 1), (889, 1))],
         [31] * 3, None),
        ("configuration checksum follows the pumps, the protected one stays", checksum_follows_pumps, 0, None),
        # Channel 2 has no board: its sheets read as none and take nothing.
        ("controller date of channel 2", lambda: write(704, 1, channel=2), 1, lambda: expect_read(704, -1, channel=2)),
        ("module operating hours of channel 2", lambda: write(809, 1.0, channel=2, real=True), 1,
         lambda: expect_read(809, 0.0, channel=2)),
    ])


# The zones' control constants: (zone, first number, channel, the zone's starting Kp, Ki, Kd, band).
ZONE_CONSTANTS = [("sample line", 400, 0, (64, 24, 0, 1000)), ("column", 404, 1, (222, 400, 4, 100)),
                  ("injector", 408, 1, (200, 200, 6, 100))]


def zones():
    """The zones' control constants: each written alone and read back, the other three of its zone kept;
    a channel without a zone refuses, one outside 1-4 is refused by its address."""
    names = ("Kp", "Ki", "Kd", "band")
    for zone, first, channel, start in ZONE_CONSTANTS:
        for k, want in enumerate(start):
            expect_read(first + k, want, channel)
        for k, name in enumerate(names):
            value = 1000 + 10 * first + k
            status = write(first + k, value, channel)
            ic.check(status == 0, "%s %s %d: status %d" % (zone, name, value, status))
            for j in range(4):
                expect_read(first + j, value if j == k else start[j], channel)
            ic.check(write(first + k, start[k], channel) == 0, "%s %s back" % (zone, name))
            print("ok %s %s" % (zone, name))
    run([
        ("sample line's constants whatever the channel", lambda: write(400, 70, channel=3), 0,
         lambda: expect_read(400, 70, channel=0)),
        ("column Kp of a channel without a board", lambda: write(404, 300, channel=2), 1,
         lambda: expect_read(404, -1, channel=2)),
        # The missing zone reads -1: writing that same -1 must not pass for a kept value.
        ("column Kp -1 of a channel without a board", lambda: write(404, -1, channel=2), 1,
         lambda: expect_read(404, -1, channel=2)),
        ("column Kp of channel 5", lambda: write(404, 300, channel=5), 8, lambda: expect_read(404, 222, channel=1)),
        ("injector band of channel 0", lambda: write(411, 50, channel=0), 8, lambda: expect_read(411, 100, channel=1)),
    ])


def main():
    global c
    c = connect()
    ic.check(c.login(0) == 0, "controller login")
    scenario = sys.argv[3] if len(sys.argv) > 3 else "owners"
    if scenario != "owners":
        {"persist": persist, "persisted": persisted, "selector": selector, "ports": ports,
         "devices": devices, "instrument": instrument, "channelboard": channelboard,
         "automation": automation, "lcd": lcd, "tasksoff": tasksoff, "appio": appio,
         "integrator": integrator, "hardware": hardware, "sheets": sheets, "modbus": modbus,
         "appresults": appresults, "zones": zones, "boardsettings": boardsettings, "analyse": analyse, "errorflags": errorflags}[scenario]()
        return
    # (what, action, expected status, then-check)
    rows = [
        ("software version from the build", lambda: read(500)[0], 0,
         lambda: ic.check(read(500)[1] > 4.0, "500 %r" % (read(500)[1],))),
        ("times through below run control's range", lambda: write(15, 0), 19, None),
        ("valve position above 64 refused by the limits", lambda: write(22, 65, step=1), 18, None),
        # This root configures no stream selector: run control keeps no sequence table, so it refuses
        # to clear or extend one; stopping automation that does not run is accepted.
        ("clear the sequence without a stream selector", lambda: command(22), 1, None),
        ("append without a sequence table", lambda: command(19), 1, None),
        ("stop automation while idle", lambda: command(17), 0, None),
        ("recalculation replicates kept", lambda: write(73, 3), 0, lambda: expect_read(73, 3)),
        ("clear calibration levels", lambda: command(26), 0, None),
        ("recalculate calibration curves", lambda: command(27), 0, None),
        ("store files on flash: on from start", lambda: 0, 0, lambda: expect_read(94, 1)),
        ("store files on flash off", lambda: write(94, 0), 0, lambda: expect_read(94, 0)),
        ("store files on flash on", lambda: write(94, 1), 0, lambda: expect_read(94, 1)),
        # Run control's settings and read-outs come from run control: without a stream selector the
        # sequence table's level is the non-addressable controller's and a line write is refused.
        ("manual stream kept by run control", lambda: write(62, 5), 0, lambda: expect_read(62, 5)),
        ("manual run type", lambda: write(60, 3), 0, lambda: expect_read(60, 3)),
        ("manual level", lambda: write(61, 2), 0, lambda: expect_read(61, 2)),
        ("sequence level without a table", lambda: write(25, 4, step=1), 0, lambda: expect_read(25, 4, step=7)),
        ("sequence valve position without a table", lambda: write(22, 5, step=1), 1,
         lambda: expect_read(22, 0, step=1)),
        ("sequence slot without a table: accepted, nothing kept", lambda: write(1010, 4, channel=1, step=1), 0,
         lambda: expect_read(1010, 0, channel=1, step=1)),
        ("calibration block slot without a block", lambda: write(1010, 4, channel=2, step=1), 1, None),
        ("run mode idle", lambda: read(138)[0], 0, lambda: expect_read(138, 0)),
        ("no sequence lines", lambda: read(144)[0], 0, lambda: expect_read(144, 0)),
        ("stream selector not configured", lambda: read(525)[0], 0, lambda: expect_read(525, 0)),
        ("not waiting between runs", lambda: read(162)[0], 0, lambda: expect_read(162, 0.0)),
        # Solutions: the slot's name, saving and loading; slots outside 1-9 are refused by the address.
        ("slot 3 name", lambda: [write(1004, v, channel=i + 1, step=3) for i, v in enumerate((65, 66, 0))],
         [0, 0, 0], lambda: (expect_read(1004, 65, channel=1, step=3), expect_read(1004, 66, channel=2, step=3))),
        ("save slot 3", lambda: write(1002, 0, step=3), 0, None),
        ("load slot 3", lambda: write(1003, 0, step=3), 0, lambda: expect_read(1004, 65, channel=1, step=3)),
        # Loading a slot replaces the database: the application reads its settings from it again, so a
        # change made after saving (held by the application only) is gone.
        ("save slot 4 without a name", lambda: write(1002, 0, step=4), 1, None),
        ("slot 4 name", lambda: [write(1004, v, channel=i + 1, step=4) for i, v in enumerate((77, 0))], [0, 0], None),
        ("save slot 4", lambda: write(1002, 0, step=4), 0, None),
        ("normalised components changed after saving", lambda: write(2019, 7), 0, lambda: expect_read(2019, 7)),
        ("load slot 4", lambda: write(1003, 0, step=4), 0, lambda: expect_read(2019, 0)),
        ("save slot 10", lambda: write(1002, 0, step=10), 15, None),
        ("load slot 0", lambda: write(1003, 0, step=0), 15, None),
        ("a slot name without its slot", lambda: write(1004, 65, channel=1, step=0), 15, None),
        # The error log: the written number becomes an entry (the caller finds it in the file).
        ("error to the error log", lambda: write(93, 4711), 0, lambda: expect_read(93, 4711)),
        # The application's settings and read-outs.
        ("normalised components", lambda: write(2019, 5), 0, lambda: expect_read(2019, 5)),
        ("component 2's channel", lambda: write(2022, 3, step=2), 0, lambda: expect_read(2022, 3, step=2)),
        ("component 2's name", lambda: [write(2021, v, channel=i + 1, step=2) for i, v in enumerate((67, 49, 0))],
         [0, 0, 0], lambda: expect_read(2021, 49, channel=2, step=2)),
        ("alarm 4's minimum", lambda: write(2033, 1.5, step=4, real=True), 0, lambda: expect_read(2033, 1.5, step=4)),
        ("timed relay 2's event beyond the events: refused by the application", lambda: write(2005, 9999, step=2), 1,
         None),
        ("analog output 3's high signal", lambda: write(2014, 20.0, channel=3, real=True), 0,
         lambda: expect_read(2014, 20.0, channel=3)),
        ("digital input 2's function", lambda: write(2001, 1, channel=2), 0, lambda: expect_read(2001, 1, channel=2)),
        ("verification 5's maximum", lambda: write(2044, 9.25, step=5, real=True), 0,
         lambda: expect_read(2044, 9.25, step=5)),
        ("C6+ ratio 2", lambda: write(2068, 0.25, step=2, real=True), 0, lambda: expect_read(2068, 0.25, step=2)),
        ("no analysis yet", lambda: read(2202)[0], 0, lambda: expect_read(2202, 0)),
        ("no data available yet", lambda: read(2200)[0], 0, lambda: expect_read(2200, 0)),
        ("no data to take yet", lambda: read(2201)[0], 0, lambda: expect_read(2201, 0)),
        ("no data to take yet, second window flag", lambda: read(2238)[0], 0, lambda: expect_read(2238, 0)),
        ("analysis counter preset", lambda: write(2303, 41), 0, lambda: expect_read(2202, 41)),
        ("analysis counter beyond its wrap: refused", lambda: write(2303, 2000000000), 18, lambda: expect_read(2202, 41)),
        ("test samples", lambda: write(2300, 1), 0, lambda: expect_read(2300, 1)),
        ("no more test samples", lambda: write(2300, 0), 0, lambda: expect_read(2300, 0)),
        ("application disabled", lambda: write(2304, 1), 0, lambda: expect_read(2304, 1)),
        ("application enabled", lambda: write(2304, 0), 0, lambda: expect_read(2304, 0)),
        ("data-available window of 90 s", lambda: write(2305, 90), 0, lambda: expect_read(2305, 90)),
        ("a negative window: refused", lambda: write(2305, -1), 19, lambda: expect_read(2305, 90)),
        ("alarm relays fitted", lambda: write(2046, 4), 0, lambda: expect_read(2046, 4)),
        ("timed relays fitted", lambda: write(2047, 6), 0, lambda: expect_read(2047, 6)),
        ("seven timed relays: refused", lambda: write(2047, 7), 18, lambda: expect_read(2047, 6)),
        ("digital inputs fitted", lambda: write(2048, 16), 0, lambda: expect_read(2048, 16)),
        ("analog outputs fitted", lambda: write(2049, 2), 0, lambda: expect_read(2049, 2)),
        ("analog inputs fitted, the analog-input count", lambda: write(2050, 3), 0,
         lambda: (expect_read(2050, 3), expect_read(2045, 3))),
        ("digital input 2 not latched", lambda: read(2207, channel=2)[0], 0, lambda: expect_read(2207, 0, channel=2)),
        ("analog input 1 at sampling", lambda: read(2210, channel=1)[0], 0, lambda: expect_read(2210, 0.0, channel=1)),
        ("analog input 7: no such input", lambda: read(2209, channel=7)[0], 8, None),
        ("verification passed", lambda: read(2213)[0], 0, lambda: expect_read(2213, 0)),
        ("verification check 5", lambda: read(2214, step=5)[0], 0, lambda: expect_read(2214, 0, step=5)),
        ("analog output 3's signal", lambda: read(2215, channel=3)[0], 0, lambda: expect_read(2215, 0.0, channel=3)),
        # The component by difference and the energy-metering method and constants.
        ("by difference on", lambda: write(2062, 1), 0, lambda: expect_read(2062, 1)),
        ("by-difference channel 4", lambda: write(2063, 4), 0, lambda: expect_read(2063, 4)),
        ("by-difference channel 5: no such channel", lambda: write(2063, 5), 18, lambda: expect_read(2063, 4)),
        ("by-difference component 3", lambda: write(2064, 3), 0, lambda: expect_read(2064, 3)),
        ("ISO method", lambda: write(2100, 1), 0, lambda: expect_read(2100, 1)),
        ("a method outside the list: refused by the application", lambda: write(2100, 99), 1,
         lambda: expect_read(2100, 1)),
        ("two constants rows", lambda: write(2101, 2), 0, lambda: expect_read(2101, 2)),
        ("a 101st row: refused", lambda: write(2101, 101), 18, lambda: expect_read(2101, 2)),
        ("row 2's molar mass", lambda: write(2119, 30.07, step=2, real=True), 0,
         lambda: expect_read(2119, 30.07, step=2)),
        ("row 2's ISO gross value", lambda: write(2120, 1562.14, step=2, real=True), 0,
         lambda: expect_read(2120, 1562.14, step=2)),
        ("row 2's ISO net value, beside the gross one", lambda: write(2121, 1412.0, step=2, real=True), 0,
         lambda: (expect_read(2121, 1412.0, step=2), expect_read(2120, 1562.14, step=2))),
        ("row 1 is air", lambda: write(2129, 1, step=1), 0, lambda: expect_read(2129, 1, step=1)),
        ("row 1 is not water", lambda: write(2128, 0, step=1), 0, lambda: expect_read(2128, 0, step=1)),
        ("row 5 skips rows 3 and 4: refused", lambda: write(2119, 1.0, step=5, real=True), 1, None),
        ("GPA base pressure", lambda: write(2109, 14.696, real=True), 0, lambda: expect_read(2109, 14.696)),
        ("combustion temperature", lambda: write(2149, 25.0, real=True), 0, lambda: expect_read(2149, 25.0)),
        ("water amount is a result", lambda: write(2102, 1.0, real=True), 31, None),
        # The export settings: the FTP switch mask by bit, texts by character, passwords never back.
        ("FTP export on", lambda: write(9003, 1, step=0), 0,
         lambda: (expect_read(9003, 1, step=0), expect_read(9003, 0, step=1))),
        ("FTP exports reports", lambda: write(9003, 1, step=2), 0,
         lambda: (expect_read(9003, 1, step=2), expect_read(9003, 1, step=0))),
        ("FTP export off, reports kept", lambda: write(9003, 0, step=0), 0,
         lambda: (expect_read(9003, 0, step=0), expect_read(9003, 1, step=2))),
        ("FTP server", lambda: text_items(9004, "ftp.example.net"), [0] * 17,
         lambda: expect_text(9004, "ftp.example.net")),
        ("shorter FTP server over the longer", lambda: text_items(9004, "gc-ftp"), [0] * 8,
         lambda: expect_text(9004, "gc-ftp")),
        ("a character past the text's end", lambda: write(9004, 65, step=9), 1, lambda: expect_text(9004, "gc-ftp")),
        ("step 0 only clears", lambda: write(9004, 65, step=0), 1, lambda: expect_text(9004, "gc-ftp")),
        ("FTP login", lambda: text_items(9005, "meter"), [0] * 7, lambda: expect_text(9005, "meter")),
        ("FTP password: taken, read as an empty text", lambda: text_items(9006, "Pw-4711!"), [0] * 10,
         lambda: expect_text(9006, "")),
        ("FTP folder", lambda: text_items(9007, "/in/gc"), [0] * 8, lambda: expect_text(9007, "/in/gc")),
        ("a server name longer than the setting", lambda: text_items(9004, "x" * 42), [0] * 42 + [1, 0],
         lambda: expect_text(9004, "x" * 41)),
        ("USB password", lambda: text_items(9104, "usb-Pw"), [0] * 8, lambda: expect_text(9104, "")),
        ("USB folder", lambda: text_items(9105, "gc/out"), [0] * 8, lambda: expect_text(9105, "gc/out")),
        # Without a stream selector no position is a configured one.
        ("select a stream without a selector", lambda: write(39, 1), 18, lambda: expect_read(58, 0)),
        # Service mode: taken (the watchdog is told, the LEDs blink).
        ("enter service mode", lambda: command(8), 0, None),
        # The integrator's peak and calibration tables (channel, step: peak entry).
        ("peak 2's retention time", lambda: write(1196, 1.25, channel=1, step=2, real=True), 0,
         lambda: expect_read(1196, 1.25, channel=1, step=2)),
        ("peak 2's name", lambda: [write(1176 + i, v, channel=1, step=2) for i, v in enumerate((78, 50, 0))],
         [0, 0, 0], lambda: (expect_read(1176, 78, channel=1, step=2), expect_read(1177, 50, channel=1, step=2))),
        ("peak 2's level 3 amount", lambda: write(1232, 4.5, channel=1, step=2, real=True), 0,
         lambda: (expect_read(1232, 4.5, channel=1, step=2), expect_read(1231, 0.0, channel=1, step=2))),
        ("peak 2's linear coefficient", lambda: read(1242, channel=1, step=2)[0], 0, None),
        ("preset timed relays", lambda: command(31), 0, None),
        ("preset alarm relays", lambda: command(32), 0, None),
        ("preset analog outputs", lambda: command(33), 0, None),
        ("preset latched inputs", lambda: command(34), 0, None),
        ("reset all alarms", lambda: command(35), 0, None),
        ("LCD contrast", lambda: write(11004, 45), 0, lambda: expect_read(11004, 45)),
        ("LCD contrast above 100 refused", lambda: write(11004, 101), 1, lambda: expect_read(11004, 45)),
        ("LCD back light", lambda: write(11005, 20), 0, lambda: expect_read(11005, 20)),
        ("LCD refresh time", lambda: write(11006, 15), 0, lambda: expect_read(11006, 15)),
        ("LCD rows in use", lambda: write(11007, 6), 0, lambda: expect_read(11007, 6)),
        ("LCD row 3's parameter", lambda: write(11008, 153, step=3), 0, lambda: expect_read(11008, 153, step=3)),
        ("LCD row 3's channel", lambda: write(11009, 2, step=3), 0, lambda: expect_read(11009, 2, step=3)),
        ("LCD row 3's peak", lambda: write(11010, 300, step=3), 0, lambda: expect_read(11010, 300, step=3)),
        ("LCD row 3's value type", lambda: write(11012, 1, step=3), 0, lambda: expect_read(11012, 1, step=3)),
        ("LCD row 3's value type 2 refused", lambda: write(11012, 2, step=3), 1, lambda: expect_read(11012, 1, step=3)),
        ("LCD row 3's line", lambda: write(11013, 3, step=3), 0, lambda: expect_read(11013, 3, step=3)),
        ("LCD refresh now without a panel", lambda: command(11004), 0, None),
        # The serial devices without a port (as in the emulator): their tasks never start, their
        # numbers answer, the ports are settings for the next start.
        ("stream selector port", lambda: write(10001, 6), 0, lambda: expect_read(10001, 6)),
        ("stream selector port above 256", lambda: write(10001, 257), 18, lambda: expect_read(10001, 6)),
        ("stream selector port none", lambda: write(10001, 0), 0, lambda: expect_read(10001, 0)),
        ("selector positions without a selector", lambda: read(10002)[0], 0, lambda: expect_read(10002, 0)),
        ("position asked without a selector", lambda: read(10003)[0], 0, lambda: expect_read(10003, 0)),
        ("position reported without a selector", lambda: read(10004)[0], 0, lambda: expect_read(10004, 0)),
        ("field case port", lambda: write(10101, 2), 0, lambda: expect_read(10101, 2)),
        ("field case port -1", lambda: write(10101, -1), 19, lambda: expect_read(10101, 2)),
        ("firmware update without a field case", lambda: command(41), 1, None),
        ("charging without a field case", lambda: command(42, channel=1), 1, None),
        ("battery 0", lambda: command(42, channel=0), 8, None),
        ("battery 3", lambda: command(42, channel=3), 8, None),
        # The export's other settings.
        ("FTP sequence numbers up to 500", lambda: write(9008, 500), 0, lambda: expect_read(9008, 500)),
        ("FTP sequence numbers up to 10000", lambda: write(9008, 10000), 18, lambda: expect_read(9008, 500)),
        ("FTP time-stamped names", lambda: write(9008, 0), 0, lambda: expect_read(9008, 0)),
        ("FTP port", lambda: write(9009, 2121), 0, lambda: expect_read(9009, 2121)),
        ("FTP port 0", lambda: write(9009, 0), 19, lambda: expect_read(9009, 2121)),
        ("FTP port 65536", lambda: write(9009, 65536), 18, lambda: expect_read(9009, 2121)),
        ("USB export on", lambda: write(9103, 1, step=0), 0,
         lambda: (expect_read(9103, 1, step=0), expect_read(9103, 0, step=1), expect_read(9003, 0, step=0))),
        ("USB exports file type 3", lambda: write(9103, 1, step=3), 0,
         lambda: (expect_read(9103, 1, step=3), expect_read(9103, 1, step=0))),
        ("USB export off, file type 3 kept", lambda: write(9103, 0, step=0), 0,
         lambda: (expect_read(9103, 0, step=0), expect_read(9103, 1, step=3))),
        ("USB switch index 4", lambda: write(9103, 1, step=4), 15, None),
        ("USB sequence numbers up to 9999", lambda: write(9106, 9999), 0,
         lambda: (expect_read(9106, 9999), expect_read(9008, 0))),
    ]
    # Numbers their owners register themselves answer.
    for number, channel in ((161, 0), (222, 0), (510, 0), (511, 0), (512, 0), (513, 0), (1450, 1), (1459, 1),
                            (2297, 0), (12013, 0), (12014, 0), (8005, 0), (8008, 0), (8012, 0)):
        rows.append(("owner-registered %d" % number, lambda n=number, ch=channel: read(n, ch)[0], 0, None))
    # The system's free memory in kB, -1 where the root has no /proc/meminfo.
    rows.append(("free memory", lambda: read(59)[0], 0,
                 lambda: ic.check(read(59)[2] == -1 or read(59)[2] > 0, "59 %r" % (read(59)[2],))))
    # The serial link's retransmission count and the USB-serial adapter list (none in this root).
    rows.append(("link retransmissions", lambda: read(56)[0], 0, None))
    rows.append(("adapters present", lambda: read(13000)[0], 0, lambda: expect_read(13000, 0)))
    rows.append(("adapter slots", lambda: read(13001)[0], 0, lambda: expect_read(13001, 3)))
    rows.append(("adapter identifier ends at once", lambda: read(13002, 2, 0)[0], 0, lambda: expect_read(13002, 0, 2, 0)))
    rows.append(("adapter inactive", lambda: read(13003, 1)[0], 0, lambda: expect_read(13003, 0, 1)))
    # The clock's six fields in the PC's order, applied together; a date that does not exist refuses them.
    rows.append(("clock list of 29 February 2028", lambda: clock_list(2028, 2, 29, 13, 14, 15),
                 (0, [0] * 6), None))
    rows.append(("clock list of 29 February 2027", lambda: clock_list(2027, 2, 29, 13, 14, 15),
                 (28, [19] * 6), None))
    # The addresses go to the network configuration file, first octet in the least significant byte;
    # the network script applies them when the network restarts. (Before the host name: a read of
    # a network value keeps the live one for the next write of the file.)
    rows.append(("IP address 10.0.0.5", lambda: write(900, 0x0500000A), 0, None))
    rows.append(("the factory address is no setting", lambda: write(900, 0x0500000A, step=1), 15, None))
    rows.append(("net mask 255.255.255.0", lambda: write(901, 0x00FFFFFF), 0, None))
    rows.append(("gateway 10.0.0.1", lambda: write(902, 0x0100000A), 0, None))
    # The host name as one list of characters: set once, at the list's end, up to its first 0.
    rows.append(("host name list", lambda: write_list([(903, 71), (904, 67), (905, 55), (906, 0), (907, 90)]),
                 (0, [0] * 5), None))
    rows.append(("host name that is not one", lambda: write_list([(903, 97), (904, 59), (905, 98), (906, 0)]),
                 (28, [1] * 4), None))
    # The connection's own inactivity time-out reads back as it was written.
    rows.append(("own time-out", lambda: read(223)[0], 0, lambda: expect_read(223, 60)))
    rows.append(("own time-out set", lambda: write(223, 45), 0, lambda: expect_read(223, 45)))
    # The network and the instrument restart after their replies (the host-actions seam only logs).
    rows.append(("network restart", lambda: command(13001), 0, None))
    rows.append(("instrument restart", lambda: command(2), 0, None))
    run(rows)


if __name__ == "__main__":
    try:
        main()
    except (ic.Failure, EOFError, OSError) as e:
        print("FAIL: %s" % e, file=sys.stderr)
        sys.exit(1)
