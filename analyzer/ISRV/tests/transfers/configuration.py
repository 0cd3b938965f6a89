#!/usr/bin/env python3
"""The instrument configuration as the PC moves it: the upload's six lists; the user and automation
downloads, which the PC stops while 70 reads 0 and which are taken and read back once the analyser is in
service mode (70 = 1); the USB device table; the serial number and state single reads.
Every firmware gate is open (500 passes them all)."""
import transfer as t


def upload(s, names=True, wired=True):
    """The six lists; the PC's configuration records as they come back."""
    b = s.buffer
    cfg = {"ChanInstalled": [False] * 4, "channels": {}}
    b.clear()
    for number in (502, 503, 504, 505):
        b.add(number)
    for r in s.read_list("list 1, installed channels"):
        cfg["ChanInstalled"][r.number - 502] = r.integer == 1
    installed = [n for n in range(1, 5) if cfg["ChanInstalled"][n - 1]]
    b.clear()
    for n in installed:
        for number in [219, 200, 879, 878, 701, 201] + (list(range(829, 869)) if names else []) + [870, 875]:
            b.add(number, channel=n)
    peak_simulation = False
    if b.count:
        for n in installed:
            cfg["channels"][n] = {"name": ["\0"] * 40}
        for r in s.read_list("list 2, modules of the installed channels"):
            ch = cfg["channels"][r.channel]
            if r.number == 219:
                peak_simulation = peak_simulation or r.integer == 1
            elif r.number == 200:
                ch["ChanDisabled"] = r.integer == 1
            elif r.number == 879:
                ch["InjHeatEnabled"] = r.integer == 1
            elif r.number == 878:
                ch["BackflushEnabled"] = r.integer == 1
            elif r.number == 701:
                ch["Egc"] = r.integer == 0
            elif r.number == 201:
                ch["CarrierGas"] = r.integer if r.integer < 4 else 0
            elif 829 <= r.number <= 868:
                if 0 <= r.integer <= 255:
                    ch["name"][r.number - 829] = chr(r.integer)
            elif r.number == 870:
                ch["MaxColTempDbl"] = r.real
            elif r.number == 875:
                ch["DetectorType"] = r.integer if 0 <= r.integer <= 2 else 0
        for ch in cfg["channels"].values():
            ch["ChannelName"] = "".join(ch.pop("name")).replace("\0", "").strip()
    cfg["PeakSimulation"] = peak_simulation
    b.clear()
    for number in (9, 602, 2, 3, 500, 501):
        b.add(number)
    for n in installed:
        b.add(505 + n)
    for n in installed:
        for number in (826, 715, 827, 828):
            b.add(number, channel=n)
    b.add(601, channel=0)
    v = {(r.number, r.channel): r for r in s.read_list("list 3, instrument information")}
    cfg["ContinuousFlow"] = v[(9, 0)].integer == 1
    cfg["HeatedSampleInlet"] = v[(602, 0)].integer == 1
    cfg["FlushCycles"] = v[(3, 0)].integer if v[(2, 0)].integer == 1 else 0
    cfg["MPUFirmware"] = v[(500, 0)].real
    cfg["InstSerialNumber"] = v[(601, 0)].integer
    for n in installed:
        cfg["channels"][n]["ModuleSerialNumber"] = v[(826, n)].integer
        cfg["channels"][n]["AMPartNr"] = v[(827, n)].integer
    b.clear()
    b.add(900, step=0 if wired else 1)
    b.add(901, step=0)
    b.add(902)
    for number in range(903, 943):
        b.add(number)
    b.add(59)
    b.add(943)
    for number in (533, 534):
        for k in range(20):
            b.add(number, step=k)
    host = []
    names = {533: "", 534: ""}
    ended = {533: False, 534: False}
    for r in s.read_list("list 4, network and names"):
        if 903 <= r.number <= 942 and len(host) == r.number - 903 and (not host or host[-1] != "\0"):
            host.append(chr(r.integer) if 0 <= r.integer <= 255 else "\0")
        elif r.number in (533, 534) and not ended[r.number]:
            if 1 <= r.integer <= 255:
                names[r.number] += chr(r.integer)
            else:
                ended[r.number] = True
        elif r.number == 943 and r.integer > 0:
            cfg["ProtocolSelection"] = r.integer
    cfg["HostNameOsprey"] = "".join(host).replace("\0", "").strip()
    cfg["InstrumentName"] = names[533] or "Osprey-GC"
    cfg["InstrumentApplication"] = names[534]
    b.clear()
    list5 = (38, 525, 10001, 521, 524, 11001, 8009, 8010, 8000, 8020, 8021, 8022, 8500, 8501, 690, 10101,
             45, 85, 48, 42, 2046, 2047, 2048, 2049, 2050)
    for number in list5:
        b.add(number)
    ranges = {45: 65, 85: 67, 48: 64, 42: 8, 2046: 38, 2047: 6, 2048: 16, 2049: 20, 2050: 6}
    v = {r.number: r for r in s.read_list("list 5, serial ports, stream selector and I/O counts")}
    cfg["AutoSamplerIndex"] = v[38].integer if v[38].integer <= 2 else 0
    cfg["ExternalStreamControl"] = v[525].integer == 0 and cfg["AutoSamplerIndex"] > 0
    cfg["SamplerMaxStreams"] = v[524].integer if v[524].integer <= 524 else 1
    for number, key in ((10001, "StreamSelectorComPort"), (11001, "LCDComport"), (8009, "ModbusComPort"),
                        (8010, "ModbusRedundantComport"), (8000, "ModbusSerialBaudrate"), (8020, "ModbusSerialDatabits"),
                        (8021, "ModbusSerialStopbits"), (8022, "ModbusSerialParity"), (8500, "PortTypeCOM3"),
                        (8501, "PortTypeCOM4"), (10101, "FieldCaseComport")):
        cfg[key] = v[number].integer
    cfg["StartWhenExternalReadyIn"] = v[521].integer == 1
    for number, high in ranges.items():
        cfg[number] = v[number].integer if 0 <= v[number].integer <= high else 0
    b.clear()
    for n in range(1, cfg[42] + 1):
        b.add(43, channel=n)
        b.add(44, channel=n)
    cfg["boards"] = []
    if b.count:
        rows = s.read_list("list 6, extension boards")
        cfg["boards"] = [(rows[i].integer, rows[i + 1].integer) for i in range(0, len(rows), 2)]
    return cfg


