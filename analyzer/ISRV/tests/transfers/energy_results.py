#!/usr/bin/env python3
"""The energy-metering results of one analysis, as the PC's results upload reads them last: one list
whose items follow the calculation method of the run (2260) with every firmware gate open, Channel and
Step 0. Every item answers 0 with the values of that run, the same values a single read gives; the
results are finite, and the families the run did not calculate read 0.0."""
import csv
import math
import os
import subprocess
import tempfile

import transfer as t

ISO_FAMILY = (1, 4, 5, 6, 7)
GPA_ASTM = (2, 3)
ALWAYS = [2262, 2263, 2264, 2265, 2102, 2313, 2314, 2315, 2318, 2319, 2320, 2321, 2322]
ISO = ([2266, 2267, 2268, 2269, 2271] + list(range(2325, 2330)) + [2330, 2331, 2332] + list(range(2333, 2345)) +
       [2378, 2379, 2380, 2381])
BTU = (list(range(2274, 2281)) + [2374, 2376] + list(range(2281, 2287)) + [2292, 2293, 2294, 2295, 2375, 2377, 2311] +
       list(range(2345, 2374)))


# The gas of the test sample: the normalisation components 1-13 in the order of the built-in constants
# rows (row n serves component n), with test concentrations in mol %.
TEST_GAS = [("C1", 90.0), ("C2", 5.0), ("C3", 2.0), ("iC4", 0.5), ("nC4", 0.5), ("iC5", 0.2), ("nC5", 0.2),
            ("nC6", 0.1), ("nC7", 0.0), ("nC8", 0.0), ("nC9", 0.0), ("N2", 1.0), ("CO2", 0.5)]
# Results that do not depend on the metering conditions, by number and by emcalc's reader name.
MOLAR_RESULTS = [(2263, "EMMolarMass"), (2264, "EMMolarMassRatio"), (2333, "ISOHsMass"), (2334, "ISOHiMass"),
                 (2337, "ISOHsMol"), (2338, "ISOHiMol")]


CONSTANTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../../data/component-constants")


def iso1995_rows():
    """The ISO 6976:1995 constants of the test gas's components as the constants rows hold them: molar
    mass, summation factor and volume-basis values at 20 degC, the rest at the 25 degC combustion."""
    def table(name):
        with open(os.path.join(CONSTANTS, name), newline="", encoding="utf-8") as f:
            return {row["code"]: row for row in csv.DictReader(f)}
    main, derived = table("iso6976-1995.csv"), table("iso6976-1995-derived.csv")
    out = []
    for code, _ in TEST_GAS:
        m, d = main[code], derived[code]
        out.append({2119: m["MW_g_per_mol"], 2120: d["Hs_vol_ideal_25C_20C_MJ_per_m3"],
                    2121: d["Hi_vol_ideal_25C_20C_MJ_per_m3"], 2122: m["SF_20C"], 2123: d["Density_ideal_20C_kg_per_m3"],
                    2135: d["Hs_mass_25C_MJ_per_kg"], 2136: d["Hi_mass_25C_MJ_per_kg"],
                    2137: m["Hs_mol_25C_kJ_per_mol"], 2138: m["Hi_mol_25C_kJ_per_mol"]})
    return out


def configure_test_gas(s):
    """As the PC's download sends them: the normalisation components of the test gas on channel 1 with
    their test concentrations, the ISO method with the components' constants rows, and the following
    runs marked as test samples."""
    b = s.buffer
    b.clear()
    b.add(2019, integer=len(TEST_GAS))
    b.add(2020, integer=0)
    b.add(2100, integer=1)
    b.add(2101, integer=len(TEST_GAS))
    b.add(2300, integer=1)
    s.write_list("test gas: components, ISO method, test samples")
    for n, row in enumerate(iso1995_rows(), 1):
        b.clear()
        b.add(2118, step=n, integer=n)
        for number, value in row.items():
            b.add(number, step=n, real=float(value))
        b.add(2129, step=n, integer=0)
        b.add(2128, step=n, integer=0)
        s.write_list("test gas: constants row %d" % n)
    for n, (code, percent) in enumerate(TEST_GAS, 1):
        b.clear()
        for position in range(1, 21):
            b.add(2021, channel=position, step=n, integer=ord(code[position - 1]) if position <= len(code) else 0)
        b.add(2022, step=n, integer=1)
        b.add(2027, step=n, real=percent)
        s.write_list("test gas: component %d %s" % (n, code))


