#!/usr/bin/env python3
"""The site information as the PC moves it: the download as one list (four texts one character per item
from Step 0 with a closing 0, contract hour and minute, density type, the calibration gas's calorific
value and density, and the stream names of a configured stream selector of four streams), command 13,
then the upload: one list of 85 items and one list of 20 items per stream for all 16 streams. A second
download with shorter texts reads back shorter, and a control code in a text is refused.
Every firmware gate is open (500 passes them all)."""
import struct

import transfer as t

# The PC's configuration as a configuration upload left it: a stream selector of four streams.
AUTO_SAMPLER_INDEX = 1
SAMPLER_MAX_STREAMS = 4
BELOW_LOWER_LIMIT = 19


def site(seed):
    """The CSiteInfo a user fills in; the reader's run tries other values, which must not land."""
    return {
        952: "ABC" if seed == 0 else "XYZ",                 # four items: A, B, C and the closing 0
        953: "",                                             # one item: the closing 0 alone
        954: "CYL-0123456789-ABCDE"[:20],                    # 20 characters: the closing 0 at Step 20
        955: "Cal gas 2",
        956: 6 + seed, 957: 30 + seed, 958: 2 - seed,
        965: 38.265 + seed, 966: 0.5832 + seed,
        "streams": ["Stream %d%s" % (j, "" if seed == 0 else "b") for j in range(1, 17)],
    }


def add_text(b, number, text, channel=0):
    for step, ch in enumerate(text[:20]):
        b.add(number, channel=channel, step=step, integer=ord(ch))
    b.add(number, channel=channel, step=len(text[:20]), integer=0)


def download(s, info):
    b = s.buffer
    b.clear()
    for number in (952, 953, 954, 955):
        add_text(b, number, info[number])
    for number in (956, 957, 958):
        b.add(number, step=0, integer=info[number])
    for number in (965, 966):
        b.add(number, step=0, integer=0, real=info[number])
    if AUTO_SAMPLER_INDEX > 0:
        for j in range(1, min(SAMPLER_MAX_STREAMS, 16) + 1):
            add_text(b, 959, info["streams"][j - 1], channel=j)
    s.write_list("Download Site Info")
    s.expect_command(13)


def text_of(items):
    buffer = ["\0"] * 20
    for pos, r in enumerate(items[:20]):
        buffer[pos] = chr(r.integer) if 0 <= r.integer <= 255 else "\0"
    return "".join(buffer).split("\0", 1)[0]


def upload(s):
    b = s.buffer
    b.clear()
    for number in (952, 953, 954, 955):
        for step in range(20):
            b.add(number, step=step)
    for number in (956, 957, 958, 965, 966):
        b.add(number, step=0)
    t.check(b.count == 85, "first list of %d items" % b.count)
    items = s.read_list("Upload Site Info")
    got = {n: text_of([r for r in items if r.number == n]) for n in (952, 953, 954, 955)}
    v = {r.number: r for r in items}
    got.update({n: v[n].integer for n in (956, 957, 958)})
    got.update({n: v[n].real for n in (965, 966)})
    got["streams"] = []
    for j in range(1, 17):
        b.clear(step=True)
        for step in range(20):
            b.add(959, channel=j, step=step)
        got["streams"].append(text_of(s.read_list("Upload Site Info, stream %d" % j)))
    return got


def expect(got, want, streams):
    wrong = ["%d %r, sent %r" % (n, got[n], want[n]) for n in (952, 953, 954, 955, 956, 957, 958) if got[n] != want[n]]
    wrong += ["%d %r, sent %r" % (n, got[n], want[n]) for n in (965, 966) if abs(got[n] - want[n]) > 1e-9]
    for j in range(16):
        sent = want["streams"][j] if j < streams else ""
        if got["streams"][j] != sent:
            wrong.append("stream %d %r, expected %r" % (j + 1, got["streams"][j], sent))
    t.check(not wrong, "; ".join(wrong))


def control_code(s):
    body_status = s.call(205, struct.pack(">IIIII", s.handle, 0, 0, 1, 952) + struct.pack(">di", 0.0, 10))[1]
    want = t.REFUSED_TO_READER if t.READER else BELOW_LOWER_LIMIT
    t.check(body_status == want, "a line feed in the customer ID: %d, expected %d" % (body_status, want))


def replay():
    s = t.Session()
    first = site(1 if t.READER else 0)
    shorter = {**first, 952: "AB" if not t.READER else "Q", 954: "C1" if not t.READER else "C12"}
    shorter["streams"] = ["S%d" % j for j in range(1, 17)]
    final = {**site(0), 952: "AB", 954: "C1"}
    final["streams"] = ["S%d" % j for j in range(1, 17)]
    # A reader runs after the controller: it finds, and leaves, what the controller's run wrote last.
    s.step("download, then command 13", lambda: download(s, first))
    s.step("upload gives the downloaded site",
           lambda: expect(upload(s), final if t.READER else site(0), SAMPLER_MAX_STREAMS))
    s.step("a shorter download", lambda: download(s, shorter))
    s.step("the shorter texts read back", lambda: expect(upload(s), final, SAMPLER_MAX_STREAMS))
    s.step("a control code in a text is refused", lambda: control_code(s))
    s.done()


if __name__ == "__main__":
    t.main(replay)
