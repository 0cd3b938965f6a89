#!/usr/bin/env python3
"""The energy-metering cycle's results, water-saturated ones above all, calculated here on their own
from the written calculation steps and compared with emcalc, which runs the analyser's calculation.

For each method (ISO 6976:1995, ISO 6976:2016, GPA 2172, ASTM D3588) and each of three gases, emcalc
prints the settings and constant rows it calculates with (--method-lines) and every result (--all).
This script takes the rows as its input data, computes the cycle step by step (air and water data with
the method's defaults and the flagged rows' overrides, the per-component values, the sums, the sample
values, the saturated gas, the unit conversion of MJ/m3 and Btu/ft3 as 1) and requires
  - emcalc's value to equal this calculation within 1e-9 relative, and
  - both, printed with the report's decimals, to equal the pinned text below.
Usage: saturated_values_check.py --emcalc PATH [--show]
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile

GASES = {
    # A pipeline gas, a rich associated gas, and pure n-butane.
    "lean": [("C1", 91.2), ("C2", 4.1), ("C3", 1.3), ("iC4", 0.35), ("nC4", 0.3), ("N2", 1.75), ("CO2", 1.0)],
    "rich": [("C1", 68.4), ("C2", 13.6), ("C3", 8.7), ("iC4", 2.1), ("nC4", 3.2), ("iC5", 0.8), ("nC5", 0.6),
             ("N2", 1.1), ("CO2", 1.5)],
    "butane": [("nC4", 100.0)],
}

METHODS = {
    "iso1995": ["--method", "iso1995", "--combustion-temperature", "25", "--metering-temperature", "20"],
    "iso2016": ["--method", "iso2016", "--combustion-temperature", "25", "--metering-temperature", "15"],
    "gpa": ["--method", "gpa"],
    "astm": ["--method", "astm"],
}

# Result name, decimals as the application report prints it.
ISO_RESULTS = [("EMSatuZmix", 4), ("EMSatuMolarMass", 4), ("ISOSatuRelDensityIdeal", 4),
               ("ISOSatuRelDensityReal", 4), ("ISOSatuAbsDensityIdeal", 4), ("ISOSatuAbsDensityReal", 4),
               ("ISOSatuHsReal", 2), ("ISOSatuHiReal", 2), ("ISOSatuHsIdeal", 2), ("ISOSatuHiIdeal", 2),
               ("ISOSatuHsMass", 2), ("ISOSatuHiMass", 2), ("ISOSatuHsMol", 2), ("ISOSatuHiMol", 2),
               ("EMSatuWobbe", 2), ("ISOSatuWobbeInf", 2), ("SatuWatMole", 2),
               ("EMCompressibility", 4), ("ISOHs", 2), ("EMWobbe", 2)]
ISO2016_ONLY = [("ISOSatuWobbeSuperiorIdeal", 2), ("ISOSatuWobbeInferiorIdeal", 2), ("ISOWobbeSuperiorIdeal", 2)]
BTU_RESULTS = [("EMSatuZmix", 4), ("EMSatuMolarMass", 4), ("EMSatuMolarMassRatio", 4), ("BTUSGWet", 4),
               ("BTUDensitylbft3Wet", 4), ("BTUDensityRealWet", 4), ("BTUHvWet", 1), ("BTUhvWet", 1),
               ("BTUHvIdealWet", 1), ("BTUhvIdealWet", 1), ("BTUHvMassWet", 1), ("BTUHvWetMJM3", 1),
               ("BTUhvWetMJM3", 1), ("EMSatuWobbe", 1), ("BTUSpecVolumeWet", 4), ("BTUTotalGPMWet", 3),
               ("EMCompressibility", 4), ("BTUHvAct", 1)]
ASTM_ONLY = [("BTUhvMassWet", 1), ("BTUHvMolWet", 1), ("BTUhvMolWet", 1)]

# The printed values, from this calculation (every one also agrees with emcalc).
PINNED = {}  # filled from pinned_values.txt beside this script


def run(emcalc, args):
    out = subprocess.run([emcalc] + args, check=True, capture_output=True, text=True).stdout
    return out


def parse_method_lines(text):
    settings, rows = {}, {}
    for line in text.splitlines():
        f = line.split()
        if not f or f[0] != "param":
            continue
        number, step, value = int(f[1]), int(f[4]), float(f[5])
        if step == 0:
            settings[number] = value
        else:
            rows.setdefault(step, {})[number] = value
    return settings, [rows[k] for k in sorted(rows)]


def parse_all(text):
    values = {}
    for line in text.splitlines():
        f = line.split()
        if len(f) == 2:
            values[f[0]] = float(f[1])
    return values


def kelvin(stored):
    # The analyser's settings hold degrees Celsius; 200 or more is read as kelvin.
    return stored if stored >= 200.0 else stored + 273.15


def air_water(method, rows):
    """The air and water data of a fresh cycle: the method's defaults, then the flagged rows."""
    if method in (1, 7):
        wa = {"MW_Air": 28.9626, "SF_Air": 0.2646, "MW_Water": 18.0153, "SF_Water": 0.2646}
        if method == 7:
            wa.update(MW_Air=28.96546, SF_Air=0.3093, MW_Water=18.01528, SF_Water=0.3093)
        wa.update(Hv_Water=0.0, hv_Water=0.0, Hv_mol_Water=0.0, Hv_mass_Water=0.0)
    elif method == 2:
        wa = {"MW_Air": 28.9625, "SF_Air": 0.00537, "MW_Water": 18.0153, "SF_Water": 0.0651, "Hv_Water": 50.31,
              "hv_Water": 0.0, "Hv_mol_Water": 0.0, "Hv_mass_Water": 0.0}
    else:
        wa = {"MW_Air": 28.9625, "SF_Air": 0.005, "MW_Water": 18.0153, "SF_Water": 0.0623, "Hv_Water": 50.312,
              "hv_Water": 0.0, "Hv_mol_Water": 44.409, "Hv_mass_Water": 1059.8}
    sf = {1: 2122, 7: 2122, 2: 2125, 3: 2127}[method]
    air = next((r for r in rows if r.get(2129) == 1), None)
    if air:
        if air[2119] > 0: wa["MW_Air"] = air[2119]
        if air[sf] > 0: wa["SF_Air"] = air[sf]
    water = next((r for r in rows if r.get(2128) == 1), None)
    if water:
        if water[2119] > 0: wa["MW_Water"] = water[2119]
        if method in (1, 7):
            if water[2122] > 0: wa["SF_Water"] = water[2122]
            if water[2120] > 0: wa["Hv_Water"] = water[2120]
            wa["hv_Water"] = water[2121]
            if water[2137] > 0: wa["Hv_mol_Water"] = water[2137]
            if water[2135] > 0: wa["Hv_mass_Water"] = water[2135]
        elif method == 2:
            if water[2124] > 0: wa["Hv_Water"] = water[2124]
            if water[2125] > 0: wa["SF_Water"] = water[2125]
            wa["hv_Water"] = water[2131]
        else:
            if water[2126] > 0: wa["Hv_Water"] = water[2126]
            if water[2127] > 0: wa["SF_Water"] = water[2127]
            wa["hv_Water"] = water[2132]
            if water[2143] > 0: wa["Hv_mol_Water"] = water[2143]
            if water[2141] > 0: wa["Hv_mass_Water"] = water[2141]
    return wa


