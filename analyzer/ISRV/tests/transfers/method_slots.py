#!/usr/bin/env python3
"""The instrument method and the solution slots as the PC moves them: the system and channel method
downloaded (and stored, command 15) and uploaded; slot 3 named with 13 characters and saved (1002);
another method written; slot 3 loaded (1003) and the first method read back; the names of slots 1-9."""
import transfer as t

SLOT = 3
NAME = "North field 7"  # 13 characters
SENSITIVITY_WIRE = {1: 0, 2: 16, 3: 256, 4: 1024}


def method(seed):
    """A system method and channel 1's method; seed 1 is the other method."""
    return {"SamplingTime": 30 + 5 * seed, "SampleInletTemp": 60 + seed, "StabilizingTime": 10 + seed,
            "PressurizingTime": 2500 + seed, "EquilibrationTime": 1500 + seed, "PostPumpDelayTime": 700 + seed,
            "ColTemp": 80 + 10 * seed, "InjTemp": 90 + seed, "InjTime": 250 + seed, "BFTime": 12.5 + seed,
            "Runtime": 180 + 20 * seed, "DetectorOn": True, "LimitCheckON": seed == 0, "Sensitivity": 0 if seed == 0 else 3,
            "InvertSignal": seed == 1, "StartTime": 1.5, "StopTime": 2.5 + seed, "EgcProgrammed": True,
            "EgcInitP": 150000 + 1000 * seed, "EgcInitTime": 30 + seed, "EgcRiseP": 20000, "EgcFinalP": 250000,
            "PostSwitchValveDelayTime": 300 + seed}


def configuration(s):
    """What the configuration upload left on the PC for channel 1."""
    b = s.buffer
    b.clear()
    b.add(602)
    for number in (879, 878, 701):
        b.add(number, channel=1)
    v = {r.number: r.integer for r in s.read_list("configuration of channel 1")}
    return {"HeatedSampleInlet": v[602] == 1, "InjHeatEnabled": v[879] == 1, "BackflushEnabled": v[878] == 1,
            "Egc": v[701] == 0}


def system_records(b, cfg, m=None):
    b.clear()
    b.add(4, integer=m and m["SamplingTime"])
    if cfg["HeatedSampleInlet"]:
        b.add(1, real=m and m["SampleInletTemp"])
    b.add(10, integer=m and m["StabilizingTime"])
    b.add(6, integer=m and m["PressurizingTime"])
    b.add(5, integer=m and m["EquilibrationTime"])
    b.add(7, integer=m and m["PostPumpDelayTime"])


def channel_records(b, cfg, m=None, upload=False):
    """Channel 1's records in the Part's order; without m, the upload's requests."""
    g = (lambda key: None) if m is None else m.get
    b.clear()
    n = 1
    b.add(202, channel=n, real=g("ColTemp"))
    if cfg["InjHeatEnabled"]:
        b.add(203, channel=n, real=g("InjTemp"))
    b.add(205, channel=n, integer=g("InjTime"))
    if cfg["BackflushEnabled"]:
        b.add(207, channel=n, real=g("BFTime"))
    b.add(204, channel=n, integer=g("Runtime"))
    b.add(215, channel=n, integer=None if m is None else int(m["DetectorOn"]))
    b.add(217, channel=n, integer=None if m is None else (350 if m["LimitCheckON"] else 700))
    b.add(220, channel=n, integer=None if m is None else int(m["Sensitivity"] == 0))
    if upload or m["Sensitivity"] != 0:
        b.add(218, channel=n, integer=None if m is None else SENSITIVITY_WIRE[m["Sensitivity"]])
    b.add(221, channel=n, integer=None if m is None else int(m["InvertSignal"]))
    b.add(224, channel=n, real=g("StartTime"))
    b.add(225, channel=n, real=g("StopTime"))
    if cfg["Egc"]:
        b.add(208, channel=n, integer=None if m is None else (2 if m["EgcProgrammed"] else 1))
        b.add(209, channel=n, real=g("EgcInitP"))
        if upload or m["EgcProgrammed"]:
            b.add(210, channel=n, integer=g("EgcInitTime"))
            b.add(211, channel=n, integer=g("EgcRiseP"))
            b.add(212, channel=n, real=g("EgcFinalP"))
    b.add(206, channel=n, integer=g("PostSwitchValveDelayTime"))


def download(s, cfg, m):
    """As the PC downloads a method: the system and channel lists, then it has the analyser store the
    method (command 15), so that a slot saved next holds it."""
    system_records(s.buffer, cfg, m)
    s.write_list("system method")
    channel_records(s.buffer, cfg, m)
    s.write_list("channel method")
    s.expect_command(15)


