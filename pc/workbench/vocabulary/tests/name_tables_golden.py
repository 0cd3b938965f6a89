#!/usr/bin/env python3
"""Golden name tables for the name-table test, written from the tables of the coded settings'
names and the Modbus printout's columns but the parameter: each line is
    function <TAB> firmware <TAB> selector <TAB> code <TAB> extra <TAB> expected
for one call on the test's instrument: three normalisation components (Methane, Ethane, Propane),
channels 1 and 3 installed, 2 analog and 3 digital inputs, older ("old") or newer ("new") firmware;
Modbus registers 1-5 carry the parameter ids 110, 2405, 53, 12015 and 2260 (data type 0), registers
6-10 the parameter data types 0, 1, 2, 3 and 5 (parameter id 0); extra: the register index. "<nothing>" is no text at all.
The long lists are the tables' own lines, parsed here."""
import re
import sys

EVENTS = r"""*Integration events* (`ComboBoxTypeLib.GetIntegrationEventName`, codes 0-51; the same numbering that the integration-events editor lists and that InstrumentLink translates into the instrument's event codes): "0. None"; "1. Set Peak Width [s]"; "2. Set Threshold [10 nV]"; "3. Double Peak Width Now"; "4. Halve Peak Width Now"; "5. Estimate Threshold"; "6. Compute Noise On"; "7. Compute Noise Off"; "8. Add To Threshold"; "9. Set Minimal Height"; "10. Set Minimal Area"; "11. Set Minimal Height %"; "12. Set Minimal Area %"; "13. Turn Integration On"; "14. Turn Integration Off"; "15. Start Peak Now"; "16. End Peak Now"; "17. Split Peak Now"; "18. Detect Negative Peaks On"; "19. Detect Negative Peaks Off"; "20. Add Peaks On"; "21. Add Peaks Off"; "22. Baseline Valley To Valley On"; "23. Baseline Valley To Valley Off"; "24. Horizontal Baseline On"; "25. Horizontal Baseline Off"; "26. Horizontal Baseline By Peak On"; "27. Horizontal Baseline By Peak Off"; "28. Backward Horizontal Baseline On"; "29. Backward Horizontal Baseline Off"; "30. Horizontal Backward By Peak On"; "31. Horizontal Backward By Peak Off"; "32. Force Baseline On"; "33. Force Baseline Off"; "34. Force Baseline By Peak On"; "35. Force Baseline By Peak Off"; "36. Baseline Now"; "37. Baseline Next Valley"; "38. Set Skim Ratio"; "39. Tangent Skim Next Peaks On"; "40. Tangent Skim Next Peaks Off"; "41. Tangent Skim Rear On"; "42. Tangent Skim Rear Off"; "43. Tangent Skim Front On"; "44. Tangent Skim Front Off"; "45. Exponential Skim Next Peaks On"; "46. Exponential Skim Next Peaks Off"; "47. Exponential Skim Rear On"; "48. Exponential Skim Rear Off"; "49. Exponential Skim Front On"; "50. Exponential Skim Front Off"; "51. Set Solvent Threshold"."""

DI_FUNCTIONS = r"""*Digital-input functions* (`ComboBoxTypeLib.GetDigitalInputFunctionName`, codes 0-38): "0. None"; "1. External device status/alarm"; "2. Start Automation"; "3. Stop Automation"; "4. Start Verification Table"; "5. Start Calibration Table"; "6. reserved"; "7. Select Stream 1 (level)"; "8. Select Stream 2 (level)"; "9. Select Stream 3 (level)"; "10. Select Stream 4 (level)"; "11. Select Stream 5 (level)"; "12. Select Stream 6 (level)"; "13. Select Stream 7 (level)"; "14. Select Stream 8 (level)"; "15. Select Stream 1 (Neg.edge)"; "16. Select Stream 2 (Neg.edge)"; "17. Select Stream 3 (Neg.edge)"; "18. Select Stream 4 (Neg.edge)"; "19. Select Stream 5 (Neg.edge)"; "20. Select Stream 6 (Neg.edge)"; "21. Select Stream 7 (Neg.edge)"; "22. Select Stream 8 (Neg.edge)"; "23. Execute Seq.Line 1 (level)"; "24. Execute Seq.Line 2 (level)"; "25. Execute Seq.Line 3 (level)"; "26. Execute Seq.Line 4 (level)"; "27. Execute Seq.Line 5 (level)"; "28. Execute Seq.Line 6 (level)"; "29. Execute Seq.Line 7 (level)"; "30. Execute Seq.Line 8 (level)"; "31. Execute Seq.Line 1 (Neg.edge)"; "32. Execute Seq.Line 2 (Neg.edge)"; "33. Execute Seq.Line 3 (Neg.edge)"; "34. Execute Seq.Line 4 (Neg.edge)"; "35. Execute Seq.Line 5 (Neg.edge)"; "36. Execute Seq.Line 6 (Neg.edge)"; "37. Execute Seq.Line 7 (Neg.edge)"; "38. Execute Seq.Line 8 (Neg.edge)"."""