def components(gas, rows):
    """(x, row) per analysed component: component i is normalisation index i."""
    out = []
    for i, (_, pct) in enumerate(gas, start=1):
        row = next((r for r in rows if int(r[2118]) == i), None)
        if row is not None:
            out.append((pct / 100.0, row))
    return out


def wobbe(h, d):
    return h / math.sqrt(d) if d > 0 else 0.0


def saturated_molar(M, S, Hsm, Him, wa, water_mole):
    """The saturated gas's molar-basis values, common to both ISO editions."""
    xw = water_mole * 0.01
    dry = 1 - xw
    sM = M * dry + xw * wa["MW_Water"]
    Ss = S * dry + xw * wa["SF_Water"]
    return dict(xw=xw, dry=dry, sM=sM, Zs=1 - Ss * Ss, sRd_i=sM / wa["MW_Air"],
                sHs_mol=Hsm * dry + xw * wa["Hv_mol_Water"], sHi_mol=Him * dry)


def iso1995(settings, rows, gas):
    wa = air_water(1, rows)
    r = {}
    M = Mr = S = Rd = Hs = Hi = Hsm = Him = Di = 0.0
    for x, row in components(gas, rows):
        S += x * row[2122]
        M += x * row[2119]
        Mr += x * row[2119] / wa["MW_Air"]
        Rd += x * row[2119] / wa["MW_Air"]
        Hs += x * row[2120]
        Hi += x * row[2121]
        Hsm += x * row[2137]
        Him += x * row[2138]
        Di += x * row[2123]
    Z = 1 - S * S
    r["EMCompressibility"] = Z
    T = kelvin(settings[2104])
    zair = settings[2107]
    Hs_r = Hs / Z
    Rd_r = Rd * zair / Z
    rho = 1.29292283 if 273 < T < 274 else 1.22540971 if 288 < T < 289 else 1.20444873 if 293 < T < 294 else 0.0
    water_mole = settings[2145] if rho > 0 else 1.68
    sat = saturated_molar(M, S, Hsm, Him, wa, water_mole)
    xw, dry, sM, Zs, sRd_i = sat["xw"], sat["dry"], sat["sM"], sat["Zs"], sat["sRd_i"]
    sHs_mol, sHi_mol = sat["sHs_mol"], sat["sHi_mol"]
    sD_i = sRd_i * rho * zair
    sHs_i = Hs * dry + xw * wa["Hv_Water"]
    sHi_i = Hi * dry
    sRd_r = sRd_i * zair / Zs
    sHs_r, sHi_r = sHs_i / Zs, sHi_i / Zs
    r.update(EMSatuZmix=Zs, EMSatuMolarMass=sM, ISOSatuRelDensityIdeal=sRd_i, ISOSatuRelDensityReal=sRd_r,
             ISOSatuAbsDensityIdeal=sD_i, ISOSatuAbsDensityReal=sD_i / Zs, ISOSatuHsReal=sHs_r,
             ISOSatuHiReal=sHi_r, ISOSatuHsIdeal=sHs_i, ISOSatuHiIdeal=sHi_i, ISOSatuHsMass=sHs_mol / sM,
             ISOSatuHiMass=sHi_mol / sM, ISOSatuHsMol=sHs_mol, ISOSatuHiMol=sHi_mol,
             EMSatuWobbe=wobbe(sHs_r, sRd_r), ISOSatuWobbeInf=wobbe(sHi_r, sRd_r), SatuWatMole=water_mole,
             ISOHs=Hs_r, EMWobbe=wobbe(Hs_r, Rd_r))
    return r


