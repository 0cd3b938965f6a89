#!/usr/bin/env python3
"""The method transfers' requests, typed from the record tables of the method upload and download:
which records a list holds, in which order, and (for a download) the value each carries.

    method_requests.py KIND CASE_JSON LIST_FILE [KIND CASE_JSON LIST_FILE ...]

KIND is system-download, system-upload, channel-download or channel-upload. CASE_JSON describes the
configuration and the method:
  {"heated": bool, "gate": bool, "unit": 0|1|2,
   "channels": [{"installed": bool, "used": bool, "injheat": bool, "backflush": bool, "egc": bool}, x4],
   "method": {"SamplingTime": ..., ..., "channels": [{"ColTemp": ..., ...}, x4]}}
LIST_FILE holds the list as it reached the client library: 32-byte records, little-endian, Channel,
Method, Step, ParmID (unsigned 32-bit), realvalue (double), intvalue, ServiceStatus (32-bit).
Prints per list "ok N" (N records) or its differences, separated by "; ", one line per list."""
import json
import struct
import sys

RECORD = '<IIIIdiI'
SENSITIVITY_WIRE = {1: 0, 2: 16, 3: 256, 4: 1024}


def to_pa(value, unit):
    """A pressure in the user's unit to the analyser's integer Pa, halves to even."""
    v = float(value)
    if unit == 0:
        v = v * 1000
    elif unit == 1:
        v = v * 100000 / 14.5038
    return round(v)


def system(case, download):
    m = case.get("method", {})
    out = [(0, 4, None, m.get("SamplingTime") if download else None)]
    if case["heated"]:
        out.append((0, 1, float(m["SampleInletTemp"]) if download else None, None))
    for number, key in ((10, "StabilizingTime"), (6, "PressurizingTime"), (5, "EquilibrationTime"),
                        (7, "PostPumpDelayTime")):
        out.append((0, number, None, m.get(key) if download else None))
    return out


def channels(case, download):
    out = []
    unit = case["unit"]
    for n in range(1, 5):
        cfg = case["channels"][n - 1]
        if not (cfg["used"] if download else cfg["installed"]):
            continue
        m = case["method"]["channels"][n - 1] if download else {}
        real = (lambda key: float(m[key])) if download else (lambda key: None)
        integer = (lambda value: value) if download else (lambda value: None)
        sens = m.get("Sensitivity", 0)
        out.append((n, 202, real("ColTemp"), None))
        if cfg["injheat"]:
            out.append((n, 203, real("InjTemp"), None))
        out.append((n, 205, None, integer(m.get("InjTime"))))
        if cfg["backflush"]:
            out.append((n, 207, real("BFTime"), None))
        out.append((n, 204, None, integer(m.get("Runtime"))))
        out.append((n, 215, None, integer(1 if m.get("DetectorOn") else 0)))
        out.append((n, 217, None, integer(350 if m.get("LimitCheckON") else 700)))
        out.append((n, 220, None, integer(0 if sens in SENSITIVITY_WIRE else 1)))
        if not download or sens in SENSITIVITY_WIRE:
            out.append((n, 218, None, integer(SENSITIVITY_WIRE.get(sens))))
        out.append((n, 221, None, integer(1 if m.get("InvertSignal") else 0)))
        if case["gate"]:
            out.append((n, 224, real("StartTime"), None))
            out.append((n, 225, real("StopTime"), None))
        if cfg["egc"]:
            programmed = m.get("EgcProgrammed")
            out.append((n, 208, None, integer(2 if programmed else 1)))
            out.append((n, 209, float(to_pa(m["EgcInitP"], unit)) if download else None, None))
            if not download or programmed:
                out.append((n, 210, None, integer(m.get("EgcInitTime"))))
                out.append((n, 211, None, to_pa(m["EgcRiseP"], unit) if download else None))
                out.append((n, 212, float(to_pa(m["EgcFinalP"], unit)) if download else None, None))
        out.append((n, 206, None, integer(m.get("PostSwitchValveDelayTime"))))
    return out


def check(kind, case, path):
    download = kind.endswith("download")
    want = system(case, download) if kind.startswith("system") else channels(case, download)
    data = open(path, "rb").read()
    got = [struct.unpack_from(RECORD, data, 32 * i) for i in range(len(data) // 32)]
    problems = []
    if len(data) % 32:
        problems.append("length %d is no whole number of records" % len(data))
    if len(got) != len(want):
        problems.append("%d records, expected %d" % (len(got), len(want)))
    for i, (g, w) in enumerate(zip(got, want)):
        channel, method, step, parm, real, integer, _status = g
        wchannel, wparm, wreal, wint = w
        if (channel, method, step, parm) != (wchannel, 0, 0, wparm):
            problems.append("record %d: channel %d method %d step %d parameter %d, expected channel %d parameter %d"
                            % (i, channel, method, step, parm, wchannel, wparm))
            continue
        # A download carries the value in its field and 0 in the other; a request carries zeros.
        if (real, integer) != (wreal if wreal is not None else 0.0, wint if wint is not None else 0):
            problems.append("record %d (parameter %d channel %d): real %r integer %d, expected %r %r"
                            % (i, parm, channel, real, integer, wreal, wint))
    return "; ".join(problems) if problems else "ok %d" % len(got)


def main():
    args = sys.argv[1:]
    for i in range(0, len(args) - 2, 3):
        print(check(args[i], json.loads(args[i + 1]), args[i + 2]))


if __name__ == "__main__":
    main()
