#!/usr/bin/env python3
"""KeldaConfig as a whole program on a real X server (Xvfb), started as the launcher starts it: the
role token written first, then "KeldaConfig /I4711/Mcontrol /T<token>" in a home of its own.
- As administrator the window shows its five tabs, Services and Reset Config; the picture is kept
  as build/test-artefacts/configurator/keldaconfig-admin.png.
- A second configurator meanwhile ends at once and sets its done event, which a launcher would wait
  on.
- As service user the caption says so and OCR finds neither Services nor Reset Config; the picture
  is kept as
  keldaconfig-service.png.
The window opens on factory defaults: the instrument has no configuration file yet."""
import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport"))
from xvfb_kit import (X_TOOLS, NamedEvent, keep_picture, non_blank, ocr, own_home, require_tools,  # noqa: E402
                      settled_screenshot, start_xvfb, stop, titled_windows, wait_for)


def issue(a, serial, role):
    out = subprocess.run([a.role_token, "issue", "KeldaConfig", str(serial), str(role)], capture_output=True,
                         text=True, timeout=10)
    if out.returncode != 0:
        sys.exit("no role token: " + out.stderr)
    return "/T" + out.stdout.strip()


def start(a, display, *args):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.pop("QT_SCALE_FACTOR", None)
    return subprocess.Popen([a.program, *args], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def window_box(display, title):
    """(x0, y0, x1, y1) of the window named `title`."""
    out = subprocess.run(["xwininfo", "-display", display, "-name", title], capture_output=True, text=True).stdout
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
    return (x, y, x + int(values["Width"]) - 1, y + int(values["Height"]) - 1)


def shown(a, display, program, title, name, words, absent=()):
    if not wait_for(lambda: any(w.title == title for w in titled_windows(display)) or program.poll() is not None, 40) \
            or program.poll() is not None:
        sys.exit("no window %r (status %s); windows: %r"
                 % (title, program.poll(), [w.title for w in titled_windows(display)]))
    box = window_box(display, title)
    shot = settled_screenshot(display)
    picture = keep_picture(display, os.path.join(a.artefacts, "configurator"), name)
    print("picture", picture)
    failures = []
    if non_blank(shot, box=box, background=(0, 0, 0)) < 0.9:
        failures.append("the window is not painted")
    text = ocr(picture, box=box)
    failures += ["OCR did not read %r" % w for w in words if w not in text]
    failures += ["OCR read %r" % w for w in absent if w in text]
    if failures:
        sys.exit("; ".join(failures) + " (picture: %s; text %r)" % (picture, text))


def main():
    require_tools(*X_TOOLS, "tesseract")
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--artefacts", required=True)
    p.add_argument("--role-token", required=True)
    a = p.parse_args()
    with own_home() as home:
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        os.environ["ANALYZER_ROOT"] = tempfile.mkdtemp(dir=home)
        xvfb = admin = service = None
        try:
            xvfb, display = start_xvfb()
            admin = start(a, display, "/I4711/Mcontrol", issue(a, 4711, 3))
            shown(a, display, admin, "Quorvane Configuration (Admin)", "keldaconfig-admin.png",
                  ("Hardware", "User", "Automation", "Info", "Services", "Reset Config", "Carrier gas"))

            # The launcher's side of a second start: it made the event and waits on it.
            launcher = NamedEvent(runtime, "KeldaConfig4712")
            second = start(a, display, "/I4712/Mcontrol", issue(a, 4712, 3))
            second.wait(timeout=20)
            if not launcher.wait(5):
                sys.exit("a second configurator did not set KeldaConfig4712")
            launcher.close()
            stop(admin)
            admin = None

            service = start(a, display, "/I4711/Mservice", issue(a, 4711, 2))
            shown(a, display, service, "Quorvane Configuration (Service)", "keldaconfig-service.png",
                  ("User", "Carrier gas", "Upload Config"), absent=("Services", "Reset Config"))
        finally:
            stop(admin, service, xvfb)
    print("ok")


if __name__ == "__main__":
    main()
