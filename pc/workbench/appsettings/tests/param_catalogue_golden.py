#!/usr/bin/python3
"""The parameter catalogue's lists, written here on their own from the catalogue's tables, compared
with what the program's catalogue builds on a real instrument object for the same set-up
(ParamCatalogueDump).

Runs every scenario (components, analog and digital inputs) under four firmware and calculation
method combinations and prints a unified diff of the first list that differs."""
import argparse
import sys

from golden_lists import matches

TYPES = [  # code, text, alarm, verification, analog output
    (0, "None", 1, 1, 1), (1, "ESTD Amounts", 1, 1, 1), (2, "Normalized Amounts", 1, 1, 1),
    (3, "Sample results", 1, 1, 1), (4, "Verifications", 1, 0, 0), (5, "Analog inputs", 1, 1, 1),
    (6, "ISO 6976 / GOST 31369 Results", 1, 1, 1), (7, "ASTM / GPA Results", 1, 1, 1),
    (8, "GC Status", 1, 0, 1), (9, "Digital Inputs", 1, 0, 0), (10, "Any Alarm", 1, 0, 0),
    (11, "Verification Failure", 0, 0, 1), (12, "Start Run Error", 1, 0, 0),
]
WINDOWS = ["alarm", "verification", "output"]

ISO_SHORT = ["0. None", "1. Dry.Zmix", "2. Dry.Molar Mass", "3. Dry.Rel.Dens.Ideal", "4. Dry.Wobbe index",
             "5. Dry.Hs.v.Real", "6. Dry.Hi.v.Real", "7. Dry.Gas.Dens.Real", "8. Dry.Rel.Dens.Real"]
ISO_LONG = {  # number: (alarm and verification, analog output)
    0: "None", 1: "Dry.Zmix", 2: "Dry.Molar Mass", 3: "Dry.Rel.Dens.Ideal", 4: "Dry.Rel.Dens.Real",
    5: "Dry.Gas.Dens.Ideal", 6: "Dry.Gas.Dens.Real", 7: "Dry.Hs.v.Ideal", 8: "Dry.Hs.v.Real",
    9: ("Dry.Hs.Mass", "Dry.Hs.v.Mass"), 10: ("Dry.Hs.Molar", "Dry.Hs.v.Molar"), 11: "Dry.Hi.v.Ideal",
    12: "Dry.Hi.v.Real", 13: "Dry.Hi.Mass", 14: "Dry.Hi.Molar", 15: "Dry.Wobbe.Superior.Real",
    16: "Dry.Wobbe.Inferior.Real", 17: "Sat.Zmix", 18: "Sat.Molar Mass", 19: "Sat.Rel.Dens.Ideal",
    20: "Sat.Rel.Dens.Real", 21: "Sat.Gas.Dens.Ideal", 22: "Sat.Gas.Dens.Real", 23: "Sat.Hs.v.Ideal",
    24: "Sat.Hs.v.Real", 25: ("Sat.Hs.Mass", "Sat.Hs.v.Mass"), 26: ("Sat.Hs.Molar", "Sat.Hs.v.Molar"),
    27: "Sat.Hi.v.Ideal", 28: "Sat.Hi.v.Real", 29: "Sat.Hi.Mass", 30: "Sat.Hi.Molar",
    31: "Sat.Wobbe.Superior.Real", 32: "Sat.Wobbe.Inferior.Real", 33: "Dry.Wobbe.Superior.Ideal",
    34: "Sat.Wobbe.Superior.Ideal", 35: "Dry.Wobbe.Inferior.Ideal", 36: "Sat.Wobbe.Inferior.Ideal",
}
ASTM_SHORT = ["0. None", "1. Act.Zmix", "2. Act.Molar Mass", "3. Act.Rel.Dens.Ideal", "4. Act.Wobbe index",
              "5. Act.Hv.Real", "6. Dry.Hv.Real", "7. Wet.Hv.Real", "8. Act.Rel.Dens.Real",
              "9. Act.Gas.Dens.Ideal", "10. Act.Spec.Volume", "11. Act.Hv.MJ/m3", "12. Zair"]
# The long form in its order; "*" marks the ASTM-only entries.
ASTM_LONG = """0. None|1. Act.Zmix|2. Act.Molar Mass|3. Act.Rel.Dens.Ideal|4. Act.Rel.Dens.Real|5. Act.Gas.Dens.Ideal|
6. Act.Gas.Dens.Real|7. Act.Hv.Ideal|8. Act.Hv.Real|9. Act.Hmass|10. Act.Hmolar*|11. Act.hv.ideal|12. Act.hv.real|
13. Act.hmass*|14. Act.hmolar*|15. Act.Wobbe index|16. Act.Spec.Volume|17. Act.GPM Total[gal/1000ft3]|
18. Act.Hv.MJ/m3|19. Act.hv.MJ/m3|20. Dry.Zmix|21. Dry.Molar Mass|22. Dry.Rel.Dens.Ideal|23. Dry.Rel.Dens.Real|
24. Dry.Gas.Dens.Ideal|25. Dry.Gas.Dens.Real|26. Dry.Hv.Ideal|27. Dry.Hv.Real|28. Dry.Hmass|29. Dry.Hmolar*|
30. Dry.hv.ideal|31. Dry.hv.real|32. Dry.hmass*|33. Dry.hmolar*|34. Dry.Wobbe index|35. Dry.Spec.Volume|
36. Dry.GPM Total[gal/1000ft3]|37. Dry.Hv.MJ/m3|38. Dry.hv.MJ/m3|39. Sat.Zmix|40. Sat.Molar Mass|
41. Sat.Rel.Dens.Ideal|42. Sat.Rel.Dens.Real|43. Sat.Gas.Dens.Ideal|44. Sat.Gas.Dens.Real|45. Sat.Hv.Ideal|
46. Sat.Hv.Real|47. Sat.Hmass|48. Sat.Hmolar*|49. Sat.hv.ideal|50. Sat.hv.real|51. Sat.hmass*|52. Sat.hmolar*|
53. Sat.Wobbe index|54. Sat.Spec.Volume|55. Sat.GPM Total[gal/1000ft3]|56. Sat.Hv.MJ/m3|57. Sat.hv.MJ/m3|58. Zair"""