def service_switch(s):
    status, _, integer = s.read(70)
    return status == 0 and integer != 0


def download_user(s, cfg):
    if not service_switch(s):
        return 70
    b = s.buffer
    b.clear()
    b.add(9, integer=1 if cfg["ContinuousFlow"] else 0)
    b.add(2, integer=1 if cfg["FlushCycles"] else 0)
    if cfg["FlushCycles"]:
        b.add(3, integer=cfg["FlushCycles"])
    b.add(943, integer=cfg.get("ProtocolSelection", 0))
    for n, ch in sorted(cfg["channels"].items()):
        b.add(200, channel=n, integer=1 if ch["ChanDisabled"] else 0)
        b.add(219, channel=n, integer=1 if cfg["PeakSimulation"] else 0)
        if not ch["ChanDisabled"]:
            b.add(201, channel=n, integer=ch["CarrierGas"])
    return s.write_list("user configuration list")


def download_automation(s, cfg, first_signal):
    if not service_switch(s):
        return 70
    b = s.buffer
    b.clear()
    b.add(525, integer=1 if cfg["AutoSamplerIndex"] > 0 and not cfg["ExternalStreamControl"] else 0)
    b.add(38, integer=cfg["AutoSamplerIndex"])
    b.add(524, integer=cfg["SamplerMaxStreams"])
    b.add(10001, integer=cfg["StreamSelectorComPort"])
    b.add(11001, integer=cfg["LCDComport"])
    b.add(10101, integer=cfg["FieldCaseComport"])
    for number, key in ((8009, "ModbusComPort"), (8010, "ModbusRedundantComport"), (8000, "ModbusSerialBaudrate"),
                        (8020, "ModbusSerialDatabits"), (8021, "ModbusSerialStopbits"), (8022, "ModbusSerialParity"),
                        (8500, "PortTypeCOM3"), (8501, "PortTypeCOM4")):
        b.add(number, integer=cfg[key])
    b.add(521, integer=1 if cfg["StartWhenExternalReadyIn"] else 0)
    for number in (2046, 2047, 2048, 2049, 2050):
        b.add(number, integer=cfg[number])
    first = s.write_list("automation list")
    b.clear()
    b.add(2000, integer=cfg[2048])
    if first == 0:
        signal = first_signal
        for j in range(1, min(16, cfg[2048]) + 1):
            b.add(2054, channel=j, integer=signal if 0 <= signal <= 64 else 0)
            signal += 1
    return s.write_list("digital-input signal list")


