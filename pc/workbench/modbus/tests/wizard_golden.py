#!/usr/bin/python3
"""Writes the golden register maps of the Modbus setup wizard, worked out from the written tables of
the default register map (groups, rows, bases, address advance), for a matrix of choices and
instrument configurations. The C++ generator must give exactly these rows.

Output: one block per case.
    case NAME key=value ...        the choices and the instrument (see CASES below)
    R T A D P K L N                one row: register type, address, data type, parameter,
                                   parameter data type, location, peak
    end

Run once, by hand, when the tables change:
    wizard_golden.py --out pc/workbench/modbus/tests/fixtures/wizard-golden.txt
With --check FILE it writes nothing and fails unless FILE holds exactly what it would write."""
import argparse
import io
import itertools
import sys

COIL, INSTAT, HOLD, INREG = 0, 1, 2, 3
BIT, I16, I32, FLT = 0, 1, 2, 3

MODICON = dict(rc=1000, rm=1200, rmf=None, cfg=1400, cfgl=None, cfgf=None, ist=1600, istf=None,
               chrom=1800, chromdata=10000, conc=7000, concf=None, em=7800)
DANIEL = dict(rc=1000, rm=1200, rmf=8000, cfg=1400, cfgl=5000, cfgf=8200, ist=1600, istf=8400,
              chrom=2000, chromdata=10000, conc=1800, concf=7000, em=7800)


class Map:
    """The rows of one run, with the address spaces kept apart as the tables describe them."""

    def __init__(self, opt):
        self.o = opt
        self.rows = []

    def width(self, addr, dtype):
        if dtype in (I32, FLT):
            if self.o["daniel"] and addr >= 5000:
                return 1
            return 2
        return 1

    def reg_kind(self):
        return HOLD if self.o["holding"] else INREG

    def bit_kind(self, writable):
        if self.o["nocoils"]:
            return (HOLD if (self.o["holding"] or writable) else INREG), I16
        return (COIL if (self.o["coil"] or writable) else INSTAT), BIT


def ptype(dtype):
    return 1 if dtype == FLT else 0