def against_emcalc(s):
    """The molar results of the test gas against emcalc's on the same composition (ISO 6976:1995 at the
    analyser's 25 degC combustion temperature)."""
    emcalc = os.environ.get("EMCALC")
    t.check(emcalc and os.path.exists(emcalc), "no emcalc: %r" % emcalc)
    with tempfile.NamedTemporaryFile("w", suffix=".gas", delete=False) as f:
        f.write("".join("%s %r\n" % (code, percent) for code, percent in TEST_GAS if percent > 0))
    try:
        out = subprocess.run([emcalc, "--all", "--method", "iso1995", "--combustion-temperature", "25", f.name],
                             capture_output=True, text=True, timeout=20)
    finally:
        os.unlink(f.name)
    t.check(out.returncode == 0, "emcalc: %s" % out.stderr.strip())
    reference = dict((f[0], float(f[1])) for f in (line.split() for line in out.stdout.splitlines()) if len(f) == 2)
    wrong = []
    for number, name in MOLAR_RESULTS:
        status, got, _ = s.read(number)
        want = reference[name]
        if status != 0 or abs(got - want) > 1e-9 * max(1.0, abs(want)):
            wrong.append("%d %r, emcalc %s %r" % (number, got, name, want))
    t.check(not wrong, "; ".join(wrong))


def energy_list(b, method):
    b.clear()
    for n in ALWAYS + (ISO if method in ISO_FAMILY else BTU if method in GPA_ASTM else []):
        b.add(n)
    t.check(b.count <= 64, "energy list of %d items" % b.count)


def upload(s, method):
    """The list of the run's method: every item answers 0, as a single read does, with finite values;
    the other family's results read 0.0."""
    b = s.buffer
    energy_list(b, method)
    items = s.read_list("energy-metering list (method %d)" % method)
    t.check(all(math.isfinite(r.real) for r in items), "values not finite: %r" %
            [(r.number, r.real) for r in items if not math.isfinite(r.real)])
    t.same_as_single_reads(s, "energy-metering list", b.items())
    other = BTU if method in ISO_FAMILY else ISO if method in GPA_ASTM else ISO + BTU
    # The air and water data (2282-2286) stay from the first calculation on, whatever the method.
    not_zero = [(n, s.read(n)[1]) for n in other if not 2282 <= n <= 2286 and s.read(n)[1] != 0.0]
    t.check(not not_zero, "method %d: the other family reads %r" % (method, not_zero[:6]))


def replay():
    s = t.Session()
    if not t.READER:
        s.step("test gas configured", lambda: configure_test_gas(s))
    s.step("one analysis", lambda: t.analyse_once(s))
    status, _, method = s.read(2260)
    s.step("the run's method", lambda: t.check(status == 0 and 0 <= method <= 7, "2260: %d, %r" % (status, method)))
    s.step("energy-metering list of the run's method", lambda: upload(s, method))
    s.step("an ISO run of the test gas", lambda: t.check(method == 1, "method %d" % method))
    s.step("molar results as emcalc gives them", lambda: against_emcalc(s))
    # The lists of the other methods answer all the same (the PC asks by the method it last stored).
    for other in (0, 1, 2):
        if other != method:
            s.step("energy-metering list of method %d" % other, lambda o=other: (energy_list(s.buffer, o),
                                                                               s.read_list("method %d" % o)))
    s.done()


if __name__ == "__main__":
    t.main(replay)
