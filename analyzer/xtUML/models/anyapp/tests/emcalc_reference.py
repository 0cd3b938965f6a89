#!/usr/bin/env python3
"""Independent reference for the ISO 6976 results of emcalc.

Reads the constants files and applies each edition's formulas as the standard states them (molar sums,
Z = 1 - (sum x*s)^2, volume basis from the ideal molar volume, real = ideal / Z, relative density
M/M_air and real d * Z_air / Z, Wobbe = H / sqrt(d)), then runs emcalc on the same gas and compares
every value within 1e-8 relative. Saturated values are checked against the same formulas on the gas
with 2.0 mol % water added. Usage: emcalc_reference.py EMCALC CONSTANTS_DIR WORK_DIR
"""
import csv
import math
import os
import subprocess
import sys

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


def run_emcalc(method, t1, t2, gasfile):
    cmd = [EMCALC, "--method", method, "--combustion-temperature", label(t1), "--metering-temperature", label(t2),
           "--saturated-water", label(WATER), "--constants", DATA, gasfile]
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
    failures += check_refusals()
    for f in failures:
        print("MISMATCH", f)
    print("%d values checked, %d mismatches" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