def upload(s, cfg):
    got = {}
    system_records(s.buffer, cfg)
    v = {r.number: r for r in s.read_list("system method")}
    for number, key in ((4, "SamplingTime"), (10, "StabilizingTime"), (6, "PressurizingTime"), (5, "EquilibrationTime"),
                        (7, "PostPumpDelayTime")):
        got[key] = v[number].integer
    if 1 in v:
        got["SampleInletTemp"] = 30 if v[1].real >= 32676 else round(v[1].real)
    channel_records(s.buffer, cfg, upload=True)
    v = {r.number: r for r in s.read_list("channel method")}
    temp = (lambda real: 30 if real >= 32676 else round(real))
    got["ColTemp"] = temp(v[202].real)
    if 203 in v:
        got["InjTemp"] = temp(v[203].real)
    got["InjTime"] = v[205].integer
    if 207 in v:
        got["BFTime"] = v[207].real
    got["Runtime"] = v[204].integer
    got["DetectorOn"] = v[215].integer == 1
    got["LimitCheckON"] = v[217].integer < 351
    if v[220].integer == 1:
        got["Sensitivity"] = 0
    elif v[218].integer in (0, 16, 256, 1024):
        got["Sensitivity"] = {0: 1, 16: 2, 256: 3, 1024: 4}[v[218].integer]
    got["InvertSignal"] = v[221].integer == 1
    got["StartTime"], got["StopTime"] = v[224].real, v[225].real
    if cfg["Egc"]:
        got["EgcProgrammed"] = v[208].integer == 2
        got["EgcInitP"] = round(v[209].real)
        if got["EgcProgrammed"]:
            got["EgcInitTime"], got["EgcRiseP"], got["EgcFinalP"] = v[210].integer, v[211].integer, round(v[212].real)
    got["PostSwitchValveDelayTime"] = v[206].integer
    return got


# The method's fields and the item that carries each (for the known gaps, which cannot come back).
CARRIED_BY = {"SamplingTime": 4, "SampleInletTemp": 1, "StabilizingTime": 10, "PressurizingTime": 6,
              "EquilibrationTime": 5, "PostPumpDelayTime": 7, "ColTemp": 202, "InjTemp": 203, "InjTime": 205,
              "BFTime": 207, "Runtime": 204, "DetectorOn": 215, "LimitCheckON": 217, "Sensitivity": 218,
              "InvertSignal": 221, "StartTime": 224, "StopTime": 225, "EgcProgrammed": 208, "EgcInitP": 209,
              "EgcInitTime": 210, "EgcRiseP": 211, "EgcFinalP": 212, "PostSwitchValveDelayTime": 206}


def same_method(got, want):
    t.compare_values([(key, CARRIED_BY[key], got[key], want[key]) for key in got
                      if not t.is_gap(CARRIED_BY[key], writing=True)])


def save_slot(s, slot, name):
    b = s.buffer
    b.clear()
    for i in range(1, 21):
        b.add(1004, channel=i, step=slot, integer=ord(name[i - 1]) if i <= len(name) else 0)
    b.add(1002, channel=0, step=slot, integer=0)
    s.write_list("save slot %d" % slot)


def load_slot(s, slot):
    b = s.buffer
    b.clear()
    b.add(1003, step=slot, integer=0)
    s.write_list("load slot %d" % slot)


def slot_name(s, slot):
    b = s.buffer
    b.clear()
    for i in range(1, 21):
        b.add(1004, channel=i, step=slot)
    name = ["\0"] * 20
    for k, r in enumerate(s.read_list("slot %d's name" % slot)):
        if r.integer in (0, 10):
            break
        if 1 <= r.integer <= 255:
            name[k] = chr(r.integer)
    return "".join(name).strip(" ")


def replay():
    s = t.Session()
    state = {}
    s.step("configuration of channel 1", lambda: state.update(cfg=configuration(s)))
    cfg = state["cfg"]
    first, other = method(0), method(1)
    if not t.READER:
        s.step("first method downloaded", lambda: download(s, cfg, first))
        s.step("first method uploaded", lambda: same_method(upload(s, cfg), first))
    s.step("slot %d saved as %r" % (SLOT, NAME), lambda: save_slot(s, SLOT, NAME if not t.READER else "reader"))
    s.step("another method downloaded", lambda: download(s, cfg, other))
    if not t.READER:
        s.step("another method uploaded", lambda: same_method(upload(s, cfg), other))
    s.step("slot %d loaded" % SLOT, lambda: load_slot(s, SLOT))
    s.step("the first method reads back", lambda: same_method(upload(s, cfg), first))
    names = {}
    s.step("names of slots 1-9", lambda: names.update({k: slot_name(s, k) for k in range(1, 10)}))
    # A slot without a name answers the analyser's mark of one, "--".
    s.step("slot %d's name, the others unnamed" % SLOT,
           lambda: t.check(names == {k: (NAME + "\0" * 7 if k == SLOT else "--" + "\0" * 18) for k in range(1, 10)},
                           "names %r" % names))
    s.done()


if __name__ == "__main__":
    t.main(replay)
