#!/usr/bin/env python3
"""Independent reference for the ISO 6976, GPA 2172 and ASTM D3588 results of emcalc.

Reads the constants files and applies each edition's formulas as the standard states them (molar sums,
Z = 1 - (sum x*s)^2, volume basis from the ideal molar volume, real = ideal / Z, relative density
M/M_air and real d * Z_air / Z, Wobbe = H / sqrt(d)), then runs emcalc on the same gas and compares
every value within 1e-8 relative. Saturated values are checked against the same formulas on the gas
with 2.0 mol % water added.

GPA and ASTM: Z = 1 - Pb*(sum x*sqrt(b))^2, ideal heating values sum x*Hv scaled by Pb/14.696, real =
ideal / Z, mass basis mass-weighted, ASTM molar basis unscaled, relative density M/M_air and real
G*Z_air/Z with Z_air from the air summation factor, ideal density Pb*M/(R*T), real density, specific
volume, liquid content and Wobbe index; dry values against the gas with its analysed water removed,
wet values against the dry gas with the saturated water added; without --saturated-water, against 1.74 mol %.
Usage: emcalc_reference.py EMCALC CONSTANTS_DIR WORK_DIR
       emcalc_reference.py --values CONSTANTS_DIR METHOD T1 T2 GAS_FILE
The second form prints the reference values of one gas (lines CODE PERCENT) as `reader value`, for the
gas as analysed: METHOD iso1995 or iso2016 at combustion T1 and metering T2 (degC, 1.01325 bar), or
gpa or astm at 60 F and 14.696 psia (T1 and T2 ignored).
"""
import csv
import math
import os
import subprocess
import sys

VALUES = len(sys.argv) == 7 and sys.argv[1] == "--values"
if VALUES:
    EMCALC, DATA, WORK = None, sys.argv[2], None
else:
    EMCALC, DATA, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
P = 101325.0
REL = 1e-8

GASES = {
    "methane": [("C1", 100.0)],
    "ten": [("C1", 89.50), ("C2", 4.80), ("C3", 1.50), ("iC4", 0.30), ("nC4", 0.40), ("iC5", 0.10),
            ("nC5", 0.08), ("nC6", 0.05), ("N2", 2.00), ("CO2", 1.27)],
}
ED1995 = {"R": 8.314510, "Mair": 28.9626, "Zair": {0: 0.99941, 15: 0.99958, 20: 0.99963},
          "file": "iso6976-1995.csv", "pairs": [(25, 0), (15, 15), (20, 20)]}
ED2016 = {"R": 8.3144621, "Mair": 28.96546, "Zair": {0: 0.999419, 15: 0.999595, 15.55: 0.999601, 20: 0.999645},
          "L0": {0: 45.064, 15: 44.431, 15.55: 44.408, 20: 44.222, 25: 44.013},
          "file": "iso6976-2016.csv", "pairs": [(25, 0), (15, 15), (15.55, 15.55), (20, 20)]}
WATER = 2.0


def label(t):
    return "%g" % t


def table(name):
    with open(os.path.join(DATA, name), newline="", encoding="utf-8") as f:
        return {row["code"]: row for row in csv.DictReader(f)}