PARAMETER_TYPES = r"""*Parameter types* (`ComboBoxTypeLib.GetParameterTypeName`, codes 0-12): "0. None"; "1. ESTD Amounts"; "2. Normalized Amounts"; "3. Sample results"; "4. Verifications"; "5. Analog inputs"; "6. ISO 6976 / GOST 31369 Results"; "7. ASTM / GPA Results"; "8. GC Status"; "9. Digital Inputs"; "10. Any Alarm"; "11. Verification Failure"; "12. Start Run Error"."""

ISO_OLD = r"""- Parameter type 6, older firmware, ids 0-8: "0. None"; "1. Compressibility"; "2. Molar Mass"; "3. Molar Mass Ratio"; "4. Wobbe Superior"; "5. Hs"; "6. Hi"; "7. Abs. Density"; "8. Rel. Density"."""

ISO_NEW = r"""- Parameter type 6, newer firmware, ids 0-36: "0. None"; "1. Dry.Zmix"; "2. Dry.Molar Mass"; "3. Dry.Rel.Dens.Ideal"; "4. Dry.Rel.Dens.Real"; "5. Dry.Gas.Dens.Ideal"; "6. Dry.Gas.Dens.Real"; "7. Dry.Hs.v.Ideal"; "8. Dry.Hs.v.Real"; "9. Dry.Hs.v.Mass"; "10. Dry.Hs.v.Molar"; "11. Dry.Hi.v.Ideal"; "12. Dry.Hi.v.Real"; "13. Dry.Hi.Mass"; "14. Dry.Hi.Molar"; "15. Dry.Wobbe.Superior.Real"; "16. Dry.Wobbe.Inferior.Real"; "17. Sat.Zmix"; "18. Sat.Molar Mass"; "19. Sat.Rel.Dens.Ideal"; "20. Sat.Rel.Dens.Real"; "21. Sat.Gas.Dens.Ideal"; "22. Sat.Gas.Dens.Real"; "23. Sat.Hs.v.Ideal"; "24. Sat.Hs.v.Real"; "25. Sat.Hs.v.Mass"; "26. Sat.Hs.v.Molar"; "27. Sat.Hi.v.Ideal"; "28. Sat.Hi.v.Real"; "29. Sat.Hi.Mass"; "30. Sat.Hi.Molar"; "31. Sat.Wobbe.Superior.Real"; "32. Sat.Wobbe.Inferior.Real"; "33. Dry.Wobbe.Superior.Ideal"; "34. Sat.Wobbe.Superior.Ideal"; "35. Dry.Wobbe.Inferior.Ideal"; "36. Sat.Wobbe.Inferior.Ideal"."""

ASTM_OLD = r"""- Parameter type 7, older firmware, ids 0-12: "0. None"; "1. Compressibility"; "2. Molar Mass"; "3. Molar Mass Ratio"; "4. Wobbe"; "5. Hv_actual"; "6. Hv_dry"; "7. Hv_wet"; "8. S.G."; "9. Density lb/ft3"; "10. Spec.Vol.ft3/lb"; "11. Hv_Act MJ/m3"; "12. Zair"."""

