#!/usr/bin/env python3
"""The chromatogram data file against an independent writer and reader (chrom_data_file.py): files
written from the layout table open into the windows as the table says, a file opened and saved
again keeps its run information, spare and reserved bytes and points, and the refused files give
their result and message."""
import argparse
import datetime
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chrom_data_file as cdf  # noqa: E402

WRONG_TYPE = "Error: file incompatible\\nThis is not a Chromatogram file."
DAMAGED = "The chromatogram data file %s is damaged and was not opened:\\r\\n"
COUNTS = DAMAGED + "its point counts do not fit its length."
ENDS_EARLY = DAMAGED + "it ends inside its header."
TOO_MANY = "The chromatogram data file %s was not opened:\\r\\nchannel %d claims %d points, more than the 60000 "


def run(program, *args):
    out = subprocess.run([program, *args], capture_output=True, text=True, timeout=30, check=True).stdout
    result = {"messages": [], "channels": {}}
    for line in out.splitlines():
        word, _, rest = line.partition(" ")
        if word == "result":
            result["result"] = int(rest)
        elif word == "message":
            result["messages"].append(rest)
        elif word == "channel":
            values = [int(v) for v in rest.split()]
            result["channels"][values[0]] = values[2:]
        elif word == "record":
            result["record"] = bytes.fromhex(rest)
    return result


def ole_today():
    return (datetime.datetime.now() - datetime.datetime(1899, 12, 30)).total_seconds() / 86400


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cases-program", required=True)
    program = parser.parse_args().cases_program
    failures = []

    def expect(name, got, want):
        if got != want:
            failures.append("%s: got %r, want %r" % (name, got, want))

    with tempfile.TemporaryDirectory(prefix="kdat-") as work:
        def put(name, data):
            path = os.path.join(work, name)
            with open(path, "wb") as f:
                f.write(data)
            return path

        # A file with every record byte set, channel 2 empty: opened and saved again.
        tail = bytes((0x81 + i) % 256 for i in range(128))
        points = [[0, 1, -1, 2**31 - 1, -2**31], [], [123456], [7] * 1000]
        source = put("in.kdat", cdf.write(points, freq=(100, 0, 25, 100), tail=tail))
        out = os.path.join(work, "out.kdat")
        got = run(program, "roundtrip", source, out)
        expect("round trip result", got["result"], 0)
        expect("round trip messages", got["messages"], [])
        expect("loaded channels", got["channels"], {1: points[0], 3: points[2], 4: points[3]})
        written = cdf.read(open(out, "rb").read())
        original = cdf.read(open(source, "rb").read())
        expect("written type and version", (written["type"], written["version"]), (cdf.TYPE, 1))
        expect("written information text", written["info"], b" " * 256)
        if abs(written["date"] - ole_today()) > 2:
            failures.append("written date %r is not today" % written["date"])
        expect("written counts", written["counts"], [5, 0, 1, 1000])
        expect("written rates", written["freq"], [100, 0, 100, 100])
        expect("run information, spare and reserved bytes", written["tail"], original["tail"])
        expect("written points", written["points"], points)
        expect("record held", got["record"][32:], tail)

        # A CHROM.DAT: date digits in the information block, not interpreted.
        chrom = put("CHROM.DAT", cdf.write([[5, 6]], info_block=b"20261217105500".ljust(264, b" ")))
        got = run(program, "open", chrom)
        expect("CHROM.DAT", (got["result"], got["channels"]), (0, {1: [5, 6]}))

        valid = cdf.write([[1, 2]])
        refused = [
            ("newer version", cdf.write([[1, 2]], version=2), 2,
             "Error: file incompatible (file version #2)\\nThe file Chromatogram was created by a newer version of "),
            ("wrong type", cdf.write([[1, 2]], file_type=0x7FFF0001), 2, WRONG_TYPE),
            ("8 bytes", valid[:8], 2, WRONG_TYPE),
            ("1 byte", valid[:1], 2, WRONG_TYPE),
            ("ends inside the record", valid[:400], -1, ENDS_EARLY),
            ("a count past the end", cdf.write([[1, 2]], counts=[3, 0, 0, 0]), -1, COUNTS),
            ("a negative count", cdf.write([[1, 2]], counts=[2, -2, 0, 0]), -1, COUNTS),
            ("a count of 2^28 + 1", cdf.write([[1, 2]], counts=[2, 2**28 + 1, 0, 0]), -1,
             TOO_MANY % ("%s", 2, 2**28 + 1)),
            ("60001 points, all present", cdf.write([[1, 2], [], list(range(60001))]), -1,
             TOO_MANY % ("%s", 3, 60001)),
        ]
        for name, data, result, message in refused:
            bad = put("bad.kdat", data)
            got = run(program, "open", bad)
            if "%s" in message:
                message = message % bad
            expect(name + ": result", got["result"], result)
            expect(name + ": channels", got["channels"], {})
            if len(got["messages"]) != 1 or not got["messages"][0].startswith(message):
                failures.append("%s: messages %r" % (name, got["messages"]))
            expect(name + ": record", got["record"], bytes(160))

    for f in failures:
        print("FAIL", f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