def iso2016(settings, rows, gas):
    wa = air_water(7, rows)
    Tc = kelvin(settings[2149])
    L0 = (45.064 if 273 < Tc < 274 else 44.431 if 288 < Tc < 288.5 else 44.408 if 288.5 < Tc < 289
          else 44.222 if 293 < Tc < 294 else 44.013 if 298 < Tc < 299 else 45.064)
    M = S = Rd = Hsm = cond = 0.0
    for x, row in components(gas, rows):
        S += x * row[2122]
        M += x * row[2119]
        Rd += x * row[2119] / wa["MW_Air"]
        Hsm += x * row[2137]
        cond += x * row[2148] * L0 / 2
    Him = Hsm - cond
    Z = 1 - S * S
    zair = settings[2107]
    V0 = kelvin(settings[2104]) * 8.3144621 / 101325
    K = V0 * 1000
    Hs_i, Hs_r = Hsm / K, Hsm / (Z * K)
    Rd_r = Rd * zair / Z
    water_mole = settings[2145]
    sat = saturated_molar(M, S, Hsm, Him, wa, water_mole)
    sM, Zs, sRd_i, sHs_mol, sHi_mol = sat["sM"], sat["Zs"], sat["sRd_i"], sat["sHs_mol"], sat["sHi_mol"]
    sD_i = sM / K
    sHs_i, sHi_i = sHs_mol / K, sHi_mol / K
    sRd_r = sRd_i * zair / Zs
    sHs_r, sHi_r = sHs_mol / (Zs * K), sHi_mol / (Zs * K)
    return dict(EMCompressibility=Z, EMSatuZmix=Zs, EMSatuMolarMass=sM, ISOSatuRelDensityIdeal=sRd_i,
                ISOSatuRelDensityReal=sRd_r, ISOSatuAbsDensityIdeal=sD_i, ISOSatuAbsDensityReal=sD_i / Zs,
                ISOSatuHsReal=sHs_r, ISOSatuHiReal=sHi_r, ISOSatuHsIdeal=sHs_i, ISOSatuHiIdeal=sHi_i,
                ISOSatuHsMass=sHs_mol / sM, ISOSatuHiMass=sHi_mol / sM, ISOSatuHsMol=sHs_mol,
                ISOSatuHiMol=sHi_mol, EMSatuWobbe=wobbe(sHs_r, sRd_r), ISOSatuWobbeInf=wobbe(sHi_r, sRd_r),
                ISOSatuWobbeSuperiorIdeal=wobbe(sHs_i, sRd_i), ISOSatuWobbeInferiorIdeal=wobbe(sHi_i, sRd_i),
                ISOWobbeSuperiorIdeal=wobbe(Hs_i, Rd), SatuWatMole=water_mole, ISOHs=Hs_r,
                EMWobbe=wobbe(Hs_r, Rd_r))


