#!/usr/bin/env python3
"""The gas-quality application's download and upload as the PC does them: the download's lists from the
PC's settings, then the upload's lists into freshly reset settings, which must equal what was sent
(full tables; alarm and verification records active as 1..n). Then the display refresh, command 11004.
Every firmware gate is open: parameter 500 must read a version that passes the newest gate."""
import copy

import transfer as t

# The PC's configuration as the configuration upload leaves it (analog inputs, digital inputs, analog
# outputs, timed events, display port).
CONFIG = {"MaxAnalogInputs": 6, "MaxDigitalInputs": 16, "Max420mASignals": 20, "MaxTXEvents": 6, "LCDComport": 1}
ISO_FAMILY = (1, 4, 5, 6, 7)
NEWEST_GATE = 4.03 + 31200 / 1e7  # ISO 2016's gate: 4.03 build 31200


def settings(seed, method):
    """Full tables of PC settings; `seed` makes a second, different set (the reader's refused download)."""
    s = seed * 7
    app = {
        "AnalIn": [{"Offset": 0.5 * i + s, "ScaleFac": 1.0 + 0.25 * i} for i in range(1, 7)],
        "DI": [{"DIAssignedFunction": (i + s) % 4, "DInumber": i + s, "DISeqLine": i % 5 + 1} for i in range(1, 17)],
        "TX": [{"EventID": (i + s) % 6 + 1, "ActionTimeSeconds": 30 * i + s, "RelayNr": i, "RelayActivated": i % 2 == 1}
               for i in range(1, 7)],
        "AlarmEnabled": True,
        "Alarms": [{"Enabled": True, "ParamType": (n + s) % 12 + 1, "CompID": (n + s) % 100 + 1,
                    "MinimumValue": n * 0.5, "MaximumValue": 100.0 + n, "OutOnSampleType": n % 4 + 1,
                    "OutOnAllSampleTypes": n % 3 == 0, "InvertAlarm": n % 2 == 0, "ToRelay": n % 5 == 0,
                    "RelayNr": n % 8 + 1, "InvertRelay": n % 4 == 0} for n in range(1, 39)],
        "VerfEnabled": True,
        "Verf": [{"Enabled": True, "ParamType": (n + s) % 12 + 1, "CompID": (n + s) % 100 + 1,
                  "MinimumValue": -1.0 * n, "MaximumValue": 2.0 * n + 0.125} for n in range(1, 45)],
        "IOEnabled": True, "IOIgnoreZeroConc": True, "IOIgnoreOutOfRangeConc": False,
        "IO": [{"ParamType": (i + s) % 12 + 1, "CompID": i, "LowSignal": 4.0, "HighSignal": 20.0 - i * 0.5,
                "LowConc": -0.5 * i, "HighConc": 10.0 * i, "AnalogChan": i, "OutOnSampleType": i % 4 + 1,
                "StartupSignal": 4.0 + i * 0.25} for i in range(1, 21)],
        "ChannelNrC6": 2, "PeakNrC6": 7 + seed,
        "EnableComponentByDiff": True, "ChannelNrComponentByDiff": 3, "PeakNrComponentByDiff": 11 + seed,
        "C6PlusSplit": True, "C6": [0.5, 0.25 + 0.01 * seed, 0.125, 0.125],
        "LUIContrast": 40 + seed, "LUIBackLight": 7, "LUIIntervalTime": 12,
        "LUI": [{"Enabled": True, "ParamID": 2200 + r + s, "Channel": r % 4 + 1, "PeakNr": r, "Line": r % 4 + 1,
                 "Scrollable": True, "TypeValue": r % 2} for r in range(1, 31)],
        "Norm": [{"Enabled": True, "PkName": ("C%d-%s" % (n, "x" * (n % 17)))[:20] if seed == 0 else "R%d" % n,
                  "Channel": n % 4 + 1, "BridgeCompNr": n % 3, "Ignore": n % 7 == 0, "EstimatedConc": n % 5 == 0,
                  "EstConc": 0.01 * n, "TestConc": 0.02 * n + s, "PEKRPkTableNr": n % 30 + 1,
                  "EqualsOtherPeakNr": n % 9, "EqualsOtherPeakConcPerc": 1.5 * (n % 9), "GroupNr": n % 6,
                  "ExcludeFromC6Summation": n % 4 == 0} for n in range(1, 101)],
        "EM": {"MethodMode": method, "RefPressure": 101.325 + seed, "RefTemp": 25.0, "BasePressure": 101.325,
               "BaseTemp": 15.0 + seed, "CombustionTemp": 25.0 + seed, "Zair": 0.99958, "SaturatedWaterConstant": 0.0174,
               "PWaterConstant": 0.25636, "CalorieUnits": 2, "CalorieUnits_gpa": 6, "CalorieUnits_gpa_mass": 11},
        "EMComp": [{"Enabled": True, "Index": n, "MW": 16.0 + n + s, "Hs_iso": 890.0 + n, "Hi_iso": 800.0 + n,
                    "SF_iso": 0.0447 + n * 1e-4, "Density": 0.7 + n * 1e-3, "Hs_m_iso": 55.0 + n, "Hi_m_iso": 50.0 + n,
                    "Hs_mol_iso": 891.0 + n, "Hi_mol_iso": 802.0 + n, "Bj": n % 3, "Hv_gpa_gross": 1010.0 + n,
                    "SF_gpa": 0.0116 + n * 1e-4, "hv_gpa_net": 909.0 + n, "gpa_volume_factor": 59.1 + n,
                    "Hv_m_gpa_gross": 23000.0 + n, "Hv_m_gpa_net": 20000.0 + n, "Hv_astm_gross": 1012.0 + n,
                    "SF_astm": 0.0117 + n * 1e-4, "hv_astm_net": 911.0 + n, "astm_volume_factor": 59.2 + n,
                    "Hv_m_astm_gross": 23001.0 + n, "Hv_m_astm_net": 20001.0 + n, "Hv_mol_astm_gross": 891.5 + n,
                    "Hv_mol_astm_net": 802.5 + n, "CompType": 1 if n == 1 else 2 if n == 2 else 0}
                   for n in range(1, 101)],
    }
    return app


