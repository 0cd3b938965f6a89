"""What every transfer replay shares: the connection to AnalyzerCore's 6120 server, the PC's one reused
buffer of 200 list records, the steps with their expected answers, and the reviewed list of known gaps.

A script is run as

    SCRIPT.py PORT ISRV_CLIENT_DIR CLASS

With TRANSFER_RECORD=FILE in the environment every request is also appended to FILE as a line
"STEP<TAB>SERVICE<TAB>BODY-IN-HEX", for the load benchmark to send again.

With TRANSFER_DISCOVER=1 a failing item is printed as a candidate gap instead of failing the replay (to
review before it goes into the list below).

With TRANSFER_SHARED_RUN=1 the analysis was made by an earlier replay on the same program: the
controller starts none of its own and reads that run's results, as a reader does.

CLASS 0 replays the transfer as the PC's controlling connection and checks what the analyser answers
and keeps. CLASS 1 replays the same steps as a reader: every read answers as before, every write and
command is refused with 7 and changes nothing."""
import os
import struct
import sys
import time

sys.path.insert(0, sys.argv[2])
import isrv_client as ic  # noqa: E402

ic.PORT = int(sys.argv[1])
CLASS = int(sys.argv[3]) if len(sys.argv) > 3 else 0
READER = CLASS == 1
SCRIPT = sys.argv[0].rsplit("/", 1)[-1].rsplit(".", 1)[0]

DISCOVER = os.environ.get("TRANSFER_DISCOVER") == "1"
SHARED_RUN = os.environ.get("TRANSFER_SHARED_RUN") == "1"
REFUSED_TO_READER = 7
LIST_ITEM_FAILED = 28

# Steps that fail today because the analyser side is missing. Each entry: (script, step) -> (reason,
# owner). A listed step must still fail: once it passes the replay fails and asks for the entry to go.
KNOWN_GAPS = {
}
# List items the analyser does not serve yet, by script and parameter number (a third field "write": only
# its writes): (reason, owner). A list holding them may answer 28 as long as exactly these items fail; one
# of them answering 0 fails the replay.
_ROW = "no served row in the dictionary yet"
KNOWN_GAP_ITEMS = {}
# Items the analyser refuses for a value the PC sends: (script, number) -> (value, reason, owner).
KNOWN_GAP_WRITE_VALUES = {}

Failure = ic.Failure
check = ic.check


def connect(cls):
    for _ in range(100):  # the program may still be starting
        try:
            c = ic.Client()
            break
        except OSError:
            time.sleep(0.1)
    else:
        raise Failure("no connection")
    check(c.login(cls) == 0, "login as class %d" % cls)
    return c


# Items answered 0 whose value does not come back as the transfer wrote it: (script, number) -> (reason,
# owner). The comparison skips them as long as they differ; one that comes back right fails the replay.
KNOWN_GAP_VALUES = {}


def compare_values(pairs):
    """pairs: (what, number, got, sent). Differences other than the known value gaps fail, and so does a
    known value gap that comes back right."""
    wrong, closed = [], []
    for what, number, got, sent in pairs:
        if (SCRIPT, number) in KNOWN_GAP_VALUES or is_value_gap(number, sent):
            if got == sent:
                closed.append(what)
            continue
        if got != sent:
            wrong.append("%s %r, sent %r" % (what, got, sent))
    check(not closed, "%s come back now: take them off the known value gaps" % closed)
    check(not wrong, "; ".join(wrong))


def is_value_gap(number, value):
    gap = KNOWN_GAP_WRITE_VALUES.get((SCRIPT, number))
    return gap is not None and value == gap[0]


def is_gap(number, writing=False):
    return (SCRIPT, number) in KNOWN_GAP_ITEMS or (writing and (SCRIPT, number, "write") in KNOWN_GAP_ITEMS)


class Record:
    __slots__ = ("number", "method", "channel", "step", "real", "integer", "status")

    def __init__(self):
        self.number = self.method = self.channel = self.step = self.integer = self.status = 0
        self.real = 0.0