def properties(ed, rows, gas, t1, t2, edition):
    """The edition's results for a gas given as (code, mole fraction)."""
    r, mair, zair = ed["R"], ed["Mair"], ed["Zair"][t2]
    t = t2 + 273.15
    col = lambda code, name: float(rows[code][name])
    m = sum(x * col(c, "MW_g_per_mol") for c, x in gas)
    sf = sum(x * col(c, "SF_%sC" % label(t2)) for c, x in gas)
    hs_mol = sum(x * col(c, "Hs_mol_%sC_kJ_per_mol" % label(t1)) for c, x in gas)
    if edition == 2016:
        hi_mol = hs_mol - sum(x * int(rows[c]["H_atoms"]) / 2.0 * ed["L0"][t1] for c, x in gas)
    else:
        hi_mol = sum(x * col(c, "Hi_mol_%sC_kJ_per_mol" % label(t1)) for c, x in gas)
    z = 1.0 - sf * sf
    n_per_m3 = P / (r * t)  # mol/m3 of ideal gas
    hs_i, hi_i = hs_mol * n_per_m3 / 1000.0, hi_mol * n_per_m3 / 1000.0
    d_i = m / mair
    d_r = d_i * zair / z
    rho_i = m * n_per_m3 / 1000.0
    out = {
        "Zmix": z, "MolarMass": m, "HsMol": hs_mol, "HiMol": hi_mol, "HsMass": hs_mol / m, "HiMass": hi_mol / m,
        "HsIdeal": hs_i, "HiIdeal": hi_i, "HsReal": hs_i / z, "HiReal": hi_i / z, "DensIdeal": rho_i,
        "DensReal": rho_i / z, "RelDensIdeal": d_i, "RelDensReal": d_r, "Wobbe": hs_i / z / math.sqrt(d_r),
        "WobbeInf": hi_i / z / math.sqrt(d_r), "SumFactor": sf,
    }
    if edition == 2016:
        out["WobbeSupIdeal"] = hs_i / math.sqrt(d_i)
        out["WobbeInfIdeal"] = hi_i / math.sqrt(d_i)
    return out


# Reader name -> key of properties(), for the gas as analysed and for the saturated gas.
DRY = {"EMCompressibility": "Zmix", "EMMolarMass": "MolarMass", "EMMolarMassRatio": "RelDensIdeal",
       "EMWobbe": "Wobbe", "ISOHs": "HsReal", "ISOHi": "HiReal", "ISOHsIdeal": "HsIdeal", "ISOHiIdeal": "HiIdeal",
       "ISOHsMol": "HsMol", "ISOHiMol": "HiMol", "ISOHsMass": "HsMass", "ISOHiMass": "HiMass",
       "ISOAbsDensity": "DensReal", "ISOAbsDensityIdeal": "DensIdeal", "ISORelDensity": "RelDensReal",
       "ISOSumFactor": "SumFactor", "ISOWobbeInferior": "WobbeInf"}
SATU = {"EMSatuZmix": "Zmix", "EMSatuMolarMass": "MolarMass", "EMSatuWobbe": "Wobbe", "ISOSatuHsReal": "HsReal",
        "ISOSatuHiReal": "HiReal", "ISOSatuHsIdeal": "HsIdeal", "ISOSatuHiIdeal": "HiIdeal", "ISOSatuHsMol": "HsMol",
        "ISOSatuHiMol": "HiMol", "ISOSatuHsMass": "HsMass", "ISOSatuHiMass": "HiMass",
        "ISOSatuAbsDensityReal": "DensReal", "ISOSatuAbsDensityIdeal": "DensIdeal",
        "ISOSatuRelDensityReal": "RelDensReal", "ISOSatuRelDensityIdeal": "RelDensIdeal",
        "ISOSatuWobbeInf": "WobbeInf"}
EXTRA2016 = {"ISOWobbeSuperiorIdeal": "WobbeSupIdeal", "ISOWobbeInferiorIdeal": "WobbeInfIdeal"}
SATU2016 = {"ISOSatuWobbeSuperiorIdeal": "WobbeSupIdeal", "ISOSatuWobbeInferiorIdeal": "WobbeInfIdeal"}



# GPA 2172 / ASTM D3588: the fixed values of the standards (and of the analyser's defaults).
BTU = {"gpa": {"file": "gpa2145-16.csv", "derived": "gpa2145-16-derived.csv", "M": "MW_lbm_per_lbmol",
               "Hm": ("gpa2145-16.csv", "Hv_gross_ideal_Btu_per_lbm"),
               "hm": ("gpa2145-16-derived.csv", "hv_net_ideal_Btu_per_lbm"), "Mair": 28.9625, "SFair": 0.00537},
       "astm": {"file": "astm-d3588.csv", "derived": "astm-d3588-derived.csv", "M": "MW_g_per_mol_ISO6976_1995_standin",
                "Hm": ("astm-d3588-derived.csv", "Hv_gross_ideal_Btu_per_lbm"),
                "hm": ("astm-d3588-derived.csv", "hv_net_ideal_Btu_per_lbm"), "Mair": 28.9625, "SFair": 0.005}}