def generate(opt, inst):
    m = Map(opt)
    b = DANIEL if opt["daniel"] else MODICON
    rows = m.rows
    installed = [c for c in range(1, 5) if inst["ch"][c - 1][0]]
    used = [c for c in installed if not inst["ch"][c - 1][1]]

    class Cursor:
        def __init__(self, start):
            self.reg = start
            self.bit = start

        def reg_row(self, rtype, dtype, param, loc=0, peak=0, pt=None):
            rows.append((rtype, self.reg, dtype, param, ptype(dtype) if pt is None else pt, loc, peak))
            self.reg += m.width(self.reg, dtype)

        def bit_row(self, kind, param, loc=0, pt=0):
            rtype, dtype = kind
            if opt["nocoils"]:
                rows.append((rtype, self.reg, dtype, param, pt, loc, 0))
                self.reg += 1
            else:
                rows.append((rtype, self.bit, dtype, param, pt, loc, 0))
                self.bit += 1

    # Remote control: 8 commands, then the settings registers.
    if opt["rc"]:
        c = Cursor(b["rc"])
        kind = m.bit_kind(True)
        for p in (0, 1, 2, 16, 17, 24, 25, 29):
            c.bit_row(kind, p, pt=2)
        for p in (1000, 39, 60, 61, 62):
            c.reg_row(HOLD, I16, p)
        for ch in installed:
            c.reg_row(HOLD, I16, 95, ch)
        c.reg_row(HOLD, I16, 96)
    # Remote method: Int16 block, per-channel six, then Floats.
    if opt["rm"]:
        c = Cursor(b["rm"])
        for p in (12, 15, 64, 65, 66, 67, 68, 69):
            c.reg_row(HOLD, I16, p)
        for ch in installed:
            for p in (204, 205, 215, 218, 220, 221):
                c.reg_row(HOLD, I16, p, ch)
        if opt["daniel"]:
            c.reg = b["rmf"]
        for ch in installed:
            for p in (202, 203, 207, 209):
                c.reg_row(HOLD, FLT, p, ch)
        c.reg_row(HOLD, FLT, 1)
        c.reg_row(HOLD, FLT, 11)
    # Configuration settings, by the table's Daniel and Modicon columns.
    if opt["config"]:
        t = m.reg_kind()
        table = [(500, FLT, 1), (501, FLT, 1), (601, I32, 0), (611, I32, 0), (612, FLT, 1), (613, I16, 0),
                 (515, I16, 0), (516, I16, 0), (517, I16, 0), (518, I16, 0), (519, I16, 0), (520, I16, 0)]
        daniel_addr = [8200, 8201, 5000, 5001, 5002, 1400, 1401, 1402, 1403, 1404, 1405, 1406]
        modicon_addr = [1400, 1402, 1404, 1406, 1408, 1410, 1411, 1412, 1413, 1414, 1415, 1416]
        for (p, d, pt), a_d, a_m in zip(table, daniel_addr, modicon_addr):
            rows.append((t, a_d if opt["daniel"] else a_m, d, p, pt, 0, 0))
    # Instrument status.
    if opt["inst"]:
        c = Cursor(b["ist"])
        ro = m.bit_kind(False)
        for p in (152, 153, 106, 131):
            c.bit_row(ro, p)
        t = m.reg_kind()
        for p in (58, 102, 132, 138, 139, 141, 161, 103):
            c.reg_row(t, I16, p)
        if opt["daniel"]:
            c.reg = b["istf"]
        if inst["heated"]:
            c.reg_row(t, FLT, 100)
        c.reg_row(t, FLT, 134)
        c.reg_row(t, FLT, 104)
        for ch in used:
            c.reg_row(t, FLT, 300, ch)
        for ch in used:
            if inst["ch"][ch - 1][2]:
                c.reg_row(t, FLT, 302, ch)
        for ch in used:
            c.reg_row(t, FLT, 304, ch)
    # Chromatogram: four holding registers at fixed places.
    if opt["chrom"]:
        base = b["chrom"]
        rows.append((HOLD, base, I16, 8013, 0, 0, 0))
        rows.append((HOLD, base + 1, I16, 8014, 0, 0, 0))
        rows.append((HOLD, base + 2, I16, 8015, 0, 0, 0))
        rows.append((HOLD, b["chromdata"], I32, 8016, 0, 0, 0))
    app = not inst["appoff"]
    comps = inst["groups"]
    ngroups = max(comps) if comps else 0
    if opt["estd"] or opt["norm"]:
        c = Cursor(b["conc"])
        if opt["reset"]:
            kind = m.bit_kind(False)
            c.bit_row(kind, 2201)
        else:
            kind = m.bit_kind(True)
            c.bit_row(kind, 2200)
        if opt["two"]:
            kind = m.bit_kind(False)
            c.bit_row(kind, 2238)
        if app:
            for p in (2211, 2213, 2206):
                c.bit_row(kind, p)
            for k in range(1, inst["di"] + 1):
                c.bit_row(kind, 2207, k)
                if not opt["nocoils"]:
                    c.bit += 1  # every digital input keeps the bit address after it free
        t = m.reg_kind()
        c.reg_row(t, I16, 2203)
        c.reg_row(t, I16, 2204)
        c.reg_row(t, I16, 2205)
        c.reg_row(t, I32, 2202)
        if app:
            c.reg_row(t, I16, 2216)
            c.reg_row(t, I16, 2229)
        if opt["norm"]:
            c.reg_row(t, I16, 2260)
        if opt["daniel"]:
            c.reg = b["concf"]
        peak_params = ([1377] if opt["estd"] else []) + [1375, 1378]
        for p in peak_params:
            for ch in installed:
                for n in range(1, inst["ch"][ch - 1][3] + 1):
                    c.reg_row(t, FLT, p, ch, n)
        if app:
            c.reg_row(t, FLT, 2217)
            if opt["norm"]:
                c.reg_row(t, FLT, 2218)
            c.reg_row(t, FLT, 2221)
            for p in (2208, 2209, 2210):
                for k in range(1, inst["ai"] + 1):
                    c.reg_row(t, FLT, p, k)
            comp_params = [2230, 2237, 2231] + ([2232] if opt["estd"] else []) + ([2233] if opt["norm"] else [])
            for p in comp_params:
                for n in range(1, len(comps) + 1):
                    c.reg_row(t, FLT, p, 0, n)
            group_params = ([2235] if opt["estd"] else []) + ([2236] if opt["norm"] else [])
            for p in group_params:
                for g in range(1, ngroups + 1):
                    c.reg_row(t, FLT, p, 0, g)
    if opt["norm"]:
        t = m.reg_kind()
        c = Cursor(b["em"])
        params = [2262, 2263, 2264]
        if inst["em"] in (1, 5, 6):
            params += [2265, 2266, 2267, 2268, 2269, 2271]
        if inst["em"] in (2, 3):
            params += [2274, 2275, 2276, 2277, 2278, 2279, 2280]
        for p in params:
            c.reg_row(t, FLT, p)
        for n in range(1, len(comps) + 1):
            rows.append((t, 3000 + n, I16, 9000, 3, 0, n))
    return rows


OPTION_KEYS = ["daniel", "holding", "coil", "nocoils", "inst", "config", "estd", "norm", "chrom", "rc", "rm",
               "two", "reset"]

