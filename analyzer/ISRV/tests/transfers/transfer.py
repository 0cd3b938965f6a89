"""What every transfer replay shares: the connection to AnalyzerCore's 6120 server, the PC's one reused
buffer of 200 list records, the steps with their expected answers, and the reviewed list of known gaps.

A script is run as

    SCRIPT.py PORT ISRV_CLIENT_DIR CLASS

CLASS 0 replays the transfer as the PC's controlling connection and checks what the analyser answers
and keeps. CLASS 1 replays the same steps as a reader: every read answers as before, every write and
command is refused with 7 and changes nothing."""
import struct
import sys
import time

sys.path.insert(0, sys.argv[2])
import isrv_client as ic  # noqa: E402

ic.PORT = int(sys.argv[1])
CLASS = int(sys.argv[3]) if len(sys.argv) > 3 else 0
READER = CLASS == 1
SCRIPT = sys.argv[0].rsplit("/", 1)[-1].rsplit(".", 1)[0]

REFUSED_TO_READER = 7
LIST_ITEM_FAILED = 28

# Steps that fail today because the analyser side is missing. Each entry: (script, step) -> (reason,
# owner). A listed step must still fail: once it passes the replay fails and asks for the entry to go.
KNOWN_GAPS = {
}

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

    def add(self, number, channel=None, step=None, integer=None, real=None):
        r = self.records[self.count]
        r.number = number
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

    def call(self, service, body):
        return self.client.call(service, body)

    def read(self, number, channel=0, step=0, method=0):
        return self.client.read_param(number, method, channel, step)

    def command(self, number, channel=0):
        return self.call(300, struct.pack(">III", self.handle, channel, number))[1]

    # -- steps ------------------------------------------------------------------------------------
    def step(self, name, action):
        """Runs one step; `action` raises Failure when the analyser's answer is not the Part's. A known
        gap must fail; a reader's run of a writing step is checked by the action itself (see writes)."""
        gap = KNOWN_GAPS.get((SCRIPT, name))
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

    def write_list(self, what):
        """Writes the buffer as one list. A controller's list must be taken whole; a reader's refused."""
        status = self.buffer.write()
        if READER:
            check(status in (REFUSED_TO_READER, LIST_ITEM_FAILED), "%s by a reader: list status %d" % (what, status))
            check(all(r.status == REFUSED_TO_READER for r in self.buffer.items()),
                  "%s by a reader: items %s" % (what, self.buffer.failed()))
            return
        check(status == 0, "%s: list status %d, items refused %s" % (what, status, self.buffer.failed()))

    def read_list(self, what):
        status = self.buffer.read()
        check(status == 0, "%s: list status %d, items refused %s" % (what, status, self.buffer.failed()))
        return self.buffer.items()

    def expect_command(self, number, channel=0, want=0):
        got = self.command(number, channel)
        want = REFUSED_TO_READER if READER else want
        check(got == want, "command %d channel %d: %d, expected %d" % (number, channel, got, want))

    def done(self):
        print("%s as class %d: %d steps passed, %d known gaps" % (SCRIPT, CLASS, self.passed, self.gaps_seen))
        self.client.close()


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


def main(replay):
    try:
        replay()
    except (Failure, EOFError, OSError) as e:
        print("FAIL %s as class %d: %s" % (SCRIPT, CLASS, e), file=sys.stderr)
        sys.exit(1)