def param_list(window, ptype, setup):
    alarm, verf, output = window == "alarm", window == "verification", window == "output"
    out = []
    if ptype in (1, 2):
        chan = " (chan " if alarm else " (Chan "
        out = ["0. None"] + [f"{i}. {name}{chan}{ch})" for i, (name, ch) in enumerate(setup["comps"], 1)]
    elif ptype == 3:
        out = ["0. None", "1. Sum ESTD", "2. Sum Estimates", "3. Bridge comp. factor"]
        out += [f"{n}. ESTD total group {n - 3}" for n in range(4, 14)]
        out += [f"{n}. Normalized total group {n - 13}" for n in range(14, 24)]
        if alarm:
            out.append("24. Total Peaks detected")
        if verf:
            out += ["24. Unknown peaks detected", "25. Total Peaks detected"]
    elif ptype == 4 and alarm:
        out = ["0. None", "1. Verification failure", "2. Stream selection failure", "3. Unknown peaks detected",
               "4. Calibration alarm"]
    elif ptype == 5:
        out = ["0. None"] + [f"{i}. Sampling Analog Input {i}" for i in range(1, setup["ai"] + 1)]
    elif ptype == 6:
        if not setup["massmol"]:
            out = list(ISO_SHORT)
        else:
            last = 36 if setup["iso2016"] else 32
            for n in range(0, last + 1):
                text = ISO_LONG[n]
                if isinstance(text, tuple):
                    text = text[1] if output else text[0]
                out.append(f"{n}. {text}")
    elif ptype == 7:
        if not setup["massmol"]:
            out = list(ASTM_SHORT)
        else:
            for entry in ASTM_LONG.replace("\n", "").split("|"):
                if entry.endswith("*"):
                    if setup["calc"] != 3:
                        continue
                    entry = entry[:-1]
                out.append(entry)
    elif ptype == 8 and (alarm or output):
        out = ["0. None", "1. Instrument Error", "2. Cabinet Temperature", "3. Ambient Pressure"]
    elif ptype == 9 and alarm:
        out = ["0. None"] + [f"{i}. Digital# {i}" for i in range(1, setup["di"] + 1)]
    elif ptype == 10 and alarm:
        out = ["0. Any Alarm"]
    elif ptype == 11 and output:
        out = ["0. None", "1. Verification Failure"]
    elif ptype == 12 and alarm:
        out = ["0. Start failure"]
    return out or ["0. None"]


def golden(setup):
    lines = []
    for w, window in enumerate(WINDOWS):
        lines += [f"{window}\ttypes\t{code}. {text}" for code, text, *offered in TYPES if offered[w]]
        for ptype in range(-1, 13):
            lines += [f"{window}\t{ptype}\t{entry}" for entry in param_list(window, ptype, setup)]
    return lines


FIRMWARE = [  # firmware number, mass-molar results, ISO 6976:2016 results, calculation method
    (3.3027950, False, False, 3),
    (4.0030241, True, False, 0),
    (4.0331200, True, True, 3),
    (4.0331200, True, True, 7),
]
SCENARIOS = {
    "three components": {"comps": [("Methane", 1), ("Ethane", 1), ("", 2)], "ai": 2, "di": 3},
    "hundred components": {"comps": [(f"P{i}", (i - 1) % 4 + 1) for i in range(1, 101)], "ai": 6, "di": 16},
    "nothing configured": {"comps": [], "ai": 0, "di": 0},
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dump", required=True, help="the ParamCatalogueDump program")
    args = parser.parse_args()
    failures = 0
    for name, scenario in SCENARIOS.items():
        for firmware, massmol, iso2016, calc in FIRMWARE:
            setup = dict(scenario, massmol=massmol, iso2016=iso2016, calc=calc)
            argv = [args.dump, "--firmware", repr(firmware), "--calc", str(calc), "--ai", str(scenario["ai"]),
                    "--di", str(scenario["di"])]
            for comp, chan in scenario["comps"]:
                argv += ["--comp", comp, str(chan)]
            if not matches(f"{name}, firmware {firmware}, method {calc}", argv, golden(setup)):
                failures += 1
    print(f"{12 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
