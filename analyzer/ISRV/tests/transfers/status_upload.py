#!/usr/bin/env python3
"""The PC's status poll after one finished analysis: the configuration it builds the lists from (installed
channels, heated sample line, heated injectors, pressure control), then the three status lists: status,
advanced status and set points. Every item answers 0 and carries the values of that run and of the method
TransferReplayTest stored before it (see run_values.py)."""
import run_values as rv
import transfer as t


def configuration(s):
    """What the PC's configuration records hold: installed channels, then per installed channel the
    injector heating (879) and the pressure control (701, 0 = configured), and the heated sample line."""
    b = s.buffer
    b.clear()
    for number in (502, 503, 504, 505, 602):
        b.add(number)
    v = {r.number: r.integer for r in s.read_list("installed channels and sample line")}
    installed = [n for n in range(1, 5) if v[501 + n] == 1]
    cfg = {"installed": installed, "heated_inlet": v[602] == 1, "inj_heat": {}, "egc": {}}
    t.check(installed == rv.CHANNELS, "installed channels %s, the simulators fit %s" % (installed, rv.CHANNELS))
    b.clear()
    for n in installed:
        b.add(879, channel=n)
        b.add(701, channel=n)
    for r in s.read_list("injector heating and pressure control"):
        if r.number == 879:
            cfg["inj_heat"][r.channel] = r.integer == 1
        else:
            cfg["egc"][r.channel] = r.integer == 0
    return cfg


def status(s, cfg):
    b = s.buffer
    b.clear()
    for number in (102, 132, 161):
        b.add(number)
    if cfg["heated_inlet"]:
        b.add(100)
        b.add(101)
    for n in cfg["installed"]:
        b.add(300, channel=n)
        b.add(301, channel=n)
        if cfg["inj_heat"][n]:
            b.add(302, channel=n)
            b.add(303, channel=n)
        for number in (304, 305, 307):
            b.add(number, channel=n)
    got = rv.values(s.read_list("upload status"))
    rv.expect_after_run("upload status", got)


def advanced(s, cfg):
    b = s.buffer
    b.clear()
    for number in (103, 104, 105, 106, 131, 126, 127, 130):
        b.add(number)
    for analog in range(1, 7):
        b.add(2209, channel=analog)
    b.add(96)
    for n in cfg["installed"]:
        for number in (308, 313, 314, 312, 309, 310):
            b.add(number, channel=n)
    got = rv.values(s.read_list("upload status advanced"))
    rv.expect_after_run("upload status advanced", got)


def setpoints(s, cfg):
    b = s.buffer
    b.clear()
    if cfg["heated_inlet"]:
        b.add(1)
    for n in cfg["installed"]:
        b.add(202, channel=n)
        if cfg["inj_heat"][n]:
            b.add(203, channel=n)
        if cfg["egc"][n]:
            b.add(209, channel=n)
        b.add(215, channel=n)
    t.check(b.count > 0, "no set point to read: the PC would make no call")
    got = rv.values(s.read_list("upload status set points"))
    rv.expect_after_run("upload status set points", got)


def replay():
    s = t.Session()
    cfg = {}
    s.step("configuration of the status lists", lambda: cfg.update(configuration(s)))
    s.step("upload status", lambda: status(s, cfg))
    s.step("upload status advanced", lambda: advanced(s, cfg))
    s.step("upload status set points", lambda: setpoints(s, cfg))
    s.done()


if __name__ == "__main__":
    t.main(replay)