class Buffer:
    """The PC's one buffer of 200 records, reused for every list of a transfer: a list clears the fields
    its Part names and fills records from index 0; the other value field keeps what an earlier list left."""

    def __init__(self, session):
        self.session = session
        self.records = [Record() for _ in range(200)]
        self.count = 0

    def clear(self, step=True):
        for r in self.records:
            r.channel = 0
            r.method = 0
            if step:
                r.step = 0
        self.count = 0

    def add(self, number, channel=None, step=None, integer=None, real=None, method=None):
        r = self.records[self.count]
        r.number = number
        if method is not None:
            r.method = method
        if channel is not None:
            r.channel = channel
        if step is not None:
            r.step = step
        if integer is not None:
            r.integer = int(integer)
        if real is not None:
            r.real = float(real)
        self.count += 1
        return r

    def items(self):
        return self.records[:self.count]

    def write(self):
        """WriteParamList of the filled records: the list's status; each record's ServiceStatus set."""
        c = self.session
        body = struct.pack(">II", c.handle, self.count)
        for r in self.items():
            body += struct.pack(">IIIIdi", r.method, r.channel, r.step, r.number, r.real, r.integer)
        _, status, reply, _ = c.call(500, body)
        for i, r in enumerate(self.items()):
            r.status = struct.unpack(">I", reply[8 + 4 * i:12 + 4 * i])[0] if len(reply) >= 12 + 4 * i else status
        return status

    def read(self):
        """ReadParamList of the filled records: the list's status; values and ServiceStatus stored."""
        c = self.session
        body = struct.pack(">II", c.handle, self.count)
        for r in self.items():
            body += struct.pack(">IIII", r.method, r.channel, r.step, r.number)
        _, status, reply, _ = c.call(400, body)
        if len(reply) >= 8 + 16 * self.count:
            for i, r in enumerate(self.items()):
                r.real, r.integer, r.status = struct.unpack(">diI", reply[8 + 16 * i:24 + 16 * i])
        return status

    def failed(self):
        return [(r.number, r.channel, r.step, r.status) for r in self.items() if r.status != 0]


class Session:
    """One connection of the replay's class and the steps it runs."""

    def __init__(self, cls=None):
        self.client = connect(CLASS if cls is None else cls)
        self.handle = self.client.handle
        self.buffer = Buffer(self)
        self.passed = 0
        self.gaps_seen = 0
        self.gap_items = set()
        self.current = ""
        path = os.environ.get("TRANSFER_RECORD")
        self.record = open(path, "a") if path else None

    def call(self, service, body):
        if self.record:
            self.record.write("%s\t%d\t%s\n" % (self.current, service, body.hex()))
        return self.client.call(service, body)

    def read(self, number, channel=0, step=0, method=0):
        _, status, body, _ = self.call(200, struct.pack(">IIIII", self.handle, method, channel, step, number))
        if status != 0:
            return status, None, None
        real, integer = struct.unpack(">di", body[4:16])
        return status, real, integer

    def command(self, number, channel=0):
        return self.call(300, struct.pack(">III", self.handle, channel, number))[1]

    # -- steps ------------------------------------------------------------------------------------
    def step(self, name, action):
        """Runs one step; `action` raises Failure when the analyser's answer is not the Part's. A known
        gap must fail; a reader's run of a writing step is checked by the action itself (see writes)."""
        gap = KNOWN_GAPS.get((SCRIPT, name))
        self.current = name
        try:
            action()
        except Failure as e:
            if gap is None:
                raise Failure("%s: %s" % (name, e))
            self.gaps_seen += 1
            print("known gap %s: %s (%s; %s)" % (name, e, gap[0], gap[1]))
            return
        if gap is not None:
            raise Failure("%s passes now: take it off the known gaps (%s)" % (name, gap[1]))
        self.passed += 1
        print("ok %s" % name)

    def _gaps(self, what, status, writing=False):
        """Checks a list's answer against the known gaps: every item answers 0 (a reader's write 7) except
        the listed gap items, which must fail."""
        items = self.buffer.items()
        reader_write = writing and READER

        def gap(r):
            return is_gap(r.number, writing) or (writing and is_value_gap(r.number, r.integer))

        good = REFUSED_TO_READER if reader_write else 0
        wrong = [(r.number, r.channel, r.step, r.status) for r in items if r.status != good and not gap(r)]
        if wrong and DISCOVER:
            print("candidate gaps in %s: %s" % (what, sorted({(n, st) for n, _, _, st in wrong})))
            return
        closed = sorted({r.number for r in items if r.status == 0 and gap(r)})
        gaps = sorted({r.number for r in items if r.status != good and gap(r)})
        check(not closed, "%s: %s answer now: take them off the known gaps" % (what, closed))
        check(not wrong, "%s: list status %d, items refused %s" % (what, status, wrong[:12]))
        if not gaps:
            check(status == (0 if not reader_write else status), "%s: list status %d" % (what, status))
        else:
            check(status == LIST_ITEM_FAILED, "%s: list status %d with the known gaps %s" % (what, status, gaps))
            self.gap_items.update(gaps)
        if reader_write:
            check(status in (REFUSED_TO_READER, LIST_ITEM_FAILED), "%s by a reader: list status %d" % (what, status))

    def write_list(self, what):
        """Writes the buffer as one list: a controller's is taken but for the known gaps, a reader's is
        refused item by item. The list's status."""
        status = self.buffer.write()
        self._gaps(what, status, writing=True)
        return status

    def read_list(self, what):
        status = self.buffer.read()
        self._gaps(what, status)
        return self.buffer.items()

    def write_param(self, what, number, integer=0, real=0.0, channel=0, step=0, method=0):
        """One WriteParam: taken (a reader's refused with 7), a known gap refused."""
        body = struct.pack(">IIIII", self.handle, method, channel, step, number) + struct.pack(">di", real, integer)
        status = self.call(205, body)[1]
        if is_gap(number, writing=True) and status not in (0, REFUSED_TO_READER):
            self.gap_items.add(number)
            return status
        check(not is_gap(number, writing=True) or READER, "%s: %d answers now: take it off the known gaps" % (what, number))
        want = REFUSED_TO_READER if READER else 0
        check(status == want or (DISCOVER and print("candidate gap %s: %d" % (what, status)) is None),
              "%s: %d, expected %d" % (what, status, want))
        return status

    def expect_command(self, number, channel=0, want=0):
        got = self.command(number, channel)
        want = REFUSED_TO_READER if READER else want
        check(got == want, "command %d channel %d: %d, expected %d" % (number, channel, got, want))

    def done(self):
        print("%s as class %d: %d steps passed, %d known gaps, gap items %s" %
              (SCRIPT, CLASS, self.passed, self.gaps_seen, sorted(self.gap_items)))
        self.client.close()
        if self.record:
            self.record.close()


