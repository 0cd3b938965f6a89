"""The values one finished analysis leaves on AnalyzerCore with its simulators (three channels fitted):
the method TransferReplayTest stores before the run (OneAnalysis.h, ShortMethod.h: three-second runs,
sample line at 35, columns 1-2 at 32 and injectors 1-2 at 33, channel 3 at its defaults 80 and 100) and
what the run itself leaves: one analysis counted, the instrument ready again, automation idle, no run
time, no error.
Shared by the upload replays: every item they list must answer 0 and match this table where it has one."""
import transfer as t

CHANNELS = [1, 2, 3]
RUN_SECONDS = 3
COLUMN_SET = {1: 32.0, 2: 32.0, 3: 80.0}
INJECTOR_SET = {1: 33.0, 2: 33.0, 3: 100.0}
SAMPLE_LINE_SET = 35.0
ZONE_TOLERANCE = 1.0  # the zones are in control: actual within a degree of the set point

EXACT = {
    (102, 0): 4,     # ready after the run
    (132, 0): 0,     # no error
    (161, 0): 0,     # no run in progress
    (138, 0): 0,     # automation idle after a single run
    (2202, 0): 1,    # one analysis counted
    (2211, 0): 0,    # no application alarm
    (502, 0): 1, (503, 0): 1, (504, 0): 1, (505, 0): 0,
    (602, 0): 1,
    (101, 0): 1,     # sample line ready
}
EXACT.update({(204, n): RUN_SECONDS for n in CHANNELS})
EXACT.update({(number, n): 1 for n in CHANNELS for number in (301, 303, 305)})  # zones and pressure ready
EXACT.update({(200, n): 0 for n in CHANNELS})  # no channel disabled
# The stored method never switched a detector on (a fresh database, the first start not yet operational
# when command 15 stored it): each channel's detector power reads off although the boards sent a signal.
EXACT.update({(215, n): 0 for n in CHANNELS})
# A controlling host is connected: the class 0 replay is one; a reader's replay runs after it closed.
EXACT[(173, 0)] = 0 if t.READER else 1
REAL = {(1, 0): SAMPLE_LINE_SET}
# The IO controller's channels have manual pressure control on their sheets (701 = 1): no controller
# works to a set point, and the set point in control reads the pressure domain's -1.
REAL.update({(342, n): -1.0 for n in (1, 2)})
REAL.update({(202, n): v for n, v in COLUMN_SET.items()})
REAL.update({(203, n): v for n, v in INJECTOR_SET.items()})
NEAR = {(100, 0): SAMPLE_LINE_SET}
NEAR.update({(300, n): v for n, v in COLUMN_SET.items()})
NEAR.update({(302, n): v for n, v in INJECTOR_SET.items()})


def values(records):
    return {(r.number, r.channel): r for r in records}


def expect_after_run(what, got):
    """Every item of the table that the list holds carries the run's value; items answered 17 are left to
    the known gaps (read_list checked them)."""
    wrong = []
    for key, r in sorted(got.items()):
        if r.status != 0:
            continue
        if key in EXACT and r.integer != EXACT[key]:
            wrong.append("%d/%d int %d, expected %d" % (key + (r.integer, EXACT[key])))
        if key in REAL and r.real != REAL[key]:
            wrong.append("%d/%d real %r, expected %r" % (key + (r.real, REAL[key])))
        if key in NEAR and abs(r.real - NEAR[key]) > ZONE_TOLERANCE:
            wrong.append("%d/%d real %r, expected %r within %r" % (key + (r.real, NEAR[key], ZONE_TOLERANCE)))
    t.check(not wrong, "%s: %s" % (what, "; ".join(wrong)))
    return len([k for k in got if k in EXACT or k in REAL or k in NEAR])