ASTM_NEW = r"""- Parameter type 7, newer firmware, ids 0-58: "0. None"; "1. Act.Zmix"; "2. Act.Molar Mass"; "3. Act.Rel.Dens.Ideal"; "4. Act.Rel.Dens.Real"; "5. Act.Gas.Dens.Ideal"; "6. Act.Gas.Dens.Real"; "7. Act.Hv.Ideal"; "8. Act.Hv.Real"; "9. Act.Hmass"; "10. Act.Hmolar"; "11. Act.hv.ideal"; "12. Act.hv.real"; "13. Act.hmass"; "14. Act.hmolar"; "15. Act.Wobbe index"; "16. Act.Spec.Volume"; "17. Act.GPM Total[gal/1000ft3]"; "18. Act.Hv.MJ/m3"; "19. Act.hv.MJ/m3"; "20. Dry.Zmix"; "21. Dry.Molar Mass"; "22. Dry.Rel.Dens.Ideal"; "23. Dry.Rel.Dens.Real"; "24. Dry.Gas.Dens.Ideal"; "25. Dry.Gas.Dens.Real"; "26. Dry.Hv.Ideal"; "27. Dry.Hv.Real"; "28. Dry.Hmass"; "29. Dry.Hmolar"; "30. Dry.hv.ideal"; "31. Dry.hv.real"; "32. Dry.hmass"; "33. Dry.hmolar"; "34. Dry.Wobbe index"; "35. Dry.Spec.Volume"; "36. Dry.GPM Total[gal/1000ft3]"; "37. Dry.Hv.MJ/m3"; "38. Dry.hv.MJ/m3"; "39. Sat.Zmix"; "40. Sat.Molar Mass"; "41. Sat.Rel.Dens.Ideal"; "42. Sat.Rel.Dens.Real"; "43. Sat.Gas.Dens.Ideal"; "44. Sat.Gas.Dens.Real"; "45. Sat.Hv.Ideal"; "46. Sat.Hv.Real"; "47. Sat.Hmass"; "48. Sat.Hmolar"; "49. Sat.hv.ideal"; "50. Sat.hv.real"; "51. Sat.hmass"; "52. Sat.hmolar"; "53. Sat.Wobbe index"; "54. Sat.Spec.Volume"; "55. Sat.GPM Total[gal/1000ft3]"; "56. Sat.Hv.MJ/m3"; "57. Sat.hv.MJ/m3"; "58. Zair"."""




def quoted(line):
    return re.findall(r'"([^"]*)"', line.split(":", 1)[1])


def numbered_list(line):
    names = quoted(line)
    assert all(n.startswith("%d. " % i) for i, n in enumerate(names)), line[:40]
    return names


events = numbered_list(EVENTS)
di_functions = numbered_list(DI_FUNCTIONS)
parameter_types = numbered_list(PARAMETER_TYPES)
iso = {"old": numbered_list(ISO_OLD), "new": numbered_list(ISO_NEW)}
astm = {"old": numbered_list(ASTM_OLD), "new": numbered_list(ASTM_NEW)}
assert (len(events), len(di_functions), len(parameter_types)) == (52, 39, 13)

COMPONENTS = ["Methane", "Ethane", "Propane"]
INSTALLED = {1, 3}
ANALOG_INPUTS, DIGITAL_INPUTS = 2, 3

NOTHING = "<nothing>"


def pick(table, code):
    return table[code] if 0 <= code < len(table) else ""


def peak_table(sel, code):
    tables = {0: ["0. Nearest", "1. Max height", "2. Max area", "3. First peak", "4. Last peak"],
              1: ["0. Linear", "1. Quadratic", "2. Cubic"]}
    return pick(tables.get(sel, []), code)


def calibration(sel, code):
    tables = {0: ["Area", "Height", "Area%", "Height%"],
              1: ["Response%", "Normal", "External Standard", "Internal Standard"],
              2: ["Manual", "Curve", "Manual and Curve"],
              3: ["0. None", "1. Calibration", "2. Verification", "3. Calib+Verif", "4. Analysis", "5. Anal+Calib",
                  "6. Anal+Verif", "7. Anal+Calib+Verif"]}
    if sel == 4:
        return str(code)
    return pick(tables.get(sel, []), code)


def sample_type(code):
    names = ["0. None", "1. Analysis", "2. Calibration", "3. Blank", "4. Verification", "5. All"]
    return names[5] if code == -2 else pick(names, code)


def component(code):
    return "%d. %s" % (code, COMPONENTS[code - 1]) if 1 <= code <= len(COMPONENTS) else ""