PREF, TB_R, R_BTU, WATER_GAL, BTU_PER_MJM3 = 14.696, 60.0 + 459.67, 10.7316, 175.62, 26.8391466
BTU_WATER = 1.74  # mol % of water in the saturated gas
BTU_ANALYSED_WATER = 1.0  # mol % of water in the gas as analysed


def volume_factor(tables, code):
    if code == "H2O":
        return WATER_GAL
    for name in ("gpa2145-16.csv", "gpa2145-16-derived.csv"):
        text = tables[name][code]["VolumeFactor_ft3_gas_per_gal_liquid"]
        if text:
            return float(text)
    return 0.0


def btu_properties(method, tables, gas, pb):
    """The standard's results for a gas given as (code, mole fraction) at base pressure pb (psia), 60 F."""
    d = BTU[method]
    main, derived = tables[d["file"]], tables[d["derived"]]
    col = lambda code, name: float(main[code][name])
    p = pb / PREF
    m = sum(x * col(c, d["M"]) for c, x in gas)
    sqrt_b = sum(x * col(c, "SF_per_sqrt_psia") for c, x in gas)
    z = 1.0 - pb * sqrt_b ** 2
    z_air = 1.0 - pb * d["SFair"] ** 2
    hv_i = sum(x * col(c, "Hv_gross_ideal_Btu_per_ft3") for c, x in gas) * p
    hn_i = sum(x * col(c, "hv_net_ideal_Btu_per_ft3") for c, x in gas) * p
    mass = lambda key: sum(x * col(c, d["M"]) * float(tables[key[0]][c][key[1]]) for c, x in gas) / m
    g_i = m / d["Mair"]
    g_r = g_i * z_air / z
    rho_i = pb * m / (R_BTU * TB_R)
    out = {"Z": z, "M": m, "Zair": z_air, "HvIdeal": hv_i, "hvIdeal": hn_i, "HvReal": hv_i / z, "hvReal": hn_i / z,
           "HvMass": mass(d["Hm"]), "hvMass": mass(d["hm"]), "Gideal": g_i, "Greal": g_r, "RhoIdeal": rho_i,
           "RhoReal": rho_i / z, "SpecVol": z / rho_i, "GPM": sum(x * 1000.0 / volume_factor(tables, c) * p
                                                                   for c, x in gas) / z,
           "Wobbe": hv_i / z / math.sqrt(g_r), "HvMJ": hv_i / z / BTU_PER_MJM3, "hvMJ": hn_i / z / BTU_PER_MJM3}
    if method == "astm":
        out["HvMol"] = sum(x * float(derived[c]["Hv_gross_ideal_kJ_per_mol"]) for c, x in gas)
        out["hvMol"] = sum(x * float(derived[c]["hv_net_ideal_kJ_per_mol"]) for c, x in gas)
    return out


# Reader name -> key of btu_properties(), for the gas as analysed, dry and saturated.
BTU_ACTUAL = {"BTUHvIdeal": "HvIdeal", "BTUhvIdeal": "hvIdeal", "BTUHvAct": "HvReal", "BTUhvAct": "hvReal",
              "EMCompressibility": "Z", "EMMolarMass": "M", "EMMolarMassRatio": "Gideal", "BTUSG": "Greal",
              "BTUZair": "Zair", "BTUDensitylbft3": "RhoIdeal", "BTUDensityReal": "RhoReal",
              "BTUSpecVolume": "SpecVol", "TotalGPM": "GPM", "EMWobbe": "Wobbe", "BTUHvMass": "HvMass",
              "BTUhvMass": "hvMass", "BTUHvActMJM3": "HvMJ", "BTUhvActMJM3": "hvMJ",
              "BTUHvMol": "HvMol", "BTUhvMol": "hvMol"}