def btu(method, settings, rows, gas):
    astm = method == 3
    wa = air_water(method, rows)
    base = 2113 if astm else 2108
    Pref, Pb, Tb, sat = settings[base], settings[base + 1], settings[base + 2], settings[base + 4]
    col = {"SF": 2127, "Hv": 2126, "hv": 2132, "Hvm": 2141, "hvm": 2142, "VF": 2134} if astm else \
          {"SF": 2125, "Hv": 2124, "hv": 2131, "Hvm": 2139, "hvm": 2140, "VF": 2133}
    p = Pb / Pref
    M = S = SG_i = Hv = hv = Hvm = hvm = Hvmol = hvmol = G = 0.0
    for x, row in components(gas, rows):
        S += x * row[col["SF"]]
        M += x * row[2119]
        SG_i += x * row[2119] / wa["MW_Air"]
        Hv += x * row[col["Hv"]] * p
        hv += x * row[col["hv"]] * p
        Hvm += x * row[col["Hvm"]] * row[2119]
        hvm += x * row[col["hvm"]] * row[2119]
        if astm:
            Hvmol += x * row[2143] * p
            hvmol += x * row[2144] * p
        if row[col["VF"]] > 0:
            G += x * 1000 / row[col["VF"]] * p
    Mw = wa["MW_Water"]
    zair = 1 - wa["SF_Air"] ** 2 * Pb
    Z = 1 - S * S * Pb
    Hvm, hvm = Hvm / M, hvm / M
    Hv_act = Hv / Z
    W = 0.0  # no water in these gases
    Sd = (S - wa["SF_Water"] * W / 100) * 100 / (100 - W)
    Zd = 1 - Sd * Sd * Pb
    dM = (M - Mw * W / 100) * 100 / (100 - W)
    Hd = (Hv - W * wa["Hv_Water"] / 100) * 100 / (100 - W)
    hd = (hv - W * wa["hv_Water"] / 100) * 100 / (100 - W)
    wm = W * Mw / M
    Hwm = wa["Hv_mass_Water"] if astm else 1059.8
    Hvm_dry = (Hvm - wm * Hwm / 100) * 100 / (100 - wm)
    hvm_dry = hvm * 100 / (100 - wm)
    Hvmol_dry = (Hvmol - W * wa["Hv_mol_Water"] / 100) * 100 / (100 - W)
    hvmol_dry = hvmol * 100 / (100 - W)
    gpm_dry = ((G - (W * 1000 / 175.62) / 100) * 100 / (100 - W)) / Zd
    Xw = sat * 0.01
    Sw = (1 - Xw) * Sd + wa["SF_Water"] * Xw
    Zw = 1 - Sw * Sw * Pb
    sM = dM * (1 - Xw) + Mw * Xw
    sMr = sM / wa["MW_Air"]
    Hw = (1 - Xw) * Hd + wa["Hv_Water"] * Xw
    hw = (1 - Xw) * hd
    ww = Mw * Xw / M
    r = dict(EMCompressibility=Z, BTUHvAct=Hv_act, EMSatuZmix=Zw, EMSatuMolarMass=sM, EMSatuMolarMassRatio=sMr,
             BTUHvWet=Hw / Zw, BTUhvWet=hw / Zw, BTUHvIdealWet=Hw, BTUhvIdealWet=hw,
             BTUHvWetMJM3=Hw / Zw / 26.8391466, BTUhvWetMJM3=hw / Zw / 26.8391466,
             BTUHvMassWet=(1 - ww) * Hvm_dry + ww * Hwm, BTUhvMassWet=(1 - ww) * hvm_dry)
    if astm:
        r.update(BTUHvMolWet=(1 - Xw) * Hvmol_dry + wa["Hv_mol_Water"] * Xw, BTUhvMolWet=(1 - Xw) * hvmol_dry)
    dens_wet = Pb * sM / ((Tb + 459.67) * 10.7316)
    SG_wet = sMr * zair / Zw
    r.update(BTUSGWet=SG_wet, BTUDensitylbft3Wet=dens_wet, BTUDensityRealWet=dens_wet / Zw,
             BTUSpecVolumeWet=1 / (dens_wet / Zw),
             BTUTotalGPMWet=(gpm_dry * Zd * (1 - Xw) + Xw * 1000 / 175.62) / Zw,
             EMSatuWobbe=wobbe(Hw / Zw, SG_wet))
    return r