def flag(value):
    return 1 if value else 0


def pos(value):
    return value if value >= 0 else 0


# -- the download ---------------------------------------------------------------------------------------
def active(rec):
    return rec["Enabled"] and rec["ParamType"] != 0


def used(comp):
    name = comp["PkName"].replace("\0", "").strip()
    return comp["Enabled"] and name != "" and (comp["Channel"] > 0 or (comp["Channel"] == 0 and
                                                                        (comp["EstimatedConc"] or comp["Ignore"])))


def download(session, app, config):
    b = session.buffer
    w = session.write_list
    # Inputs.
    b.clear()
    b.add(2045, integer=config["MaxAnalogInputs"])
    for i in range(1, min(6, config["MaxAnalogInputs"]) + 1):
        rec = app["AnalIn"][i - 1]
        off, scale = rec["Offset"], rec["ScaleFac"]
        b.add(2003, channel=i, real=0.0 if off <= -100000 or off >= 268435455 else off)
        b.add(2004, channel=i, real=1.0 if scale <= -100000 or scale >= 268435455 else scale)
    config["MaxDigitalInputs"] = min(16, config["MaxDigitalInputs"])
    b.add(2000, integer=config["MaxDigitalInputs"])
    for i in range(1, config["MaxDigitalInputs"] + 1):
        rec = app["DI"][i - 1]
        b.add(2001, channel=i, integer=rec["DIAssignedFunction"])
        b.add(2054, channel=i, integer=rec["DInumber"] if 0 <= rec["DInumber"] <= 64 else 0)
        b.add(2002, channel=i, integer=rec["DISeqLine"] if 0 <= rec["DISeqLine"] <= 100 else 0)
    w("inputs list")
    # Timed relays.
    b.clear(step=False)
    if config["MaxTXEvents"] > 0:
        for i, ev in enumerate(app["TX"], 1):
            b.add(2005, step=i, integer=pos(ev["EventID"]))
            b.add(2006, step=i, integer=pos(ev["ActionTimeSeconds"]))
            b.add(2008, step=i, integer=ev["RelayNr"])
            b.add(2007, step=i, integer=flag(ev["RelayActivated"]))
        w("timed relay list")
    # Settings.
    b.clear()
    b.add(2028, integer=flag(app["AlarmEnabled"]))
    app["AlarmTotalComp"] = sum(1 for a in app["Alarms"] if active(a))
    b.add(2029, integer=app["AlarmTotalComp"])
    b.add(2039, integer=flag(app["VerfEnabled"]))
    app["VerfTotalComp"] = sum(1 for v in app["Verf"] if active(v))
    b.add(2040, integer=app["VerfTotalComp"])
    b.add(2009, integer=flag(app["IOEnabled"]))
    config["Max420mASignals"] = min(20, config["Max420mASignals"])
    app["IOTotalComp"] = config["Max420mASignals"]
    b.add(2010, integer=app["IOTotalComp"])
    b.add(2059, integer=flag(app["IOIgnoreZeroConc"]))
    b.add(2060, integer=flag(app["IOIgnoreOutOfRangeConc"]))
    norms = [c for c in app["Norm"] if used(c)]
    app["MetUseBridgeComps"] = any(c["BridgeCompNr"] > 0 for c in norms)
    app["MetTotalComps"] = len(norms)
    b.add(2019, integer=app["MetTotalComps"])
    b.add(2020, integer=flag(app["MetUseBridgeComps"]))
    b.add(2056, integer=app["ChannelNrC6"])
    b.add(2057, integer=app["PeakNrC6"])
    gost = app["EM"]["MethodMode"] in (4, 5)
    b.add(2062, integer=1 if app["EnableComponentByDiff"] and gost else 0)
    b.add(2063, integer=app["ChannelNrComponentByDiff"] if gost else 0)
    b.add(2064, integer=app["PeakNrComponentByDiff"] if gost else 0)
    if config["LCDComport"] > 0:
        b.add(11004, integer=app["LUIContrast"])
        b.add(11005, integer=app["LUIBackLight"])
        b.add(11006, integer=app["LUIIntervalTime"])
        app["LUITotalParams"] = sum(1 for r in app["LUI"] if r["Enabled"])
        b.add(11007, integer=app["LUITotalParams"])
    b.add(2067, integer=flag(app["C6PlusSplit"]))
    for k, value in enumerate(app["C6"], 1):
        b.add(2068, step=k, real=value)
    w("settings list")
    # Alarms: one list per active record, numbered by its own position.
    for n, a in enumerate(app["Alarms"], 1):
        if not active(a):
            continue
        b.clear(step=False)
        b.add(2031, step=n, integer=a["ParamType"])
        b.add(2032, step=n, integer=pos(a["CompID"]))
        b.add(2033, step=n, real=a["MinimumValue"])
        b.add(2034, step=n, real=a["MaximumValue"])
        b.add(2030, step=n, integer=pos(a["OutOnSampleType"] - 1))
        b.add(2038, step=n, integer=flag(a["OutOnAllSampleTypes"]))
        b.add(2035, step=n, integer=flag(a["InvertAlarm"]))
        b.add(2036, step=n, integer=flag(a["ToRelay"]))
        b.add(2037, step=n, integer=a["RelayNr"])
        b.add(2058, step=n, integer=flag(a["InvertRelay"]))
        w("alarm list %d" % n)
    # Verification.
    b.clear(step=False)
    for n, v in enumerate(app["Verf"], 1):
        if active(v):
            b.add(2041, step=n, integer=v["ParamType"])
            b.add(2042, step=n, integer=pos(v["CompID"]))
            b.add(2043, step=n, real=v["MinimumValue"])
            b.add(2044, step=n, real=v["MaximumValue"])
    if b.count:
        w("verification list")
    # Analog outputs: Method and Step cleared, every output up to the configured count.
    for r in b.records:
        r.method = r.step = 0
    b.count = 0
    for i in range(1, config["Max420mASignals"] + 1):
        o = app["IO"][i - 1]
        b.add(2011, channel=i, integer=o["ParamType"])
        b.add(2012, channel=i, integer=pos(o["CompID"]))
        b.add(2013, channel=i, real=o["LowSignal"])
        b.add(2014, channel=i, real=o["HighSignal"])
        b.add(2015, channel=i, real=o["LowConc"])
        b.add(2016, channel=i, real=o["HighConc"])
        b.add(2017, channel=i, integer=o["AnalogChan"])
        b.add(2018, channel=i, integer=pos(o["OutOnSampleType"] - 1))
        b.add(2061, channel=i, real=o["StartupSignal"])
    if b.count:
        w("analog-output list")
    # Display rows, numbered by a running count.
    if config["LCDComport"] > 0:
        k = 0
        for row in app["LUI"]:
            if not row["Enabled"]:
                continue
            k += 1
            b.clear(step=False)
            b.add(11008, step=k, integer=row["ParamID"])
            b.add(11009, step=k, integer=row["Channel"])
            b.add(11010, step=k, integer=row["PeakNr"])
            b.add(11013, step=k, integer=row["Line"])
            b.add(11012, step=k, integer=row["TypeValue"])
            w("display row list %d" % k)
    # Normalisation components, numbered by a running count.
    for k, c in enumerate(norms, 1):
        b.clear(step=False)
        for p in range(1, 21):
            b.add(2021, channel=p, step=k, integer=ord(c["PkName"][p - 1]) if p <= len(c["PkName"]) else 0)
        b.add(2022, step=k, integer=pos(c["Channel"]))
        b.add(2023, step=k, integer=pos(c["BridgeCompNr"]))
        b.add(2024, step=k, integer=flag(c["Ignore"]))
        b.add(2025, step=k, integer=flag(c["EstimatedConc"]))
        b.add(2026, step=k, real=c["EstConc"])
        b.add(2027, step=k, real=c["TestConc"])
        if not 0 <= c["PEKRPkTableNr"] <= 100:
            c["PEKRPkTableNr"] = 0
        b.add(2051, step=k, integer=c["PEKRPkTableNr"])
        b.add(2052, step=k, integer=c["EqualsOtherPeakNr"])
        b.add(2053, step=k, real=c["EqualsOtherPeakConcPerc"])
        b.add(2055, step=k, integer=c["GroupNr"])
        b.add(2066, step=k, integer=flag(c["ExcludeFromC6Summation"]))
        w("normalisation list %d" % k)
    # Energy meter settings.
    em = app["EM"]
    method = em["MethodMode"]
    b.clear()
    b.add(2100, integer=method)
    em["TotalComp"] = sum(1 for c in app["EMComp"] if c["Enabled"])
    b.add(2101, integer=em["TotalComp"])
    if method in ISO_FAMILY:
        b.add(2103, real=em["RefPressure"])
        b.add(2104, real=em["RefTemp"])
        if method == 7:  # only ISO 6976-2016 calculates with (and uploads) the combustion temperature
            b.add(2149, real=em["CombustionTemp"])
        b.add(2105, real=em["BasePressure"])
        b.add(2106, real=em["BaseTemp"])  # the base temperature, as the analyser keeps it (not CombustionTemp)
        b.add(2107, real=em["Zair"])
        b.add(2145, real=em["SaturatedWaterConstant"])
        if not 0 <= em["CalorieUnits"] <= 4:
            em["CalorieUnits"] = 0
        b.add(2130, integer=em["CalorieUnits"])
    elif method in (2, 3):
        base = 2108 if method == 2 else 2113
        for off, key in enumerate(("RefPressure", "BasePressure", "BaseTemp", "PWaterConstant", "SaturatedWaterConstant")):
            b.add(base + off, real=em[key])
        if not 5 <= em["CalorieUnits_gpa"] <= 9:
            em["CalorieUnits_gpa"] = 5
        b.add(2146, integer=em["CalorieUnits_gpa"])
        if not 10 <= em["CalorieUnits_gpa_mass"] <= 11:
            em["CalorieUnits_gpa_mass"] = 10
        b.add(2147, integer=em["CalorieUnits_gpa_mass"])
    w("energy-meter settings list")
    # Energy meter components, one list each.
    for n, c in enumerate(app["EMComp"], 1):
        if not c["Enabled"]:
            continue
        b.clear(step=False)
        b.add(2118, step=n, integer=c["Index"] if 0 <= c["Index"] <= 100 else 0)
        b.add(2119, step=n, real=c["MW"])
        if method == 7:
            b.add(2122, step=n, real=c["SF_iso"])
            b.add(2137, step=n, real=c["Hs_mol_iso"])
            b.add(2148, step=n, integer=c["Bj"])
        elif method in (1, 4, 5, 6):
            b.add(2120, step=n, real=c["Hs_iso"])
            b.add(2121, step=n, real=c["Hi_iso"])
            b.add(2122, step=n, real=c["SF_iso"])  # as held, also where the method does not use it
            b.add(2123, step=n, real=c["Density"])
            if method != 4:
                for number, key in ((2135, "Hs_m_iso"), (2136, "Hi_m_iso"), (2137, "Hs_mol_iso"), (2138, "Hi_mol_iso")):
                    b.add(number, step=n, real=c[key])
        elif method == 2:
            for number, key in ((2124, "Hv_gpa_gross"), (2125, "SF_gpa"), (2131, "hv_gpa_net"),
                                (2133, "gpa_volume_factor"), (2139, "Hv_m_gpa_gross"), (2140, "Hv_m_gpa_net")):
                b.add(number, step=n, real=c[key])
        elif method == 3:
            for number, key in ((2126, "Hv_astm_gross"), (2127, "SF_astm"), (2132, "hv_astm_net"),
                                (2134, "astm_volume_factor"), (2141, "Hv_m_astm_gross"), (2142, "Hv_m_astm_net"),
                                (2143, "Hv_mol_astm_gross"), (2144, "Hv_mol_astm_net")):
                b.add(number, step=n, real=c[key])
        b.add(2129, step=n, integer=1 if c["CompType"] == 1 else 0)
        b.add(2128, step=n, integer=1 if c["CompType"] == 2 else 0)
        w("energy-meter component list %d" % n)