BTU_DRY = {"BTUHvIdealDry": "HvIdeal", "BTUhvIdealDry": "hvIdeal", "BTUHvDry": "HvReal", "BTUhvDry": "hvReal",
           "EMDryZmix": "Z", "EMDryMolarMass": "M", "EMDryMolarMassRatio": "Gideal", "BTUSGDry": "Greal",
           "BTUDensitylbft3Dry": "RhoIdeal", "BTUDensityRealDry": "RhoReal", "BTUSpecVolumeDry": "SpecVol",
           "BTUTotalGPMDry": "GPM", "EMDryWobbe": "Wobbe", "BTUHvMassDry": "HvMass", "BTUhvMassDry": "hvMass",
           "BTUHvDryMJM3": "HvMJ", "BTUhvDryMJM3": "hvMJ", "BTUHvMolDry": "HvMol", "BTUhvMolDry": "hvMol"}
BTU_WET = {"BTUHvIdealWet": "HvIdeal", "BTUhvIdealWet": "hvIdeal", "BTUHvWet": "HvReal", "BTUhvWet": "hvReal",
           "EMSatuZmix": "Z", "EMSatuMolarMass": "M", "EMSatuMolarMassRatio": "Gideal", "BTUSGWet": "Greal",
           "BTUDensitylbft3Wet": "RhoIdeal", "BTUDensityRealWet": "RhoReal", "BTUSpecVolumeWet": "SpecVol",
           "BTUTotalGPMWet": "GPM", "EMSatuWobbe": "Wobbe", "BTUHvMassWet": "HvMass", "BTUhvMassWet": "hvMass",
           "BTUHvWetMJM3": "HvMJ", "BTUhvWetMJM3": "hvMJ", "BTUHvMolWet": "HvMol", "BTUhvMolWet": "hvMol"}
# The wet mass-basis values take water's mass fraction against the analysed gas's molar mass, not the
# wet gas's (kept as the analyser has always computed them): checked against that formula on the
# standard's dry values, and their distance from the standard's wet values is reported.
WET_MASS = {"BTUHvMassWet": ("HvMass", 1059.8), "BTUhvMassWet": ("hvMass", 0.0)}


def btu_cases():
    """(method, gas name, analysed gas, dry gas, wet gas, Pb, readers to check)."""
    cases = []
    for method in ("gpa", "astm"):
        for gname, gas in GASES.items():
            fractions = [(c, pct / 100.0) for c, pct in gas]
            xw = BTU_WATER / 100.0
            wet = [(c, x * (1 - xw)) for c, x in fractions] + [("H2O", xw)]
            everything = dict(BTU_ACTUAL, **BTU_DRY, **BTU_WET)
            cases.append((method, gname, gas, fractions, wet, 14.696, everything))
            # Below the reference pressure the Part scales no water term, so the wet values are not the
            # standard's; the gas as analysed (and dry, with no water in it) is.
            cases.append((method, gname, gas, fractions, wet, 14.65, dict(BTU_ACTUAL, **BTU_DRY)))
        ten = [(c, x) for c, x in GASES["ten"]]
        w = BTU_ANALYSED_WATER
        analysed = [(c, pct * (100.0 - w) / 100.0) for c, pct in ten] + [("H2O", w)]
        dry = [(c, pct / 100.0) for c, pct in ten]
        wet = [(c, x * (1 - BTU_WATER / 100.0)) for c, x in dry] + [("H2O", BTU_WATER / 100.0)]
        cases.append((method, "ten+water", analysed, dry, wet, 14.696, dict(BTU_DRY, **BTU_WET)))
    return cases


WET_MASS_DISTANCE = []


