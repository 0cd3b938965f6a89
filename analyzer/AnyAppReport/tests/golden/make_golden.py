#!/usr/bin/env python3
"""Writes the sample-report golden files from the fixtures of SampleReportGoldenTest.cpp.

The text is rebuilt here with Python's % formatting from the row table of the report and the
energy block's tables, independently of the C++ code. Run it after a fixture changes:
    python3 make_golden.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

ENERGY_NAMES = """ISOHs ISOHi ISOHsIdeal ISOHiIdeal ISOHsMass ISOHiMass ISOHsMolar ISOHiMolar ISOSatuHsR ISOSatuHiR
ISOSatuHsI ISOSatuHiI ISOSatuHsMass ISOSatuHiMass ISOSatuHsMolar ISOSatuHiMolar ISORelDensity ISOAbsDensity
ISOAbsDensityIdeal ISOSatuRelDensityReal ISOSatuRelDensityIdeal ISOSatuAbsDensityReal ISOSatuAbsDensityIdeal
ISOWobbeInferior ISOSatuWobbeInf ISOWobbeSuperiorIdeal ISOSatuWobbeSuperiorIdeal ISOWobbeInferiorIdeal
ISOSatuWobbeInferiorIdeal SatuWaterMole BTUHvAct BTUhvAct BTUHvIdeal BTUhvIdeal BTUHvMass BTUhvMass BTUHvMol
BTUhvMol BTUHvDry BTUhvDry BTUHvIdealDry BTUhvIdealDry BTUHvMassDry BTUhvMassDry BTUHvMolDry BTUhvMolDry BTUHvWet
BTUhvWet BTUHvIdealWet BTUhvIdealWet BTUHvMassWet BTUhvMassWet BTUHvMolWet BTUhvMolWet BTUHvDryMJM3 BTUHvWetMJM3
BTUHvActMJM3 BTUhvDryMJM3 BTUhvWetMJM3 BTUhvActMJM3 BTUSG BTUSGDry BTUSGWet BTUDensityReal BTUDensityRealDry
BTUDensityRealWet BTUDensitylbft3 BTUDensitylbft3Dry BTUDensitylbft3Wet BTUSpecVolume BTUSpecVolumeDry
BTUSpecVolumeWet TotalGPM BTUTotalGPMDry BTUTotalGPMWet WaterMole EMWobbe EMDryWobbe EMSatuWobbe EMMolarMass
EMDryMolarMass EMSatuMolarMass EMMolarMassRatio EMDryMolarMassRatio EMSatuMolarMassRatio EMCompressibility
EMDryZmix EMSatuZmix""".split()


def energy_value(name):
    """Every energy reader answers a value of its own (the C++ fixture uses the same rule)."""
    return len(name) * 3.25 + sum(ord(c) for c in name) / 1000.0


R = {n: energy_value(n) for n in ENERGY_NAMES}

# ---- fixtures (mirrored in SampleReportGoldenTest.cpp) ----
NAME, APPLICATION = "TESTGC", "Natural gas"
DATE = (14, 12, 2026)
TIME = (7, 5, 9)


def base_fixture():
    return dict(
        nInstSerial=4711, dCabPressure=101.325, nCabTemperature=23, nInstError=0, bAnyAppDisabled=False,
        nAnalysisCounter=42, nSampleType=0, nCalLevel=1, nStreamPos=2,
        dSamplingComputedSignal=[1.5, 0.0, 0.0, 0.0, 0.0, -2.25], nDIStatus=[1, 0, -1, 1, 1, 1, 1, 1],
        nOverallVerfStatus=-1, nOverallAlarmStatus=1, alarms=[3, 38], nStreamOK=1, nTotalPeaks=3,
        dSumAreas=12345.678, dSumUnnorm=99.87654, dBridge1Factor=1.002345,
        dGroupESTD=[-1.0, 2.5, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, 0.75],
        dGroupNorm=[0.0, 2.49, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.7],
        dSumEstim=0.125, nUnknownPeaks=1, nStartupRun=0, nCalibrationMethod=0, nCalibrationStatus=1,
        bPEKRCalibError=False, nCalUnit=0, nCalUnit_gpa=5, nCalUnit_gpa_mass=10,
        components=[
            dict(name="Methane", idx=1, ch=1, ret=35.25, area=10000.44, height=520.06, estd=90.12345,
                 norm=90.23456, newrf=1.1e-5, currf=1.2345e-5, initrf=1.3e-5, rw=1.0),
            dict(name="Ethane", idx=2, ch=2, ret=60.0, area=2000.5, height=100.25, estd=5.5, norm=5.51,
                 newrf=2.5, currf=2.25, initrf=2.0, rw=0.99),
            dict(name="junk", idx=0, ch=3, ret=100.05, area=345.0, height=12.0, estd=0.0, norm=0.0, newrf=0.0,
                 currf=0.0, initrf=0.0, rw=0.0),
        ])


# GOST calibration: alarm bits per row (via the table entry and result peak), -1 = refused lookup.
GOST_RUN = 5
GOST_ALARM_BITS = {1: 2, 2: 1, 3: -1}

# Raw integrator table: peaks per channel and the names by identification entry.
RAW_PEAKS = {1: 2, 2: 0, 3: 1, 4: -1}
RAW_IDENTIFIED = {(1, 1): 3, (3, 1): 2}
RAW_NAMES = {3: "ABCDEFGHIJKLMNOPQRST", 2: "CO2"}


def raw_values(c, p):
    return (c * 10 + p + 0.25, 1000.5 * p + c, 50.25 * p, 1.23456 * p, 0.000123 * p + c)


# ---- the report ----
def component_table(f):
    out = ""
    if f["bAnyAppDisabled"]:
        out += "#\tComponent\tChan#\tRetention\tArea\tHeight\tESTD\tRF\n"
        for c in range(1, 5):
            for p in range(1, max(RAW_PEAKS[c], 0) + 1):
                name = ""
                if (c, p) in RAW_IDENTIFIED:
                    name = RAW_NAMES[RAW_IDENTIFIED[(c, p)]][:19]
                ret, area, height, amount, newrf = raw_values(c, p)
                out += "%d\t%s\t%d\t%3.1f\t%6.1f\t%6.1f\t%.4f\t%.4g\n" % (p, name, c, ret, area, height, amount, newrf)
        out += "%s\t\t\t\t%6.3f\t\t%3.4f\t%3.4f\n" % ("Totals", 0.0, 0.0, 0.0)
        return out + "<======\n"
    out += ">==CT==\n"
    calib = f["nSampleType"] == 1
    gost = calib and f["nCalibrationMethod"] == 1
    if not calib:
        out += "#\tComponent\tChan#\tRetention\tArea\tHeight\tESTD\tNorm.ESTD%\tRF\tRw\n"
    elif gost:
        out += "#\tComponent\tChan#\tRetention\tArea\tHeight\tESTD\tNorm.ESTD%\tNewRF\tLastRF\tRF Alarm\n"
    else:
        out += "#\tComponent\tChan#\tRetention\tArea\tHeight\tESTD\tNorm.ESTD%\tNewRF\tLastRF\tInitRF\tRw\n"
    for r, k in enumerate(f["components"][:f["nTotalPeaks"]], start=1):
        name = k["name"] if k["idx"] >= 1 else "<Unknown>"
        head = (r, name, k["ch"], k["ret"], k["area"], k["height"], k["estd"], k["norm"])
        if not calib:
            out += "%d\t%s\t%d\t%3.1f\t%.1f\t%.1f\t%.4f\t%.4f\t%.4g\t%.4g\n" % (head + (k["currf"], k["rw"]))
        elif gost:
            bits = GOST_ALARM_BITS[r]
            alarm = "  not accepted" if bits > 0 and bits & 2 else ""
            out += "%d\t%s\t%d\t%3.1f\t%.1f\t%.1f\t%.4f\t%.4f\t%.4g\t%.4g\t%-14s\n" % (head + (k["newrf"], k["currf"], alarm))
        else:
            out += "%d\t%s\t%d\t%3.1f\t%.1f\t%.1f\t%.4f\t%.4f\t%.4g\t%.4g\t%.4g\t%.4g\n" % (
                head + (k["newrf"], k["currf"], k["initrf"], k["rw"]))
    out += "%s\t\t\t\t%6.3f\t\t%3.4f\t%3.4f\n" % ("Totals", f["dSumAreas"], f["dSumUnnorm"], 100.0)
    return out + "<======\n"


def calibration_status(f):
    if f["nCalibrationMethod"] == 0:
        return "\tFailed" if f["bPEKRCalibError"] else "\tOK"
    if f["nCalibrationMethod"] != 1:
        return "\t?"
    return {0: "\tFailed", 1: "\tOK", 2: "\tCalibration in progress, run %d" % GOST_RUN,
            3: "\tAcceptance %d of (max) %d failed" % (GOST_RUN - 2, 3)}.get(f["nCalibrationStatus"], "\t?")


def iso_unit(code):
    return {0: "[MJ/m3]", 1: "[KJ/m3]", 2: "[KWh/m3]", 3: "[KCal/m3]", 4: "[BTU/CF]"}.get(code, "[MJ/m3--]")


def gpa_unit(code):
    return {5: "[BTU/ft3]", 6: "[BTU/m3]", 7: "[MMBTU/ft3]", 8: "[MMBTU/m3]", 9: "[MJ/m3]"}.get(code, "[BTU/ft3--]")


def gpa_mass_unit(code):
    return {10: "[BTU/lbm]", 11: "[MJ/kg]"}.get(code, "[BTU/lbm--]")


def two(label, v, d, unit):
    fmt = {2: "%s%6.2f\t%6.2f\t%s\n", 3: "%s%6.3f\t%6.3f\t%s\n", 4: "%s%6.4f\t%6.4f\t%s\n"}[d]
    return fmt % (label, v[0], v[1], unit)


def three(label, v, d, unit):
    fmt = {1: "%s%6.1f\t%6.1f\t%6.1f\t%s\n", 2: "%s%6.2f\t%6.2f\t%6.2f\t%s\n",
           3: "%s%6.3f\t%6.3f\t%6.3f\t%s\n", 4: "%s%6.4f\t%6.4f\t%6.4f\t%s\n"}[d]
    return fmt % (label, v[0], v[1], v[2], unit)


def iso(dry, sat):
    return (R[dry], R[sat])


def iso_block(method, unit):
    vu, vd = iso_unit(unit), (3 if unit == 2 else 2)
    out = two("Water Mole                            :\t", (0.0, R["SatuWaterMole"]), 2, "[%]")
    out += two("Molar Mass                            :\t", iso("EMMolarMass", "EMSatuMolarMass"), 4, "[kg/kmol]")
    out += two("Relative Density, Ideal               :\t", iso("EMMolarMassRatio", "ISOSatuRelDensityIdeal"), 4, "[-]")
    out += two("Relative Density, Real                :\t", iso("ISORelDensity", "ISOSatuRelDensityReal"), 4, "[-]")
    out += two("Gas Density, Ideal                    :\t", iso("ISOAbsDensityIdeal", "ISOSatuAbsDensityIdeal"), 4, "[kg/m3]")
    out += two("Gas Density, Real                     :\t", iso("ISOAbsDensity", "ISOSatuAbsDensityReal"), 4, "[kg/m3]")
    out += two("Compress Zmix                         :\t", iso("EMCompressibility", "EMSatuZmix"), 4, "[-]")
    out += two("Superior Heating Value (Volume Ideal)  :\t", iso("ISOHsIdeal", "ISOSatuHsI"), vd, vu)
    out += two("Superior Heating Value (Volume Real)   :\t", iso("ISOHs", "ISOSatuHsR"), vd, vu)
    out += two("Superior Heating Value (Mass)          :\t", iso("ISOHsMass", "ISOSatuHsMass"), 2, "[MJ/kg]")
    out += two("Superior Heating Value (Molar)         :\t", iso("ISOHsMolar", "ISOSatuHsMolar"), 2, "[kg/mol]")
    out += two("Inferior Heating Value (Volume Ideal)  :\t", iso("ISOHiIdeal", "ISOSatuHiI"), vd, vu)
    out += two("Inferior Heating Value (Volume Real)   :\t", iso("ISOHi", "ISOSatuHiR"), vd, vu)
    out += two("Inferior Heating Value (Mass)          :\t", iso("ISOHiMass", "ISOSatuHiMass"), 2, "[MJ/kg]")
    out += two("Inferior Heating Value (Molar)         :\t", iso("ISOHiMolar", "ISOSatuHiMolar"), 2, "[kg/mol]")
    out += two("Wobbe Index (Real)                    :\t", iso("EMWobbe", "EMSatuWobbe"), vd, vu)
    out += two("Wobbe Index inferior                  :\t", iso("ISOWobbeInferior", "ISOSatuWobbeInf"), vd, vu)
    if method == 7:
        out += two("Wobbe Index (Ideal)                    :\t", iso("ISOWobbeSuperiorIdeal", "ISOSatuWobbeSuperiorIdeal"), vd, vu)
        out += two("Wobbe Index inferior (Ideal)           :\t", iso("ISOWobbeInferiorIdeal", "ISOSatuWobbeInferiorIdeal"), vd, vu)
    return out


def gost_block():
    out = ""
    for label, name in (("Relative Density,Real                 :\t", "ISORelDensity"),
                        ("Superior Heating Value (Volume Real)  :\t", "ISOHs"),
                        ("Inferior Heating Value (Volume Real)  :\t", "ISOHi"),
                        ("Wobbe Index (Real)                    :\t", "EMWobbe"),
                        ("Wobbe Index inferior                  :\t", "ISOWobbeInferior")):
        out += "%s%6.3f\t%s\n" % (label, R[name], "[-]" if name == "ISORelDensity" else "[MJ/m3]")
    return out


def t(dry, wet, act):
    return (R[dry] if dry else 0.0, R[wet], R[act])


def gpa_block(method, unit, mass):
    vu, mu, vd = gpa_unit(unit), gpa_mass_unit(mass), (2 if unit == 9 else 1)
    astm = method == 3
    out = three("Water Mole                            :\t", t(None, "SatuWaterMole", "WaterMole"), 2, "[%]")
    out += three("Molar Mass                            :\t", t("EMDryMolarMass", "EMSatuMolarMass", "EMMolarMass"), 4, "[kg/kmol]")
    out += three("Relative Density ,Ideal               :\t", t("EMDryMolarMassRatio", "EMSatuMolarMassRatio", "EMMolarMassRatio"), 4, "[-]")
    out += three("Relative Density ,Real                :\t", t("BTUSGDry", "BTUSGWet", "BTUSG"), 4, "[-]")
    out += three("Gas Density ,Ideal                    :\t", t("BTUDensitylbft3Dry", "BTUDensitylbft3Wet", "BTUDensitylbft3"), 4, "[lbm/ft3]")
    out += three("Gas Density ,Real                     :\t", t("BTUDensityRealDry", "BTUDensityRealWet", "BTUDensityReal"), 4, "[lbm/ft3]")
    out += three("Compress Zmix                         :\t", t("EMDryZmix", "EMSatuZmix", "EMCompressibility"), 4, "[-]")
    out += three("Gross Heating Value (Volume Ideal)    :\t", t("BTUHvIdealDry", "BTUHvIdealWet", "BTUHvIdeal"), vd, vu)
    out += three("Gross Heating Value (Volume Real)     :\t", t("BTUHvDry", "BTUHvWet", "BTUHvAct"), vd, vu)
    out += three("Gross Heating Value (Mass)            :\t", t("BTUHvMassDry", "BTUHvMassWet", "BTUHvMass"), 1, mu)
    if astm:
        out += three("Gross Heating Value (Molar)       :\t", t("BTUHvMolDry", "BTUHvMolWet", "BTUHvMol"), 1, "[kg/mol]")
    out += three("Net Heating Value (Volume Ideal)      :\t", t("BTUhvIdealDry", "BTUhvIdealWet", "BTUhvIdeal"), vd, vu)
    out += three("Net Heating Value (Volume Real)       :\t", t("BTUhvDry", "BTUhvWet", "BTUhvAct"), vd, vu)
    if astm:
        out += three("Net Heating Value (Mass)          :\t", t("BTUhvMassDry", "BTUhvMassWet", "BTUhvMass"), 1, mu)
        out += three("Net Heating Value (Molar)         :\t", t("BTUhvMolDry", "BTUhvMolWet", "BTUhvMol"), 1, "[kg/mol]")
    out += three("Gross Heating Value[MJ/Real m^3]:      \t", t("BTUHvDryMJM3", "BTUHvWetMJM3", "BTUHvActMJM3"), 1, "[MJ/m3]")
    out += three("Net Heating Value[MJ/Real m^3]:        \t", t("BTUhvDryMJM3", "BTUhvWetMJM3", "BTUhvActMJM3"), 1, "[MJ/m3]")
    out += three("Wobbe Index, Real                     :\t", t("EMDryWobbe", "EMSatuWobbe", "EMWobbe"), vd, vu)
    out += three("Spec. Volume, Real                    :\t", t("BTUSpecVolumeDry", "BTUSpecVolumeWet", "BTUSpecVolume"), 4, "[ft3/lbm]")
    out += three("GPM Total, Real                       :\t", t("BTUTotalGPMDry", "BTUTotalGPMWet", "TotalGPM"), 3, "[gal/1000ft3]")
    return out


TITLES = {1: ("Calculation Method: ISO 6976-1995", "\tDry\tSaturated\tUnit"),
          2: ("Calculation Method: GPA 2172", "\tDry\tSaturated\tActual\tUnit"),
          3: ("Calculation Method: ASTM 3588", "\tDry\tSaturated\tActual\tUnit"),
          4: ("Calculation Method: GOST 22667", "\tDry\tUnit"),
          5: ("Calculation Method: GOST 31369", "\tDry\tSaturated\tUnit"),
          6: ("Calculation Method: GOST 31369", "\tDry\tSaturated\tUnit"),
          7: ("Calculation Method: ISO 6976-2016", "\tDry\tSaturated\tUnit")}


def energy_block(method, on, f):
    if not on:
        return ""
    out = ">==RM==\n"
    if method in TITLES:
        out += "%s%s\n" % TITLES[method]
        if method in (1, 5, 6, 7):
            out += iso_block(method, f["nCalUnit"])
        elif method in (2, 3):
            out += gpa_block(method, f["nCalUnit_gpa"], f["nCalUnit_gpa_mass"])
        else:
            out += gost_block()
    return out + ">======\n"


def report(f, method, on):
    run_types = {0: "\tAnalysis", 1: "\tCalibration", 2: "\tBlank", 3: "\tVerification"}
    rows = [
        ("@", "%s %s" % (NAME, "Sample Report")),
        ("", component_table(f)),
        ("", ">=====\n"),
        ("Application           : ", "\t%s" % APPLICATION),
        ("Instrument serial#    : ", "\t%d" % f["nInstSerial"]),
        ("Sampling Date         : ", "\t%d-%d-%d" % DATE),
        ("Sampling Time         : ", "\t%02d:%02d:%02d" % TIME),
        ("Analysis Counter      : ", "\t%d" % f["nAnalysisCounter"]),
        ("Run Type              : ", run_types.get(f["nSampleType"], "\t?")),
        ("Calibration Method    : ", {0: "\tDefault", 1: "\tGOST-R7, run: %d" % GOST_RUN}.get(f["nCalibrationMethod"], "\t?")),
        ("Calibration level     : ", "\t%d" % f["nCalLevel"]),
        ("Calibration status    : ", calibration_status(f)),
        ("Stream Position       : ", "\t%d" % f["nStreamPos"]),
        ("Reported Errors       : ", ("%d\t%s" % (f["nInstError"], "(=ERROR)")) if f["nInstError"] > 9999 else "\t%s" % "None"),
        ("", ""),
        ("Verification status   : ", {0: "\tOK", 1: "\tNOT OK"}.get(f["nOverallVerfStatus"], "\tn.a.")),
        ("Stream validation     : ", "\tOK" if f["nStreamOK"] == 1 else "\tNOT OK"),
        ("Alarm Status          : ", {0: "\tNone", 1: "\tALARM"}.get(f["nOverallAlarmStatus"], "\tn.a.")),
        ("", "".join("Alarm Index         :\t%d\n" % k for k in sorted(f["alarms"]))),
        ("", ""),
        ("Sum Unnormalized      : ", "\t%5.4f" % f["dSumUnnorm"]),
        ("Sum Estimates         : ", "\t%5f" % f["dSumEstim"]),
        ("Sum Area              : ", "\t%2f" % f["dSumAreas"]),
        ("Bridge1 factor:       : ", "\t%1.5f" % f["dBridge1Factor"]),
        ("Total detected peaks  : ", "\t%d" % f["nTotalPeaks"]),
        ("Unknown peaks         : ", "\t%d" % f["nUnknownPeaks"]),
        ("Is startup run        : ", "\tYes" if f["nStartupRun"] == 1 else "\tNo"),
        ("", ""),
    ]
    for n in range(1, 7):
        rows.append(("Sampling Comp Analog In #%d : " % n, "\t%5.5f" % f["dSamplingComputedSignal"][n - 1]))
    rows.append(("Ambient pressure      : ", "\t%1.0fkPa" % f["dCabPressure"]))
    rows.append(("Ambient temperature   : ", "\t%d\u2103" % f["nCabTemperature"]))
    di = ""
    for k, state in enumerate(f["nDIStatus"], start=1):
        if state < 0:
            break
        di += "Digital Input #%d:\t%d\n" % (k, state)
    rows.append(("", di))
    rows.append(("", "<=====\n"))
    rows.append(("", ""))
    groups = ">==GR==\n"
    for g in range(1, 11):
        if f["dGroupESTD"][g - 1] > 0:
            groups += "Group %d ESTD         :\t%3.5f\n" % (g, f["dGroupESTD"][g - 1])
            groups += "Group %d Norm         :\t%3.5f\n" % (g, f["dGroupNorm"][g - 1])
    rows.append(("", groups + "<======\n"))
    rows.append(("", energy_block(method, on, f)))
    assert len(rows) == 41
    return "".join(label + text + "\n" for label, text in rows)


def cases():
    analysis = base_fixture()
    yield "analysis.txt", analysis, 1, True
    gost = base_fixture()
    gost.update(nSampleType=1, nCalibrationMethod=1, nCalibrationStatus=3)
    yield "gost_calibration.txt", gost, 0, False
    other = base_fixture()
    other.update(nSampleType=1, nCalibrationMethod=0, bPEKRCalibError=True, nCalUnit_gpa=9, nCalUnit_gpa_mass=11)
    yield "other_calibration.txt", other, 3, True
    raw = base_fixture()
    raw.update(bAnyAppDisabled=True, nCalUnit_gpa=12, nCalUnit_gpa_mass=12)
    yield "raw_table.txt", raw, 2, True


if __name__ == "__main__":
    for name, fixture, method, on in cases():
        with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="") as out:
            out.write(report(fixture, method, on))