# -- the upload -----------------------------------------------------------------------------------------
def within(value, low, high):
    return value if low <= value <= high else 0


def reset():
    return {
        "AnalIn": [{"Offset": 0.0, "ScaleFac": 1.0} for _ in range(6)],
        "DI": [{"DIAssignedFunction": 0, "DISeqLine": 1, "DInumber": 0} for _ in range(16)],
        "TX": [{"EventID": 0, "ActionTimeSeconds": 0, "RelayNr": 0, "RelayActivated": False} for _ in range(6)],
        "AlarmEnabled": False, "AlarmTotalComp": 0, "Alarms": [{"Enabled": False} for _ in range(38)],
        "VerfEnabled": False, "VerfTotalComp": 0, "Verf": [{"Enabled": False} for _ in range(44)],
        "IOEnabled": False, "IOTotalComp": 0, "IO": [{} for _ in range(20)],
        "MetTotalComps": 0, "MetUseBridgeComps": False, "Norm": [{"Enabled": False} for _ in range(100)],
        "EM": {"MethodMode": 0, "TotalComp": 0}, "EMComp": [{"Enabled": False} for _ in range(100)],
        "LUI": [{"Enabled": False, "ParamID": -1} for _ in range(30)], "C6": [None] * 4,
    }


def upload(session, config):
    app = reset()
    b = session.buffer
    r = session.read_list
    b.clear()
    for number in (2045, 2000, 2028, 2029, 2039, 2040, 2009, 2010, 2059, 2060, 2019, 2020, 2056, 2057, 2062, 2063, 2064):
        b.add(number)
    v = {x.number: x for x in r("settings list")}
    analog_inputs = within(v[2045].integer, 0, 6)
    digital_inputs = within(v[2000].integer, 0, 16)
    app["AlarmEnabled"] = v[2028].integer == 1
    app["AlarmTotalComp"] = within(v[2029].integer, 0, 38)
    app["VerfEnabled"] = v[2039].integer == 1
    app["VerfTotalComp"] = within(v[2040].integer, 0, 44)
    app["IOEnabled"] = v[2009].integer == 1
    app["IOTotalComp"] = within(v[2010].integer, 0, 20)
    app["IOIgnoreZeroConc"] = v[2059].integer == 1
    app["IOIgnoreOutOfRangeConc"] = v[2060].integer == 1
    app["MetTotalComps"] = within(v[2019].integer, 0, 100)
    app["MetUseBridgeComps"] = v[2020].integer == 1
    app["ChannelNrC6"] = v[2056].integer if v[2056].integer <= 4 else 0
    app["PeakNrC6"] = v[2057].integer if v[2057].integer <= 30 else 0
    app["EnableComponentByDiff"] = v[2062].integer <= 1 and v[2062].integer != 0
    app["ChannelNrComponentByDiff"] = v[2063].integer if v[2063].integer <= 4 else 0
    app["PeakNrComponentByDiff"] = v[2064].integer if v[2064].integer <= 30 else 0
    b.clear()
    for i in range(1, analog_inputs + 1):
        b.add(2003, channel=i)
        b.add(2004, channel=i)
    if b.count:
        for x in r("analog-input list"):
            app["AnalIn"][x.channel - 1]["Offset" if x.number == 2003 else "ScaleFac"] = x.real
    b.clear()
    for i in range(1, digital_inputs + 1):
        for number in (2001, 2054, 2002):
            b.add(number, channel=i)
    b.add(2067)
    for k in range(1, 5):
        b.add(2068, step=k)
    for x in r("digital-input list"):
        if x.number == 2067:
            app["C6PlusSplit"] = x.integer == 1
        elif x.number == 2068:
            app["C6"][x.step - 1] = x.real
        else:
            key, high = {2001: ("DIAssignedFunction", 255), 2054: ("DInumber", 64), 2002: ("DISeqLine", 100)}[x.number]
            app["DI"][x.channel - 1][key] = within(x.integer, 0, high)
    for n in range(1, app["AlarmTotalComp"] + 1):
        b.clear()
        for number in (2031, 2032, 2033, 2034, 2030, 2038, 2035, 2036, 2037, 2058):
            b.add(number, step=n)
        v = {x.number: x for x in r("alarm list %d" % n)}
        app["Alarms"][n - 1] = {"Enabled": True, "ParamType": within(v[2031].integer, 0, 255),
                                "CompID": within(v[2032].integer, 0, 100), "MinimumValue": v[2033].real,
                                "MaximumValue": v[2034].real, "OutOnSampleType": within(v[2030].integer, 0, 255) + 1,
                                "OutOnAllSampleTypes": v[2038].integer == 1, "InvertAlarm": v[2035].integer == 1,
                                "ToRelay": v[2036].integer == 1, "RelayNr": within(v[2037].integer, 0, 255),
                                "InvertRelay": v[2058].integer == 1}
    b.clear()
    for n in range(1, app["VerfTotalComp"] + 1):
        for number in (2041, 2042, 2043, 2044):
            b.add(number, step=n)
    if b.count:
        for x in r("verification list"):
            rec = app["Verf"][x.step - 1]
            rec["Enabled"] = True
            if x.number == 2041:
                rec["ParamType"] = within(x.integer, 0, 255)
            elif x.number == 2042:
                rec["CompID"] = within(x.integer, 0, 100)
            else:
                rec["MinimumValue" if x.number == 2043 else "MaximumValue"] = x.real
    b.clear()
    for i in range(1, app["IOTotalComp"] + 1):
        for number in (2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2061):
            b.add(number, channel=i)
    if b.count:
        keys = {2011: "ParamType", 2012: "CompID", 2013: "LowSignal", 2014: "HighSignal", 2015: "LowConc",
                2016: "HighConc", 2017: "AnalogChan", 2018: "OutOnSampleType", 2061: "StartupSignal"}
        for x in r("analog-output list"):
            rec = app["IO"][x.channel - 1]
            key = keys[x.number]
            if x.number in (2011, 2017):
                rec[key] = within(x.integer, 0, 255)
            elif x.number == 2012:
                rec[key] = within(x.integer, 0, 100)
            elif x.number == 2018:
                rec[key] = within(x.integer, 0, 255) + 1
            elif x.number in (2013, 2014, 2061):
                rec[key] = within(x.real, 0.0, 1000000.0)
            else:
                rec[key] = within(x.real, -1000000.0, 1000000.0)
    for n in range(1, app["MetTotalComps"] + 1):
        b.clear(step=False)
        for p in range(1, 21):
            b.add(2021, channel=p, step=n)
        for number in (2022, 2023, 2024, 2025, 2026, 2027, 2051, 2052, 2053, 2055, 2066):
            b.add(number, channel=0, step=n)
        v = {}
        name = ["\0"] * 20
        for x in r("normalisation list %d" % n):
            if x.number == 2021:
                if 0 <= x.integer <= 255:
                    name[x.channel - 1] = chr(x.integer)
            else:
                v[x.number] = x
        app["Norm"][n - 1] = {"Enabled": True, "PkName": "".join(name), "Channel": within(v[2022].integer, 0, 4),
                              "BridgeCompNr": within(v[2023].integer, 0, 2), "Ignore": v[2024].integer == 1,
                              "EstimatedConc": v[2025].integer == 1, "EstConc": v[2026].real, "TestConc": v[2027].real,
                              "PEKRPkTableNr": v[2051].integer, "EqualsOtherPeakNr": v[2052].integer,
                              "EqualsOtherPeakConcPerc": v[2053].real, "GroupNr": v[2055].integer,
                              "ExcludeFromC6Summation": v[2066].integer == 1}
    b.clear(step=False)
    for i in range(1, 7):
        for number in (2005, 2006, 2008, 2007):
            b.add(number, step=i)
    for x in r("timed relay list"):
        ev = app["TX"][x.step - 1]
        if x.number == 2005:
            ev["EventID"] = within(x.integer, 0, 255)
        elif x.number == 2006:
            ev["ActionTimeSeconds"] = within(x.integer, 0, 30000)
        elif x.number == 2008:
            ev["RelayNr"] = within(x.integer, 0, 255)
        else:
            ev["RelayActivated"] = x.integer == 1
    b.clear()
    for number in (2100, 2101, 2102, 2103, 2104, 2149, 2105, 2106, 2107, 2145, 2130, 2146, 2147,
                   2108, 2109, 2110, 2111, 2112, 2113, 2114, 2115, 2116, 2117):
        b.add(number)
    v = {x.number: x for x in r("energy-meter settings list")}
    em = app["EM"]
    em["MethodMode"] = method = within(v[2100].integer, 0, 255)
    em["TotalComp"] = within(v[2101].integer, 0, 100)
    em["WaterAmount"] = v[2102].real
    if method in ISO_FAMILY:
        for number, key in ((2103, "RefPressure"), (2104, "RefTemp"), (2105, "BasePressure"), (2106, "BaseTemp"),
                            (2107, "Zair"), (2145, "SaturatedWaterConstant")):
            em[key] = v[number].real
    if method == 7:
        em["CombustionTemp"] = v[2149].real
    if 0 <= v[2130].integer <= 4:
        em["CalorieUnits"] = v[2130].integer
    if 5 <= v[2146].integer <= 9:
        em["CalorieUnits_gpa"] = v[2146].integer
    if 10 <= v[2147].integer <= 11:
        em["CalorieUnits_gpa_mass"] = v[2147].integer
    if method in (2, 3):
        base = 2108 if method == 2 else 2113
        for off, key in enumerate(("RefPressure", "BasePressure", "BaseTemp", "PWaterConstant", "SaturatedWaterConstant")):
            em[key] = v[base + off].real
    constants = ((2120, "Hs_iso"), (2121, "Hi_iso"), (2122, "SF_iso"), (2123, "Density"), (2135, "Hs_m_iso"),
                 (2136, "Hi_m_iso"), (2137, "Hs_mol_iso"), (2138, "Hi_mol_iso"), (2124, "Hv_gpa_gross"),
                 (2125, "SF_gpa"), (2131, "hv_gpa_net"), (2133, "gpa_volume_factor"), (2139, "Hv_m_gpa_gross"),
                 (2140, "Hv_m_gpa_net"), (2126, "Hv_astm_gross"), (2127, "SF_astm"), (2132, "hv_astm_net"),
                 (2134, "astm_volume_factor"), (2141, "Hv_m_astm_gross"), (2142, "Hv_m_astm_net"),
                 (2143, "Hv_mol_astm_gross"), (2144, "Hv_mol_astm_net"))
    for n in range(1, em["TotalComp"] + 1):
        b.clear(step=False)
        for number in (2118, 2119, 2120, 2121, 2122, 2123, 2135, 2136, 2137, 2138, 2148, 2124, 2125, 2131, 2133,
                       2139, 2140, 2126, 2127, 2132, 2134, 2141, 2142, 2143, 2144, 2129, 2128):
            b.add(number, step=n)
        v = {x.number: x for x in r("energy-meter component list %d" % n)}
        comp = {"Enabled": True, "Index": within(v[2118].integer, 0, 100), "MW": v[2119].real, "Bj": v[2148].integer,
                "CompType": 2 if v[2128].integer == 1 else 1 if v[2129].integer == 1 else 0}
        comp.update({key: v[number].real for number, key in constants})
        app["EMComp"][n - 1] = comp
    if config["LCDComport"] > 0:
        b.clear()
        for number in (11004, 11005, 11006, 11007):
            b.add(number)
        v = {x.number: x for x in r("display settings list")}
        app["LUIContrast"] = within(v[11004].integer, 0, 255)
        app["LUIBackLight"] = within(v[11005].integer, 0, 255)
        app["LUIIntervalTime"] = within(v[11006].integer, 0, 255)
        app["LUITotalParams"] = within(v[11007].integer, 0, 30)
        for first in range(1, app["LUITotalParams"] + 1, 10):
            b.clear(step=False)
            for row in range(first, min(first + 9, app["LUITotalParams"]) + 1):
                for number in (11008, 11009, 11010, 11013, 11012):
                    b.add(number, step=row)
            for x in r("display rows from %d" % first):
                row = app["LUI"][x.step - 1]
                row["Enabled"] = True
                key = {11008: "ParamID", 11009: "Channel", 11010: "PeakNr", 11013: "Line", 11012: "TypeValue"}[x.number]
                high = {11009: 255, 11010: 65535, 11013: 255, 11012: 255}.get(x.number)
                row[key] = x.integer if high is None else within(x.integer, 0, high)
    return app


