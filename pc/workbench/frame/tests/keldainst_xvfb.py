#!/usr/bin/env python3
"""KeldaInst as a whole program on a real X server (Xvfb): started for instrument 1001 in a fresh
application folder holding the instrument's configuration and a settings file that places the main
window, it must show the window where the settings file puts it. The screen is kept as a picture.

The settings file is written here from its layout table: the 272-byte header (type 0x7FFF0002,
version 1, an OLE date, 256 blanks), the window record (state, top, left, height, width as 32-bit
little-endian twips, 64 reserved bytes), then 12288 + 498 zero bytes.
"""
import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

BACKGROUND = (173, 170, 173)
TWIPS_PER_PIXEL = 15  # 1440 twips per inch at 96 dots per inch


def settings_file(state, top, left, height, width):
    header = struct.pack("<iid", 0x7FFF0002, 1, 46000.5) + b" " * 256
    window = struct.pack("<iiiii", state, top, left, height, width) + bytes(64)
    data = header + window + bytes(12288 + 498)
    assert len(data) == 13142
    return data


def read_ppm(data):
    # P6 header: magic, width, height, maxval, each separated by whitespace.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def background_box(ppm):
    """Bounding box (left, top, right, bottom) of the main window's background colour, or None."""
    width, height, pixels = read_ppm(ppm)
    target = bytes(BACKGROUND)
    xs, ys = [], []
    for y in range(0, height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        first = row.find(target)
        while first >= 0 and first % 3:
            first = row.find(target, first + 1)
        if first < 0:
            continue
        last = row.rfind(target)
        while last % 3:
            last = row.rfind(target, 0, last + 2)
        xs += [first // 3, last // 3]
        ys.append(y)
    if not ys:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                             "-dpi", "96"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        display = f.readline().strip()
    if not display:
        xvfb.kill()
        sys.exit("Xvfb did not start")
    return xvfb, ":" + display


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--emucfg", required=True)
    p.add_argument("--emucfg-args", required=True)
    p.add_argument("--artefacts", required=True)
    a = p.parse_args()

    folder = tempfile.mkdtemp(prefix="keldainst-xvfb-")
    xvfb = program = None
    try:
        os.makedirs(os.path.join(folder, "Config"))
        shutil.copy(a.program, folder)  # the application path is the program's folder
        with open(a.emucfg_args) as f:
            args = [line.rstrip("\n") for line in f if line.strip()]
        subprocess.run([a.emucfg] + args + [os.path.join(folder, "Config", "1001.cfg")], check=True,
                       stdout=subprocess.DEVNULL)
        # Left 96 px, top 48 px, 500 x 300 px.
        with open(os.path.join(folder, "Config", "1001.dat"), "wb") as f:
            f.write(settings_file(0, 48 * TWIPS_PER_PIXEL, 96 * TWIPS_PER_PIXEL, 300 * TWIPS_PER_PIXEL,
                                  500 * TWIPS_PER_PIXEL))

        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=folder)
        env.pop("QT_SCALE_FACTOR", None)
        program = subprocess.Popen([os.path.join(folder, "KeldaInst"), "/Moffline", "/I1001"], cwd=folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        box, last = None, None
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if program.poll() is not None:
                sys.exit("KeldaInst ended with status %d" % program.returncode)
            shot = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"], capture_output=True)
            if shot.returncode == 0:
                box = background_box(shot.stdout)
                if box is not None and box == last:
                    break  # painted and settled
                last = box
            time.sleep(0.3)
        os.makedirs(a.artefacts, exist_ok=True)
        picture = os.path.join(a.artefacts, "KeldaInst-xvfb.png")
        subprocess.run(["import", "-display", display, "-window", "root", picture], check=True)
        if box is None:
            sys.exit("the main window's background never showed (picture: %s)" % picture)
        left, top, right, bottom = box
        print("background box", box, "picture", picture)
        # The client area spans the stored width from the stored left edge; the menu bar, toolbar and
        # status bars take their share of the stored height.
        failures = []
        if abs(left - 96) > 2:
            failures.append("left edge %d, expected 96" % left)
        if abs(right - (96 + 500 - 1)) > 2:
            failures.append("right edge %d, expected %d" % (right, 96 + 499))
        if not 48 < top < 48 + 150:
            failures.append("top edge %d, expected below 48" % top)
        if not top < bottom < 48 + 300:
            failures.append("bottom edge %d, expected above %d" % (bottom, 48 + 300))
        if program.poll() is not None:
            failures.append("KeldaInst ended with status %d" % program.returncode)
        if failures:
            sys.exit("; ".join(failures) + " (picture: %s)" % picture)
        print("ok")
    finally:
        for proc in (program, xvfb):
            if proc and proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