def energy(sel, code):
    if sel == 0:
        return pick(["0. Component", "1. Air", "2. Water"], code)
    if sel in (1, 3):
        if code == 0:
            return "0. None"
        name = component(code)
        return "-" if sel == 3 and not name else name
    if sel == 2:
        return pick(["No Conversion", "MJ/m3 -> KJ/m3", "MJ/m3 -> KWH/m3", "MJ/m3 -> KCal/m3", "MJ/m3 -> BTU/CF"], code)
    if sel == 4:
        if code == 0:
            return "0. None"
        if not 1 <= code <= 4:
            return "-"
        return "%d. Channel %d" % (code, code) if code in INSTALLED else ""
    return ""


def inputs(code, count, label):
    if code == 0:
        return "0. None"
    return "%d%s%d" % (code, label, code) if 1 <= code <= count else ""


def result(firmware, ptype, pid):
    if ptype in (1, 2):
        return component(pid)
    if ptype == 3:
        if 4 <= pid <= 13:
            return "%d. ESTD total group %d" % (pid, pid - 3)
        if 14 <= pid <= 23:
            return "%d. Normalized total group %d" % (pid, pid - 13)
        if pid == 24:
            return "24. Unknown peaks detected"
        return pick(["0. None", "1. Sum Unnnormalized", "2. Sum Estimates", "3. Bridge comp. factor"], pid)
    if ptype == 4:
        return pick(["0. None", "1. Verification failure", "2. Stream selection failure",
                     "3. Unknown peaks detected"], pid)
    if ptype == 5:
        return inputs(pid, ANALOG_INPUTS, ". Input# ")
    if ptype == 6:
        return pick(iso[firmware], pid)
    if ptype == 7:
        return pick(astm[firmware], pid)
    if ptype == 8:
        return pick(["0. None", "1. Instrument Error", "2. Cabinet Temperature", "3. Ambient Pressure"], pid)
    if ptype == 9:
        return inputs(pid, DIGITAL_INPUTS, ". Digital# ")
    return {10: "0. Any Alarm", 11: "0. Verification Failure", 12: "0. Start failure"}.get(ptype, "0. None")


def ports(code, none, com1=True, com3=True):
    # The decisions on the open points: COM4 (5) and USB (6) are named; 2 is no port.
    names = {0: none, 3: "Comport 2", 5: "Comport 4", 6: "USB"}
    if com1:
        names[1] = "Comport 1"
    if com3:
        names[4] = "Comport 3"
    return names.get(code, "")


def configuration(sel, code):
    if sel == 3:
        return pick(["None", "Relays (solenoids)", "Serial (VICI)"], code)
    if sel == 6:
        return pick(["None", "1 cycle", "2 cycles", "3 cycles"], code)
    if sel == 7:
        # The record's DMD code 2 is named as the table's DMD.
        return pick(["TCD", "DMD", "DMD"], code)
    if sel == 8:
        return ports(code, "Not used", com3=False)
    if sel == 9:
        return ports(code, "Not connected", com1=False, com3=False)
    if sel in (10, 11):
        return ports(code, "Not used")
    return ""


def automation(sel, code):
    if sel == 0:
        return sample_type(code)
    if sel == 1:
        return sample_type(code + 1)
    if sel == 2:
        rf = ["Ignore", "Replace", "Append", "GOST optional"]
        return "%d. %s" % (code, rf[code]) if 0 <= code <= 3 else ""
    return ""


# Registers 1-5: their parameter ids, data type 0; registers 6-10: their data types, parameter id 0.
REGISTER_IDS = {1: 110, 2: 2405, 3: 53, 4: 12015, 5: 2260, 6: 0, 7: 0, 8: 0, 9: 0, 10: 0}
REGISTER_DATA_TYPES = {1: 0, 2: 0, 3: 0, 4: 0, 5: 0, 6: 0, 7: 1, 8: 2, 9: 3, 10: 5}


def numbered(code, last, label):
    if code == 0:
        return "0. None"
    return "%d%s%d" % (code, label, code) if 1 <= code <= last else ""


