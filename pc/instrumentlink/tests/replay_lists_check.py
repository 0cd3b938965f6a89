#!/usr/bin/env python3
"""The analyser side's replays of the configuration and status transfers (configuration.py,
status_upload.py in analyzer/ISRV/tests/transfers) build their lists as the PC does; the lists they
send must hold the items of config_status_requests.py's tables in the same order. The replays run here
on a recording session instead of a connection.

    replay_lists_check.py TRANSFERS_DIR ISRV_CLIENT_DIR

Prints "ok" or each difference, and exits 1 on a difference."""
import os
import sys

TRANSFERS, CLIENT = sys.argv[1], sys.argv[2]
# transfer.py takes its port and the client's folder from the command line.
sys.argv = [sys.argv[0], "0", CLIENT, "0"]
sys.path.insert(0, TRANSFERS)
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import config_status_requests as tables  # noqa: E402
import configuration  # noqa: E402
import run_values  # noqa: E402
import status_upload  # noqa: E402
import transfer  # noqa: E402

FIRMWARE = 4.03312


class RecordingSession:
    """Answers every list from `values` ((number, channel, step) → integer; 500 → the firmware) and
    keeps each list's items as the checker's tuples."""

    def __init__(self, values):
        self.buffer = transfer.Buffer(self)
        self.values = values
        self.calls = []

    def _items(self, kind):
        out = []
        for r in self.buffer.items():
            if kind == "W":
                out.append((r.channel, r.method, r.step, r.number, r.integer))
            else:
                out.append((r.channel, r.method, r.step, r.number))
        self.calls.append((kind, out))

    def read_list(self, what):
        self._items("R")
        for r in self.buffer.items():
            r.integer = self.values.get((r.number, r.channel, r.step), 0)
            r.real = FIRMWARE if r.number == 500 else float(r.integer)
            r.status = 0
        return self.buffer.items()

    def write_list(self, what):
        self._items("W")
        return 0

    def read(self, number, channel=0, step=0, method=0):
        return 0, 0.0, 1  # the service switch is open


def compare(label, got, want):
    wrong = []
    if len(got) != len(want):
        wrong.append("%s: %d calls, expected %d" % (label, len(got), len(want)))
    for k, (g, w) in enumerate(zip(got, want)):
        if g != w:
            wrong.append("%s: call %d differs (%d items, expected %d)" % (label, k, len(g[1]), len(w[1])))
    return wrong


def main():
    wrong = []
    installed = [1, 3]
    boards = 2
    values = {(501 + n, 0, 0): 1 for n in installed}
    values.update({(42, 0, 0): boards, (602, 0, 0): 1, (879, 1, 0): 1, (701, 3, 0): 1, (2048, 0, 0): 3})
    s = RecordingSession(values)
    cfg = configuration.upload(s, names=True, wired=False)
    wrong += compare("upload", s.calls, tables.upload(
        {"installed": installed, "names": True, "wired": False, "firmware": FIRMWARE, "boards": boards}))

    want = configuration.changed(cfg, 0)
    s.calls = []
    configuration.download_user(s, want)
    channels = [{"n": n, "installed": True, "disabled": ch["ChanDisabled"], "carrier": ch["CarrierGas"]}
                for n, ch in sorted(want["channels"].items())]
    wrong += compare("user download", s.calls, tables.download_user(
        {"firmware": FIRMWARE, "flush_cycles": want["FlushCycles"], "continuous_flow": want["ContinuousFlow"],
         "protocol": want["ProtocolSelection"], "peak_simulation": want["PeakSimulation"], "channels": channels}))

    s.calls = []
    configuration.download_automation(s, want, 5)
    keys = {"sampler": "AutoSamplerIndex", "max_streams": "SamplerMaxStreams", "selector_port": "StreamSelectorComPort",
            "lcd_port": "LCDComport", "field_case_port": "FieldCaseComport", "modbus_port": "ModbusComPort",
            "modbus_redundant": "ModbusRedundantComport", "baudrate": "ModbusSerialBaudrate",
            "databits": "ModbusSerialDatabits", "stopbits": "ModbusSerialStopbits", "parity": "ModbusSerialParity",
            "com3": "PortTypeCOM3", "com4": "PortTypeCOM4"}
    case = {k: want[v] for k, v in keys.items()}
    case.update({"firmware": FIRMWARE, "external_stream": want["ExternalStreamControl"],
                 "external_ready": want["StartWhenExternalReadyIn"], "alarms": want[2046], "timed": want[2047],
                 "inputs": want[2048], "outputs": want[2049], "analog": want[2050], "first_input": 5,
                 "first_write_ok": True})
    wrong += compare("automation download", s.calls, tables.download_automation(case))

    # The status poll: the replay builds its configuration with its own lists first, then the three.
    run_values.CHANNELS = installed
    run_values.expect_after_run = lambda what, got: 0
    s.calls = []
    status_cfg = status_upload.configuration(s)
    channels = [{"n": n, "installed": True, "injector": status_cfg["inj_heat"][n], "egc": status_cfg["egc"][n]}
                for n in installed]
    case = {"heated": status_cfg["heated_inlet"], "channels": channels}
    s.calls = []
    status_upload.status(s, status_cfg)
    status_upload.advanced(s, status_cfg)
    status_upload.setpoints(s, status_cfg)
    wrong += compare("status poll", s.calls,
                     tables.status(case) + tables.status_advanced(case) + tables.status_setpoints(case))
    print("\n".join(wrong) if wrong else "ok")
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