# -- what the upload must give back -------------------------------------------------------------------
def expected(sent, method):
    """The settings the upload stores for what was sent: the fields the upload reads, of the method sent."""
    want = reset()
    want.update({k: sent[k] for k in ("AlarmEnabled", "AlarmTotalComp", "VerfEnabled", "VerfTotalComp", "IOEnabled",
                                       "IOTotalComp", "IOIgnoreZeroConc", "IOIgnoreOutOfRangeConc", "MetTotalComps",
                                       "MetUseBridgeComps", "ChannelNrC6", "PeakNrC6", "C6PlusSplit", "C6",
                                       "LUIContrast", "LUIBackLight", "LUIIntervalTime", "LUITotalParams")})
    gost = method in (4, 5)
    want["EnableComponentByDiff"] = sent["EnableComponentByDiff"] and gost
    want["ChannelNrComponentByDiff"] = sent["ChannelNrComponentByDiff"] if gost else 0
    want["PeakNrComponentByDiff"] = sent["PeakNrComponentByDiff"] if gost else 0
    want["EM"] = dict(sent["EM"])
    want["AnalIn"] = copy.deepcopy(sent["AnalIn"])
    want["DI"] = copy.deepcopy(sent["DI"])
    want["TX"] = copy.deepcopy(sent["TX"])
    want["Alarms"] = copy.deepcopy(sent["Alarms"])
    want["Verf"] = copy.deepcopy(sent["Verf"])
    want["IO"] = copy.deepcopy(sent["IO"])
    want["Norm"] = [dict(c, PkName=(c["PkName"] + "\0" * 20)[:20]) for c in sent["Norm"] if used(c)]
    want["Norm"] += [{"Enabled": False}] * (100 - len(want["Norm"]))
    want["LUI"] = [dict(r) for r in sent["LUI"] if r["Enabled"]]
    want["LUI"] += [{"Enabled": False, "ParamID": -1}] * (30 - len(want["LUI"]))
    return want