def compare(what, records, want):
    """The records read against the values expected: want is a list of (number, channel, step, value);
    a float value is compared with the realvalue, an int with the intvalue."""
    got = {(r.number, r.channel, r.step): r for r in records}
    wrong = []
    for number, channel, step, value in want:
        r = got.get((number, channel, step))
        if r is None:
            wrong.append("%d (%d,%d) not read" % (number, channel, step))
            continue
        have = r.real if isinstance(value, float) else r.integer
        if isinstance(value, float) and abs(have - value) <= 1e-9 * max(1.0, abs(value)):
            continue
        if have != value:
            wrong.append("%d (%d,%d) %r, expected %r" % (number, channel, step, have, value))
    check(not wrong, "%s: %s" % (what, "; ".join(wrong[:8]) + (" ..." if len(wrong) > 8 else "")))


def analyse_once(session, seconds=60.0):
    """The controller starts one single run (command 0) and waits, as the PC's status poll does, until
    the data-available counter (2202) moves; a reader, or a controller whose run an earlier replay made,
    only reads what that run left. The counter."""
    status, _, before = session.read(2202)
    check(status == 0, "data-available counter: status %d" % status)
    if READER or SHARED_RUN:
        check(before >= 1, "no analysis before the replay: counter %d" % before)
        return before
    session.expect_command(0)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        status, _, counter = session.read(2202)
        if status == 0 and counter > before:
            return counter
        time.sleep(0.2)
    raise Failure("no analysis result within %d s (counter %d)" % (seconds, before))


def same_as_single_reads(session, what, records):
    """Each item of a list answers what a single read of its number and address answers (the run's value
    read two ways)."""
    wrong = []
    for r in records:
        status, real, integer = session.read(r.number, r.channel, r.step, r.method)
        if status != r.status:
            wrong.append("%d (%d,%d) status %d, single read %d" % (r.number, r.channel, r.step, r.status, status))
        elif status == 0 and (real != r.real or integer != r.integer):
            wrong.append("%d (%d,%d) %r/%r, single read %r/%r" % (r.number, r.channel, r.step, r.real, r.integer,
                                                                   real, integer))
    check(not wrong, "%s: %s" % (what, "; ".join(wrong[:8])))


def main(replay):
    try:
        replay()
    except (Failure, EOFError, OSError) as e:
        print("FAIL %s as class %d: %s" % (SCRIPT, CLASS, e), file=sys.stderr)
        sys.exit(1)