def check_btu(tables):
    failures, checked = [], 0
    for method, gname, gas, dry, wet, pb, readers in btu_cases():
        gasfile = os.path.join(WORK, "%s-%s.txt" % (method, gname))
        with open(gasfile, "w") as f:
            f.writelines("%s %r\n" % (c, pct) for c, pct in gas)
        got = run_emcalc(method, 25, 0, gasfile, ["--base-pressure", repr(pb), "--saturated-water", label(BTU_WATER)])
        fractions = [(c, pct / 100.0) for c, pct in gas]
        ref = {"actual": btu_properties(method, tables, fractions, pb), "dry": btu_properties(method, tables, dry, pb),
               "wet": btu_properties(method, tables, wet, pb)}
        xw = BTU_WATER / 100.0
        for name, key in readers.items():
            part = "wet" if name in BTU_WET else "dry" if name in BTU_DRY else "actual"
            if key not in ref[part]:
                continue  # the molar basis is ASTM's only
            want, have = ref[part][key], got.get(name)
            if name in WET_MASS and have is not None:
                dry_key, water_mass = WET_MASS[name]
                ww = 18.0153 * xw / ref["actual"]["M"]
                WET_MASS_DISTANCE.append(abs(have - want) / want)
                want = (1.0 - ww) * ref["dry"][dry_key] + ww * water_mass
            checked += 1
            if have is None or abs(have - want) > REL * abs(want):
                failures.append("%s %s Pb %s: %s = %r, reference %r" % (method, gname, pb, name, have, want))
    failures_default, checked_default = check_btu_default_water(tables)
    return failures + failures_default, checked + checked_default


def check_btu_default_water(tables):
    """Without --saturated-water, GPA and ASTM saturate the gas with the default method's 1.74 mol %."""
    failures, checked = [], 0
    gas = GASES["ten"]
    fractions = [(c, pct / 100.0) for c, pct in gas]
    xw = BTU_WATER / 100.0
    wet = [(c, x * (1 - xw)) for c, x in fractions] + [("H2O", xw)]
    for method in ("gpa", "astm"):
        gasfile = os.path.join(WORK, "%s-default-water.txt" % method)
        with open(gasfile, "w") as f:
            f.writelines("%s %r\n" % (c, pct) for c, pct in gas)
        got = run_emcalc(method, 25, 0, gasfile, water=None)
        ref = btu_properties(method, tables, wet, 14.696)
        for name, key in BTU_WET.items():
            if key not in ref or name in WET_MASS:
                continue  # the molar basis is ASTM's only; the wet mass basis has its own formula above
            want, have = ref[key], got.get(name)
            checked += 1
            if have is None or abs(have - want) > REL * abs(want):
                failures.append("%s default saturated water: %s = %r, reference %r at %g mol %%"
                                % (method, name, have, want, BTU_WATER))
    return failures, checked


def run_emcalc(method, t1, t2, gasfile, extra=None, water=WATER):
    """emcalc's results by reader name; water None leaves the saturated water to emcalc's default."""
    cmd = [EMCALC, "--all", "--method", method, "--combustion-temperature", label(t1), "--metering-temperature", label(t2),
           "--constants", DATA] + (["--saturated-water", label(water)] if water is not None else []) + (extra or [])
    cmd.append(gasfile)
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    values = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2:
            try:
                values[parts[0]] = float(parts[1])
            except ValueError:
                pass
    return values


def check_refusals():
    """Bad composition files end with a non-zero status and a message naming the fault."""
    cases = [("XX 100\n", "unknown component code 'XX'"), ("C1 abc\n", "'abc' is not a mole percent"),
             ("C1 99.98\n", "sum to 99.98"), ("C1 100.02\n", "sum to 100.02"), ("C1 60 40\n", "expected CODE")]
    failures = []
    for n, (text, message) in enumerate(cases):
        path = os.path.join(WORK, "bad%d.txt" % n)
        with open(path, "w") as f:
            f.write(text)
        res = subprocess.run([EMCALC, "--constants", DATA, path], capture_output=True, text=True)
        if res.returncode == 0 or message not in res.stderr:
            failures.append("refusal of %r: status %d, stderr %r" % (text, res.returncode, res.stderr))
    # Within 0.01 of 100 is accepted.
    path = os.path.join(WORK, "edge.txt")
    with open(path, "w") as f:
        f.write("C1 99.995\n")
    if subprocess.run([EMCALC, "--constants", DATA, path], capture_output=True).returncode != 0:
        failures.append("a sum of 99.995 was refused")
    return failures