def changed(cfg, seed):
    """The settings a user changes between the upload and the downloads."""
    new = dict(cfg, channels={n: dict(ch) for n, ch in cfg["channels"].items()})
    new.update({"ContinuousFlow": True, "FlushCycles": 3 + seed, "PeakSimulation": True, "ProtocolSelection": 2,
                "AutoSamplerIndex": 0, "SamplerMaxStreams": 4 + seed, "StreamSelectorComPort": 0, "LCDComport": 0,
                "FieldCaseComport": 0, "ModbusComPort": 0, "ModbusRedundantComport": 0,
                "ModbusSerialBaudrate": 19200, "ModbusSerialDatabits": 8, "ModbusSerialStopbits": 1,
                "ModbusSerialParity": 2, "PortTypeCOM3": 0, "PortTypeCOM4": 0, "StartWhenExternalReadyIn": False,
                2046: 12, 2047: 6, 2048: 8 + seed, 2049: 4, 2050: 2})
    for ch in new["channels"].values():
        ch["ChanDisabled"] = False
        ch["CarrierGas"] = 2 + seed  # nitrogen; a reader's would be argon
    return new


def compare(got, want):
    """The settings both downloaded and uploaded; those whose item is a known gap cannot come back."""
    wrong = []
    for key, number in (("ContinuousFlow", 9), ("FlushCycles", 3), ("PeakSimulation", 219), ("SamplerMaxStreams", 524),
                        ("StreamSelectorComPort", 10001), ("FieldCaseComport", 10101), ("ModbusSerialBaudrate", 8000),
                        ("ModbusSerialParity", 8022), (2046, 2046), (2047, 2047), (2048, 2048), (2049, 2049),
                        (2050, 2050)):
        if t.is_gap(number, writing=True):
            continue
        if got.get(key) != want.get(key):
            wrong.append("%s %r, sent %r" % (key, got.get(key), want.get(key)))
    for n, ch in want["channels"].items():
        for key in ("ChanDisabled", "CarrierGas"):
            if got["channels"][n].get(key) != ch[key]:
                wrong.append("channel %d %s %r, sent %r" % (n, key, got["channels"][n].get(key), ch[key]))
    t.check(not wrong, "; ".join(wrong))


def usb_table(s):
    b = s.buffer
    b.clear()
    for number in (690, 13000, 13001):
        b.add(number)
    v = {r.number: r for r in s.read_list("USB list")}
    actual, maximum = v[13000].integer, min(15, v[13001].integer)
    t.check((actual, maximum) == (0, 3), "USB devices %d of %d, expected none of 3" % (actual, maximum))
    for e in range(maximum):
        b.clear()
        for k in range(20):
            b.add(13002, channel=e, step=k)
        b.add(13003, channel=e)
        rows = s.read_list("USB device %d" % e)
        t.check(rows[0].integer == 0 and rows[20].integer == 0, "USB device %d: no serial number, inactive" % e)


def replay():
    s = t.Session()
    state = {}
    s.step("500 passes every firmware gate", lambda: t.check(s.read(500)[1] >= 4.03312 - 1e-9, "500 reads %r" % (s.read(500)[1],)))
    s.step("the six lists read", lambda: state.update(cfg=upload(s)))
    cfg = state["cfg"]
    s.step("channel 1 installed, 2-4 not", lambda: t.check(cfg["ChanInstalled"] == [True, False, False, False],
                                                           "installed %r" % cfg["ChanInstalled"]))
    s.step("host name and instrument name", lambda: t.check(cfg["HostNameOsprey"] != "" and cfg["InstrumentName"] != "",
                                                            "host %r name %r" % (cfg["HostNameOsprey"], cfg["InstrumentName"])))
    want = changed(cfg, 1 if t.READER else 0)
    if not t.READER:
        s.step("70 reads 0: the user download stops", lambda: t.check(download_user(s, want) == 70, "written while 70 reads 0"))
        s.step("70 reads 0: the automation download stops",
               lambda: t.check(download_automation(s, want, 1) == 70, "written while 70 reads 0"))
        s.step("nothing written while 70 read 0", lambda: t.check(upload(s)["FlushCycles"] == cfg["FlushCycles"],
                                                                  "flush cycles changed"))
    s.step("enter service mode", lambda: s.expect_command(8))
    if not t.READER:
        s.step("70 reads 1", lambda: t.check(service_switch(s), "70 still 0"))
    s.step("user download", lambda: download_user(s, want))
    s.step("automation download", lambda: download_automation(s, want, 1))
    s.step("the downloads read back", lambda: compare(upload(s), changed(cfg, 0)))
    s.step("USB device table", lambda: usb_table(s))
    s.step("instrument serial number", lambda: t.check(s.read(601)[0] == 0, "601 refused"))
    s.step("instrument state", lambda: t.check(s.read(102)[0] == 0, "102 refused"))
    s.done()


if __name__ == "__main__":
    t.main(replay)