def printed(value, decimals):
    return "%.*f" % (decimals, value)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--emcalc", required=True)
    ap.add_argument("--show", action="store_true", help="print the pinned table this calculation gives")
    a = ap.parse_args()
    pinned_file = os.path.join(os.path.dirname(os.path.abspath(__file__)), "saturated_values_pinned.txt")
    pinned = {}
    if not a.show:
        with open(pinned_file) as f:
            for line in f:
                fields = line.split()
                if len(fields) == 4 and not line.startswith("#"):
                    pinned[(fields[0], fields[1], fields[2])] = fields[3]
    failures = []
    checked = 0
    with tempfile.TemporaryDirectory() as tmp:
        for gname, gas in GASES.items():
            path = os.path.join(tmp, gname + ".txt")
            with open(path, "w") as f:
                f.writelines("%s %s\n" % c for c in gas)
            for mname, margs in METHODS.items():
                settings, rows = parse_method_lines(run(a.emcalc, margs + ["--method-lines", path]))
                got = parse_all(run(a.emcalc, margs + ["--all", path]))
                code = int(settings.get(2100, 0))
                if mname == "iso1995":
                    want, names = iso1995(settings, rows, gas), ISO_RESULTS
                elif mname == "iso2016":
                    want, names = iso2016(settings, rows, gas), ISO_RESULTS + ISO2016_ONLY
                else:
                    want = btu(code, settings, rows, gas)
                    names = BTU_RESULTS + (ASTM_ONLY if mname == "astm" else [])
                for name, decimals in names:
                    w, g = want[name], got.get(name)
                    key = (mname, gname, name)
                    if a.show:
                        print("%s %s %s %s" % (mname, gname, name, printed(w, decimals)))
                        continue
                    checked += 1
                    if g is None:
                        failures.append("%s: emcalc printed no %s" % (key, name))
                        continue
                    if abs(g - w) > 1e-9 * max(1.0, abs(w)):
                        failures.append("%s: emcalc %.12g, the written steps %.12g" % (key, g, w))
                    if key not in pinned:
                        failures.append("%s: not pinned" % (key,))
                    elif printed(w, decimals) != pinned[key] or printed(g, decimals) != pinned[key]:
                        failures.append("%s: pinned %s, calculated %s, emcalc %s" %
                                        (key, pinned[key], printed(w, decimals), printed(g, decimals)))
    if a.show:
        return 0
    for f in failures:
        print(f)
    print("%d values checked, %d failures" % (checked, len(failures)))
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