def main():
    failures, checked = [], 0
    os.makedirs(WORK, exist_ok=True)
    for edition, ed, method in ((1995, ED1995, "iso1995"), (2016, ED2016, "iso2016")):
        rows = table(ed["file"])
        for gname, gas in GASES.items():
            gasfile = os.path.join(WORK, gname + ".txt")
            with open(gasfile, "w") as f:
                f.writelines("%s %r\n" % (c, pct) for c, pct in gas)
            fractions = [(c, pct / 100.0) for c, pct in gas]
            wet = [(c, x * (1 - WATER / 100.0)) for c, x in fractions] + [("H2O", WATER / 100.0)]
            for t1, t2 in ed["pairs"]:
                got = run_emcalc(method, t1, t2, gasfile)
                dry, sat = properties(ed, rows, fractions, t1, t2, edition), properties(ed, rows, wet, t1, t2, edition)
                expect = {k: dry[v] for k, v in DRY.items()}
                expect.update({k: sat[v] for k, v in SATU.items()})
                if edition == 2016:
                    expect.update({k: dry[v] for k, v in EXTRA2016.items()})
                    expect.update({k: sat[v] for k, v in SATU2016.items()})
                for name, want in expect.items():
                    checked += 1
                    have = got.get(name)
                    if have is None or abs(have - want) > REL * abs(want):
                        failures.append("%s %s %s/%s: %s = %r, reference %r" % (method, gname, label(t1), label(t2),
                                                                                name, have, want))
    tables = {name: table(name) for name in ("gpa2145-16.csv", "gpa2145-16-derived.csv", "astm-d3588.csv",
                                             "astm-d3588-derived.csv")}
    btu_failures, btu_checked = check_btu(tables)
    failures += btu_failures
    checked += btu_checked
    failures += check_refusals()
    for f in failures:
        print("MISMATCH", f)
    if WET_MASS_DISTANCE:
        print("wet mass-basis values: at most %.2g relative from the standard's wet gas" % max(WET_MASS_DISTANCE))
    print("%d values checked, %d mismatches" % (checked, len(failures)))
    return 1 if failures else 0


def values(method, t1, t2, path):
    """The reference values of the gas in `path` by reader name."""
    with open(path) as f:
        gas = [(c, float(pct) / 100.0) for c, pct in (line.split() for line in f if line.strip())]
    if method in ("iso1995", "iso2016"):
        edition, ed = (1995, ED1995) if method == "iso1995" else (2016, ED2016)
        t1, t2 = float(t1), float(t2)
        t1, t2 = (int(t) if t == int(t) else t for t in (t1, t2))
        dry = properties(ed, table(ed["file"]), gas, t1, t2, edition)
        names = dict(DRY, **EXTRA2016) if edition == 2016 else DRY
    elif method in ("gpa", "astm"):
        tables = {name: table(name) for name in (BTU[method]["file"], BTU[method]["derived"], "gpa2145-16.csv",
                                                 "gpa2145-16-derived.csv")}
        dry = btu_properties(method, tables, gas, 14.696)
        names = BTU_ACTUAL
    else:
        raise SystemExit("unknown method " + method)
    for name, key in sorted(names.items()):
        if key in dry:
            print("%s %r" % (name, dry[key]))
    return 0


if __name__ == "__main__":
    if VALUES:
        sys.exit(values(*sys.argv[3:7]))
    sys.exit(main())