def compare_settings(got, want, method):
    wrong = []

    def same(path, a, b):
        if isinstance(b, float) or isinstance(a, float):
            ok = a is not None and b is not None and abs(a - b) <= 1e-9 * max(1.0, abs(b))
        else:
            ok = a == b
        if not ok:
            wrong.append("%s %r, sent %r" % (path, a, b))

    for key in ("AlarmEnabled", "AlarmTotalComp", "VerfEnabled", "VerfTotalComp", "IOEnabled", "IOTotalComp",
                "IOIgnoreZeroConc", "IOIgnoreOutOfRangeConc", "MetTotalComps", "MetUseBridgeComps", "ChannelNrC6",
                "PeakNrC6", "C6PlusSplit", "EnableComponentByDiff", "ChannelNrComponentByDiff", "PeakNrComponentByDiff",
                "LUIContrast", "LUIBackLight", "LUIIntervalTime", "LUITotalParams"):
        same(key, got.get(key), want.get(key))
    for k in range(4):
        same("C%d" % (k + 6), got["C6"][k], want["C6"][k])
    for table in ("AnalIn", "DI", "TX", "Alarms", "Verf", "IO", "Norm", "LUI"):
        for i, (g, w) in enumerate(zip(got[table], want[table]), 1):
            for key in w:
                if table == "LUI" and key == "Scrollable":
                    continue  # travels only without the display-index gate
                same("%s(%d).%s" % (table, i, key), g.get(key), w[key])
    em_keys = {1: ("RefPressure", "RefTemp", "BasePressure", "BaseTemp", "Zair", "SaturatedWaterConstant", "CalorieUnits"),
               2: ("RefPressure", "BasePressure", "BaseTemp", "PWaterConstant", "SaturatedWaterConstant",
                   "CalorieUnits_gpa", "CalorieUnits_gpa_mass"),
               7: ("RefPressure", "RefTemp", "BasePressure", "BaseTemp", "Zair", "SaturatedWaterConstant",
                   "CalorieUnits", "CombustionTemp")}
    em_keys[3] = em_keys[2]
    em_keys[4] = em_keys[5] = em_keys[6] = em_keys[1]
    same("EM.MethodMode", got["EM"]["MethodMode"], method)
    same("EM.TotalComp", got["EM"]["TotalComp"], want["EM"]["TotalComp"])
    for key in em_keys[method]:
        same("EM." + key, got["EM"].get(key), want["EM"][key])
    sent_constants = {7: ("SF_iso", "Hs_mol_iso", "Bj"), 2: ("Hv_gpa_gross", "SF_gpa", "hv_gpa_net", "gpa_volume_factor",
                                                              "Hv_m_gpa_gross", "Hv_m_gpa_net"),
                      3: ("Hv_astm_gross", "SF_astm", "hv_astm_net", "astm_volume_factor", "Hv_m_astm_gross",
                          "Hv_m_astm_net", "Hv_mol_astm_gross", "Hv_mol_astm_net")}
    for mm in (1, 5, 6):
        sent_constants[mm] = ("Hs_iso", "Hi_iso", "SF_iso", "Hs_m_iso", "Hi_m_iso", "Hs_mol_iso", "Hi_mol_iso")
    sent_constants[4] = ("Hs_iso", "Hi_iso", "Density")
    for n, (g, w) in enumerate(zip(got["EMComp"], want["EMComp"]), 1):
        if not w["Enabled"]:
            continue
        for key in ("Enabled", "Index", "MW", "CompType") + sent_constants[method]:
            same("EMComp(%d).%s" % (n, key), g.get(key), w[key])
    t.check(not wrong, "%d settings differ: %s" % (len(wrong), "; ".join(wrong[:10])))


