#!/usr/bin/env python3
"""The Xvfb kit's own checks: a missing tool fails a test by name (also a whole-program test
script's), and the picture, OCR and PDF checks read what they are given. Usage:
xvfb_kit_test.py [--script a_test_using_the_kit.py]"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import xvfb_kit  # noqa: E402


def ppm(width, height, colour, dots=()):
    """A picture of one colour with (x, y, (r, g, b)) dots."""
    pixels = bytearray(bytes(colour) * (width * height))
    for x, y, c in dots:
        pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] = bytes(c)
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(pixels)


def one_page_pdf(text):
    """A minimal PDF of one A4 page showing `text` in Helvetica."""
    stream = b"BT /F1 24 Tf 72 720 Td (%s) Tj ET" % text.encode("latin-1")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream),
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for o in offsets:
        out += b"%010d 00000 n \n" % o
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--script", action="append", default=[],
                   help="a test script that must fail, naming the tools, when the X tools are not on PATH")
    a = p.parse_args()
    failures = []

    # A PATH without the tools: the check ends the process with status 1 and names each of them.
    no_tools = dict(os.environ, PATH=tempfile.gettempdir())
    run = subprocess.run([sys.executable, "-c", "import xvfb_kit; xvfb_kit.require_tools(*xvfb_kit.X_TOOLS)"],
                         cwd=HERE, env=no_tools, capture_output=True, text=True)
    if run.returncode != 1 or "missing test tools: Xvfb, import, xwininfo" not in run.stderr:
        failures.append("require_tools without the tools: status %d, %r" % (run.returncode, run.stderr))
    for script in a.script:
        run = subprocess.run([sys.executable, script, "--program", "/nonexistent", "--emucfg", "/nonexistent",
                              "--artefacts", tempfile.gettempdir()], env=no_tools, capture_output=True, text=True)
        if run.returncode == 0 or "missing test tools: Xvfb" not in run.stderr:
            failures.append("%s without the tools: status %d, %r" % (script, run.returncode, run.stderr[-500:]))

    # Pictures: the share of pixels off the background, a pixel's colour, the background's box.
    grey, red = (173, 170, 173), (192, 0, 0)
    picture = ppm(10, 10, grey, [(2, 3, red), (9, 9, red), (0, 0, (0, 0, 0)), (5, 5, grey)])
    cases = [
        ("whole picture", xvfb_kit.non_blank(picture), 0.03),
        ("whole picture on grey", xvfb_kit.non_blank(picture, background=grey), 0.03),
        ("box of one red dot", xvfb_kit.non_blank(picture, box=(2, 3, 2, 3), background=grey), 1.0),
        ("box without dots", xvfb_kit.non_blank(picture, box=(3, 0, 8, 2)), 0.0),
    ]
    for name, got, expected in cases:
        if abs(got - expected) > 1e-9:
            failures.append("non_blank %s: %r, expected %r" % (name, got, expected))
    if xvfb_kit.pixel(picture, 2, 3) != red or xvfb_kit.pixel(picture, 4, 4) != grey:
        failures.append("pixel colours %r %r" % (xvfb_kit.pixel(picture, 2, 3), xvfb_kit.pixel(picture, 4, 4)))
    box = xvfb_kit.background_box(ppm(8, 6, (0, 0, 0), [(x, y, grey) for x in range(2, 5) for y in range(1, 4)]))
    if box != (2, 1, 4, 3):
        failures.append("background box %r, expected (2, 1, 4, 3)" % (box,))

    # Windows from xwininfo's tree: titled ones only, with their size and position.
    tree = "\n".join([
        'xwininfo: Window id: 0x1f6 (the root window) (has no name)',
        '  Root window id: 0x1f6 (the root window) (has no name)',
        '     0x200008 "KeldaInst": ("KeldaInst" "KeldaInst")  1024x768+0+0  +0+0',
        '        0x20000a (has no name): ()  1x1+-1+-1  +-1+-1',
        '     0x40000c "Say "Hi" now": ("x" "y")  300x200+-5+12  +-5+12',
        '     0x60000e "": ()  10x20+3+4  +3+4',
    ])
    expected = [("KeldaInst", 1024, 768, 0, 0), ('Say "Hi" now', 300, 200, -5, 12), ("", 10, 20, 3, 4)]
    got = xvfb_kit.windows_of_tree(tree)
    if got != expected:
        failures.append("windows of the tree %r, expected %r" % (got, expected))
    elif got[0].title != "KeldaInst" or got[1].x != -5:
        failures.append("window fields %r" % (got,))

    # A window by title (and size): the first match of the display's titled windows, or None.
    shown = [xvfb_kit.Window("Lumbrel", 400, 300, 0, 0), xvfb_kit.Window("Lumbrel", 691, 330, 10, 20),
             xvfb_kit.Window("Lumbrel Login", 320, 200, 5, 5)]
    cases = [
        ("title only: the first of two", ("Lumbrel", None), shown[0]),
        ("title and size: the second", ("Lumbrel", (691, 330)), shown[1]),
        ("size of no such window", ("Lumbrel", (330, 691)), None),
        ("no prefix match", ("Lumbrel Log", None), None),
        ("title of another window", ("Lumbrel Login", None), shown[2]),
    ]
    titled_windows = xvfb_kit.titled_windows
    xvfb_kit.titled_windows = lambda display: shown if display == ":7" else []
    try:
        for name, (title, size), expected in cases:
            got = xvfb_kit.find_window(":7", title, size)
            if got != expected:
                failures.append("find_window %s: %r, expected %r" % (name, got, expected))
    finally:
        xvfb_kit.titled_windows = titled_windows

    with tempfile.TemporaryDirectory(prefix="xvfb-kit-") as work:
        # OCR of menu-sized text drawn by ImageMagick.
        text_png = os.path.join(work, "text.png")
        subprocess.run(["convert", "-size", "260x24", "xc:white", "-fill", "black", "-font", "DejaVu-Sans",
                        "-pointsize", "12", "-annotate", "+6+16", "Stop Column Reconditioning", text_png], check=True)
        read = xvfb_kit.ocr(text_png)
        if "Stop Column Reconditioning" not in read:
            failures.append("OCR read %r" % read)
        if "Reconditioning" in xvfb_kit.ocr(text_png, box=(0, 0, 60, 23)):
            failures.append("OCR of the box's first word read the whole line")

        # PDF: pages, text, a rendered page with ink on it.
        pdf = os.path.join(work, "one.pdf")
        with open(pdf, "wb") as f:
            f.write(one_page_pdf("Kit page one"))
        if xvfb_kit.pdf_pages(pdf) != 1:
            failures.append("pdf pages %r" % xvfb_kit.pdf_info(pdf))
        if "Kit page one" not in xvfb_kit.pdf_text(pdf):
            failures.append("pdf text %r" % xvfb_kit.pdf_text(pdf))
        ink = xvfb_kit.non_blank(xvfb_kit.pdf_page_picture(pdf, dpi=36), background=(255, 255, 255))
        if not 0 < ink < 0.05:
            failures.append("pdf page ink share %r" % ink)

    if failures:
        sys.exit("\n".join(failures))
    print("ok")


if __name__ == "__main__":
    main()