def modbus(sel, code, reg):
    if sel == 0:
        return pick(["0. Coil Status", "1. Input Status", "2. Holding Register", "3. Input Register"], code)
    if sel == 1:
        return pick(["0. Bit", "1. Int16", "2. Int32", "3. Float", "4. Double"], code)
    if sel == 2:
        pid = REGISTER_IDS[reg]
        if 108 <= pid <= 113 or 2208 <= pid <= 2210:
            return numbered(code, 6, ". Analog ")
        if 2400 <= pid <= 2500 or 12004 <= pid <= 12012:
            return numbered(code, 16, ". Stream ")
        if 52 <= pid <= 55 or pid == 2207:
            return numbered(code, 16, ". Dig.Input ")
        if pid == 12015:
            return pick(["0. Latest results", "1. Previous results", "2. 2nd Previous results",
                         "3. 3rd Previous results"], code)
        return pick(["0. Main board", "1. Channel 1", "2. Channel 2", "3. Channel 3", "4. Channel 4"], code)
    return ""


def lines():
    def row(function, firmware, sel, code, extra, expected):
        return "\t".join([function, firmware, str(sel), str(code), str(extra), expected])

    for code in range(-2, 54):
        yield row("IntegrationEvent", "-", 0, code, 0, pick(events, code))
    for sel in range(-1, 3):
        for code in range(-1, 7):
            yield row("PeakTableOption", "-", sel, code, 0, peak_table(sel, code))
    for sel in range(-1, 6):
        for code in range(-2, 10):
            yield row("CalibrationOption", "-", sel, code, 0, calibration(sel, code))
    for code in range(-1, 5):
        yield row("BridgeComponent", "-", 0, code, 0,
                  pick(["0. None", "1. Comp.1", "2. Comp.2"], code) or NOTHING)
    for code in range(-3, 8):
        yield row("SampleType", "-", 0, code, 0, sample_type(code))
    for code in range(-1, 15):
        yield row("ParameterType", "-", 0, code, 0, pick(parameter_types, code))
    for sel in (0, 1):
        for code in range(-1, 41):
            yield row("DigitalInputFunction", "-", sel, code, 0, pick(di_functions, code) if sel == 0 else "")
    for code in range(-1, 5):
        yield row("DensityType", "-", 0, code, 0, pick(["Relative Density", "Specific Gravity", "Absolute Density"],
                                                       code))
    for sel in range(0, 13):
        for code in range(-1, 9):
            yield row("ConfigurationValue", "-", sel, code, 0, configuration(sel, code))
    for sel in range(-1, 6):
        for code in range(-1, 7):
            yield row("EnergyMeterOption", "-", sel, code, 0, energy(sel, code))
    for firmware in ("old", "new"):
        for ptype in range(-1, 15):
            for pid in range(-1, 63):
                yield row("ResultParameter", firmware, ptype, pid, 0, result(firmware, ptype, pid))
    for ptype in (3, 7):
        for sel in range(-1, 5):
            for code in range(-1, 31):
                if sel != 2:
                    expected = {0: sample_type(code), 1: pick(parameter_types, code),
                                3: result("new", ptype, code)}.get(sel, "")
                    yield row("ParameterName", "new", sel, code, ptype, expected)
                expected = {0: pick(parameter_types, code), 1: result("new", ptype, code)}.get(sel, "")
                yield row("VerificationColumn", "new", sel, code, ptype, expected)
                expected = {0: sample_type(code), 1: pick(parameter_types, code),
                            3: result("new", ptype, code)}.get(sel, "")
                yield row("AnalogOutputColumn", "new", sel, code, ptype, expected)
    for sel in (-1, 0, 2, 3):
        for code in range(-1, 10):
            expected = {0: pick(["0. None", "1. Run Started", "2. Stream Selected", "3. Sampling started",
                                 "4. Injection Started", "5. Sample Calculation", "6. New Stream",
                                 "7. New Stream & Injection"], code),
                        2: pick(["0. De-energize", "1. Energize"], code)}.get(sel, "")
            yield row("TimedRelayColumn", "-", sel, code, 0, expected)
    for sel in range(-1, 4):
        for code in range(-3, 7):
            yield row("AutomationOption", "-", sel, code, 0, automation(sel, code))
    for reg in range(1, 11):
        for sel in range(-1, 5):
            # The parameter column is the Modbus setup window's catalogue, compared with the window
            # row by row in its own test.
            if sel == 3:
                continue
            for code in range(-1, 18):
                yield row("ModbusColumn", "-", sel, code, reg, modbus(sel, code, reg))


if __name__ == "__main__":
    out = open(sys.argv[1], "w", encoding="utf-8") if len(sys.argv) > 1 else sys.stdout
    for line in lines():
        out.write(line + "\n")