# The worked example's instrument: heated inlet, channels 1 (2 peaks, injector heating) and 2 (1 peak),
# two digital and one analog input, two components in group 1, ISO.
EXAMPLE = dict(ch=[(1, 0, 1, 2), (1, 0, 0, 1), (0, 0, 0, 0), (0, 0, 0, 0)], heated=1, di=2, ai=1, appoff=0,
               groups=[1, 1], em=1)
INSTRUMENTS = {
    "example": EXAMPLE,
    "bare": dict(ch=[(0, 0, 0, 0)] * 4, heated=0, di=0, ai=0, appoff=0, groups=[], em=0),
    "ch3": dict(ch=[(0, 0, 0, 0), (0, 0, 0, 0), (1, 0, 1, 3), (0, 0, 0, 0)], heated=0, di=1, ai=0, appoff=0,
                groups=[2, 1, 3], em=2),
    "disabled2": dict(ch=[(1, 0, 0, 2), (1, 1, 1, 2), (0, 0, 0, 0), (1, 0, 1, 1)], heated=1, di=3, ai=2,
                      appoff=0, groups=[1, 2], em=6),
    "appoff": dict(ch=[(1, 0, 1, 2), (1, 0, 0, 1), (0, 0, 0, 0), (0, 0, 0, 0)], heated=1, di=2, ai=1, appoff=1,
                   groups=[1, 1], em=3),
    "em4": dict(ch=[(1, 0, 0, 1)] + [(0, 0, 0, 0)] * 3, heated=0, di=0, ai=0, appoff=0, groups=[1], em=4),
    "em7": dict(ch=[(1, 0, 0, 1)] + [(0, 0, 0, 0)] * 3, heated=0, di=0, ai=0, appoff=0, groups=[3], em=7),
}


def opts(**kw):
    o = {k: 0 for k in OPTION_KEYS}
    o.update(kw)
    if o["two"]:
        o["reset"] = 1
    return o


ALL = dict(inst=1, config=1, estd=1, norm=1, chrom=1, rc=1, rm=1)


def cases():
    out = []
    # The worked examples.
    out.append(("worked-modicon", opts(holding=1, inst=1, chrom=1, estd=1, norm=1), "example"))
    out.append(("worked-daniel", opts(daniel=1, holding=1, inst=1, chrom=1, estd=1, norm=1), "example"))
    out.append(("second-daniel", opts(daniel=1, nocoils=1, reset=1, two=1, inst=1, estd=1), "example"))
    # Every convention, register kind, coil kind and handshake over every instrument, all groups.
    for name, inst in INSTRUMENTS.items():
        for daniel, holding, coils, hand in itertools.product((0, 1), (0, 1), ("coil", "instat", "nocoils"),
                                                              ("none", "reset", "two")):
            o = opts(daniel=daniel, holding=holding, coil=int(coils == "coil"), nocoils=int(coils == "nocoils"),
                     reset=int(hand != "none"), two=int(hand == "two"), **ALL)
            out.append((f"all-{name}-{'D' if daniel else 'M'}-{'H' if holding else 'I'}-{coils}-{hand}", o, name))
    # Each group alone, and ESTD and Norm each alone, both conventions.
    for group in ("inst", "config", "estd", "norm", "chrom", "rc", "rm"):
        for daniel in (0, 1):
            for name in ("example", "bare", "disabled2"):
                out.append((f"only-{group}-{'D' if daniel else 'M'}-{name}",
                            opts(daniel=daniel, coil=1, **{group: 1}), name))
    out.append(("nothing", opts(), "example"))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    target = ap.add_mutually_exclusive_group(required=True)
    target.add_argument("--out")
    target.add_argument("--check")
    args = ap.parse_args()
    f = io.StringIO()
    for name, o, iname in cases():
        inst = INSTRUMENTS[iname]
        fields = [f"{k}={o[k]}" for k in OPTION_KEYS]
        fields.append("ch=" + ";".join(",".join(str(v) for v in ch) for ch in inst["ch"]))
        fields += [f"{k}={inst[k]}" for k in ("heated", "di", "ai", "appoff", "em")]
        fields.append("groups=" + ",".join(str(g) for g in inst["groups"]))
        f.write(f"case {name} " + " ".join(fields) + "\n")
        for r in generate(o, inst):
            f.write(" ".join(str(v) for v in r) + "\n")
        f.write("end\n")
    if args.out:
        with open(args.out, "w") as out:
            out.write(f.getvalue())
        return
    with open(args.check) as kept:
        if kept.read() != f.getvalue():
            sys.exit("%s is not what the tables give: run wizard_golden.py --out again" % args.check)
    print("golden maps up to date:", len(cases()), "cases")


if __name__ == "__main__":
    main()