def replay():
    s = t.Session()
    s.step("500 passes every firmware gate", lambda: t.check(s.read(500)[1] >= NEWEST_GATE - 1e-9,
                                                              "500 reads %r" % (s.read(500)[1],)))
    config = dict(CONFIG)
    for method in (1, 2, 3, 4, 7):
        sent = settings(0, method)
        if t.READER:
            # A reader's download (other values) is refused item by item and leaves the controller's.
            s.step("method %d: download refused to a reader" % method, lambda: download(s, settings(1, method), dict(config)))
        else:
            s.step("method %d: download lists taken" % method, lambda: download(s, sent, config))
        sent["EM"]["TotalComp"] = 100
        sent["AlarmTotalComp"], sent["VerfTotalComp"], sent["IOTotalComp"] = 38, 44, 20
        sent["MetTotalComps"], sent["LUITotalParams"] = 100, 30
        sent["MetUseBridgeComps"] = True
        want = expected(sent, method)
        if t.READER and method != 7:
            continue  # the analyser holds the controller's last download, method 7's
        s.step("method %d: upload gives the settings sent" % method,
               lambda: compare_settings(upload(s, config), want, method))
    # The display refresh ends every download, with or without a display port.
    s.step("display refresh 11004", lambda: s.expect_command(11004))
    s.done()


if __name__ == "__main__":
    t.main(replay)
