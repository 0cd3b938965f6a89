#!/usr/bin/env python3
"""The FTP and USB export settings as the PC moves them. Writing a text clears it with Step 0 and sends
its characters from Step 1 in lists of up to 20 items; reading asks ten Steps at a time until a 0 ends
the text. FTP: server, login, password and directory, the TCP port, the four switches (9003 Steps 0-3)
and the highest sequence number (9008), then command 13. USB: the directory, the switches (9103) and
9106, then command 13; its password is never sent. A second write with an empty login name and shorter
texts reads back shorter. Every firmware gate is open (500 passes them all)."""
import transfer as t


def ftp(seed):
    return {
        9004: "gc-ftp.site%02d.example.net" % (7 + seed),     # 25 characters: read back in three lists of ten
        9005: "gc-operator",
        9006: "Pw-%d-secret" % seed,
        9007: "/results/analyser-7/chromatograms/daily-%d/gc7" % seed,  # 45 characters: lists of 20, 20 and 5
        9009: 2121 + seed,
        "switches": [1, 0, 1, 1 - seed],
        "format": 1, "max": 250 + seed,
    }


def usb(seed):
    return {9105: "/export/gc%d" % seed, "switches": [1, 1, 0, seed], "format": 0, "max": 50}


def write_text(s, number, text):
    """Step 0 clears, then lists of up to 20 characters; the first failing status ends it."""
    s.write_param("clear %d" % number, number, 0, step=0)
    b = s.buffer
    for start in range(0, len(text), 20):
        b.clear()
        for i, ch in enumerate(text[start:start + 20]):
            b.add(number, step=start + i + 1, integer=ord(ch))
        s.write_list("Download ftp client %d" % number)


def read_text(s, number):
    text, step, lists = "", 1, 0
    b = s.buffer
    while True:
        b.clear()
        for k in range(10):
            b.add(number, step=step + k)
        step += 10
        lists += 1
        piece, last = "", None
        for r in s.read_list("Read FTP Client %d" % number):
            last = r.integer if 0 <= r.integer <= 255 else 0
            if last == 0:
                break
            piece += chr(last)
        text += piece.strip()
        if last == 0:
            return text, lists


def write_switches(s, number, values):
    for step, on in enumerate(values):
        s.write_param("switch %d of %d" % (step, number), number, 1 if on else 0, step=step)


def read_switches(s, number):
    out = []
    for step in range(4):
        status, _, integer = s.read(number, step=step)
        t.check(status == 0, "%d step %d: status %d" % (number, step, status))
        out.append(1 if integer > 0 else 0)
    return out


def write_ftp(s, v):
    for number in (9004, 9005, 9006, 9007):
        write_text(s, number, v[number])
    s.write_param("TCP port", 9009, v[9009])
    write_switches(s, 9003, v["switches"])
    s.write_param("highest sequence number", 9008, v["max"] if v["format"] else 0)
    s.expect_command(13)


def read_ftp(s):
    got = {n: read_text(s, n) for n in (9004, 9005, 9006, 9007)}
    status, _, port = s.read(9009)
    t.check(status == 0, "9009: status %d" % status)
    got[9009] = port
    got["switches"] = read_switches(s, 9003)
    status, _, seq = s.read(9008)
    t.check(status == 0, "9008: status %d" % status)
    got["max"] = seq
    return got


def expect_ftp(got, want):
    wrong = []
    for number in (9004, 9005, 9007):
        if got[number][0] != want[number]:
            wrong.append("%d %r, sent %r" % (number, got[number][0], want[number]))
    # The password is never given back: it reads as an empty text.
    if got[9006][0] != "":
        wrong.append("the password reads back")
    for key in (9009, "switches"):
        if got[key] != want[key]:
            wrong.append("%s %r, sent %r" % (key, got[key], want[key]))
    if got["max"] != (want["max"] if want["format"] else 0):
        wrong.append("9008 %r" % got["max"])
    t.check(not wrong, "; ".join(wrong))
    lists = len(want[9004]) // 10 + 1
    t.check(got[9004][1] == lists, "the server's name read in %d lists, expected %d" % (got[9004][1], lists))


def write_usb(s, v):
    write_text(s, 9105, v[9105])
    write_switches(s, 9103, v["switches"])
    s.write_param("highest sequence number", 9106, v["max"] if v["format"] else 0)
    s.expect_command(13)


def expect_usb(s, want):
    got = (read_text(s, 9105)[0], read_switches(s, 9103), s.read(9106)[2])
    sent = (want[9105], want["switches"], want["max"] if want["format"] else 0)
    t.check(got == sent, "USB %r, sent %r" % (got, sent))


def replay():
    s = t.Session()
    seed = 1 if t.READER else 0
    shorter = {**ftp(seed), 9004: "ftp%d" % seed, 9005: "", 9007: "/r"}
    final = {**ftp(0), 9004: "ftp0", 9005: "", 9007: "/r"}
    # A reader runs after the controller: it finds, and leaves, what the controller's run wrote last.
    s.step("FTP settings written, then command 13", lambda: write_ftp(s, ftp(seed)))
    s.step("FTP settings read back", lambda: expect_ftp(read_ftp(s), final if t.READER else ftp(0)))
    s.step("shorter texts and an empty login name", lambda: write_ftp(s, shorter))
    s.step("the shorter FTP settings read back", lambda: expect_ftp(read_ftp(s), final))
    s.step("USB settings written, then command 13", lambda: write_usb(s, usb(seed)))
    s.step("USB settings read back", lambda: expect_usb(s, usb(0)))
    s.done()


if __name__ == "__main__":
    t.main(replay)
