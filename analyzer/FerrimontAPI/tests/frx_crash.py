#!/usr/bin/env python3
"""Crash harness of the archive's ring files and chromatogram copies.

Runs frx_crash_child again and again on one folder, kills it with SIGKILL at a random moment and
checks every file with the independent reader after each kill:
- every file decodes (headers valid);
- only the slot being written may be torn or short;
- every acknowledged record is present unless a later write took its slot;
- every chromatogram copy is one complete chromatogram file;
- the next start continues after the last record.

With --conversions N it instead kills N conversions of older ANALYSIS.DAT and HOURST1.DAT files at
random moments within the time an unkilled conversion takes: each file must be the old one, whole,
or the complete converted one.

The trials may run in several chains side by side (--parallel), each on a folder of its own.

Usage: frx_crash.py --child PATH [--trials 100] [--parallel N] [--conversions N] [--seed N] [--folder DIR]
"""
import argparse
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import frx_reader  # noqa: E402

COPIES = (["CHROMST%d.DAT" % s for s in range(1, 5)] + ["CHROMCL%d.DAT" % c for c in range(1, 3)]
          + ["CHROMAL%d.DAT" % n for n in range(1, 6)])


class ModuleModel:
    """What the parent knows of the alarm files and DISTASKS.DAT."""

    def __init__(self):
        self.flags = None          # the flags last acknowledged (or read at a start)
        self.flags_pending = None  # a flag change announced and not acknowledged
        self.alarm_pending = False  # killed inside an alarm change
        self.conf = None           # stream 1's name in the CONFDATA.DAT last acknowledged
        self.conf_pending = None   # a refresh announced and not acknowledged
        self.bad = {"ALARMLST.DAT": set(), "ALARMCHR.DAT": set()}


def check_modules(folder, model):
    # DISTASKS.DAT is replaced whole: two bytes, the old or the new pair.
    path = os.path.join(folder, "DISTASKS.DAT")
    if os.path.exists(path):
        with open(path, "rb") as f:
            data = f.read()
        if len(data) != 2 or any(b > 1 for b in data):
            raise Failure("DISTASKS.DAT is not one complete record: %r" % data)
        allowed = {model.flags, model.flags_pending} - {None}
        if tuple(data) not in allowed:
            raise Failure("DISTASKS.DAT holds %s, expected one of %s" % (tuple(data), sorted(allowed)))
        if model.flags_pending is not None:
            model.flags = tuple(data)
    elif model.flags not in (None, (0, 0)):
        raise Failure("DISTASKS.DAT is gone while flags %s were acknowledged" % (model.flags,))
    model.flags_pending = None
    # CONFDATA.DAT is replaced whole: one record, every block's CRC valid, the old or the new snapshot.
    path = os.path.join(folder, "CONFDATA.DAT")
    if os.path.exists(path):
        try:
            dump = frx_reader.read_file(path)
        except frx_reader.BadFile as e:
            raise Failure("CONFDATA.DAT: %s" % e)
        fields = dict(dump.lines)
        if fields.get("size") != "3760":
            raise Failure("CONFDATA.DAT is not one complete record: %s bytes" % fields.get("size"))
        bad = [n for n, v in dump.lines if (".crc." in n or n.startswith("record.1.stream")) and not v.endswith("ok")]
        if bad:
            raise Failure("CONFDATA.DAT: bad CRC in %s" % bad)
        name = fields["record.1.stream1"].split()[1]
        allowed = {model.conf, model.conf_pending} - {None}
        if name not in allowed:
            raise Failure("CONFDATA.DAT names stream 1 %r, expected one of %s" % (name, sorted(allowed)))
        model.conf = name
    elif model.conf is not None:
        raise Failure("CONFDATA.DAT is gone after a refresh was acknowledged")
    model.conf_pending = None
    # The alarm files are rings written by the alarm check: only a check cut by the kill may
    # leave one new torn slot; every whole index record names the copy of its own slot.
    for name in ("ALARMLST.DAT", "ALARMCHR.DAT"):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            continue
        try:
            dump = frx_reader.read_file(path, fields=False)
        except frx_reader.BadFile as e:
            raise Failure("%s: %s" % (name, e))
        bad = {r.slot for r in dump.records if not r.crc_ok}
        if dump.cut:
            bad.add(len(dump.records) + 1)
        new = bad - model.bad[name]
        if len(new) > (1 if model.alarm_pending else 0):
            raise Failure("%s: torn slots %s outside an alarm change cut by the kill" % (name, sorted(new)))
        model.bad[name] = bad
        if name == "ALARMCHR.DAT":
            for r in dump.records:
                if r.crc_ok and bytes(r.raw[7:19]) != ("CHROMAL%d.DAT" % r.slot).encode():
                    raise Failure("ALARMCHR.DAT slot %d names %r" % (r.slot, bytes(r.raw[7:19])))
    model.alarm_pending = False


class Failure(Exception):
    pass


class RunningModel:
    """The running average records: the state after the last acknowledged pass, and a pass under way."""

    def __init__(self):
        self.acked = {}       # (period, stream) -> (crc, count, window start)
        self.pending = False  # a pass announced and not acknowledged

    def started(self, key, state):
        # After a restart each running record is its state after the last acknowledged pass, the state
        # after the pass under way (one analysis more), or a fresh record of a later window.
        old = self.acked.get(key)
        if old is not None and state != old:
            crc, count, start = state
            if start != old[2]:
                if start < old[2] or count > (1 if self.pending else 0):
                    raise Failure("running record %s: window %d with %d analyses after %s" % (key, start, count, old))
            elif not (self.pending and count in (old[1], old[1] + 1)):
                raise Failure("running record %s is %s, acknowledged %s%s" % (
                    key, state, old, " with a pass under way" if self.pending else ""))
        self.acked[key] = state


class RingModel:
    """What the parent knows of one ring file from the child's acknowledgements."""

    def __init__(self):
        self.acked = {}        # slot -> CRC of the acknowledged record there
        self.last = 0          # slot of the last acknowledged write
        self.torn = set()      # slots left torn by an earlier kill
        self.pending = None    # (slot, crc) announced and not acknowledged
        self.may_be_last = set()  # slots the next start may find as last


def record_crc(kind, rec):
    return rec.stored_crc if kind.crc else frx_reader.crc16(bytes(rec.raw))


def check_ring(path, model):
    kind = frx_reader.kind_of(os.path.basename(path))
    if not os.path.exists(path):
        if model.acked:
            raise Failure("%s is gone" % path)
        return
    try:
        dump = frx_reader.read_file(path, fields=False)
    except frx_reader.BadFile as e:
        raise Failure("%s: %s" % (os.path.basename(path), e))
    in_progress = model.pending[0] if model.pending else None
    present = {rec.slot: rec for rec in dump.records}
    for slot, crc in model.acked.items():
        if slot == in_progress or slot in model.torn:
            continue
        rec = present.get(slot)
        if rec is None:
            raise Failure("%s: acknowledged slot %d is missing" % (dump.name, slot))
        if record_crc(kind, rec) != crc or (kind.crc and not rec.crc_ok):
            raise Failure("%s: slot %d does not hold its acknowledged record" % (dump.name, slot))
    for slot, rec in present.items():
        if slot in model.acked or slot == in_progress or slot in model.torn:
            continue
        raise Failure("%s: slot %d holds a record nobody wrote" % (dump.name, slot))
    if dump.cut and len(dump.records) + 1 != in_progress:
        raise Failure("%s: %d bytes of slot %d, which was not being written" % (dump.name, dump.cut, len(dump.records) + 1))
    # The slot being written holds the old record, the new one, or a torn one. A complete new
    # record is the newest; a torn one may or may not count as present at the next start.
    if model.pending:
        slot, crc = model.pending
        rec = present.get(slot)
        if rec is not None and record_crc(kind, rec) == crc and (not kind.crc or rec.crc_ok):
            model.acked[slot] = crc
            model.torn.discard(slot)
            model.last = slot
            model.may_be_last = {slot}
        elif rec is not None and slot in model.acked and record_crc(kind, rec) == model.acked[slot]:
            pass
        else:
            model.torn.add(slot)
            model.acked.pop(slot, None)
            model.may_be_last = {model.last, slot}
        model.pending = None


def check_copies(folder, acknowledged):
    if not os.path.isdir(folder):
        return
    # A start removes what interrupted copies left; only the copy being made can leave one more.
    unfinished = [n for n in os.listdir(folder) if any(n.startswith(c + ".") for c in COPIES)]
    if len(unfinished) > 1:
        raise Failure("unfinished copies pile up: %s" % sorted(unfinished))
    for name in COPIES:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            if name in acknowledged:
                raise Failure("%s was acknowledged and is gone" % name)
            continue
        with open(path, "rb") as f:
            if not frx_reader.chromatogram_complete(f.read()):
                raise Failure("%s is not one complete chromatogram" % name)


def run_trial(child, root, folder, seed, delay, models, copies, modules, running):
    env = dict(os.environ, ANALYZER_ROOT=root)
    proc = subprocess.Popen([child, str(seed)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    # The pipe is drained all the time, so the child is killed while it writes files, not while it
    # waits for a full pipe.
    chunks = []
    reader = threading.Thread(target=lambda: chunks.extend(iter(lambda: proc.stdout.read(65536), b"")))
    reader.start()
    time.sleep(delay)
    proc.send_signal(signal.SIGKILL)
    reader.join()
    err = proc.stderr.read()
    proc.wait()
    out = b"".join(chunks)
    if proc.returncode not in (-signal.SIGKILL, 0):
        raise Failure("child ended with %d: %s" % (proc.returncode, err.decode(errors="replace").strip()))
    writes = 0
    for line in out.decode().splitlines():
        parts = line.split()
        if len(parts) < 1:
            continue
        if parts[0] == "A":
            modules.alarm_pending = True
            continue
        if parts[0] == "a":
            modules.alarm_pending = False
            continue
        if parts[0] == "X":
            running.pending = True
            continue
        if parts[0] in ("U", "V") and len(parts) == 6:
            key = (int(parts[1]), int(parts[2]))
            state = (int(parts[3]), int(parts[4]), int(parts[5]))
            if parts[0] == "U":
                running.started(key, state)
                running.pending = running.pending and key != (2, 4)
            else:
                running.acked[key] = state
                running.pending = running.pending and key != (2, 4)  # the last line of a pass
            continue
        if parts[0] == "R" and len(parts) == 2:
            modules.conf_pending = parts[1]
            continue
        if parts[0] == "r" and len(parts) == 2:
            modules.conf, modules.conf_pending = parts[1], None
            continue
        if parts[0] in ("F", "P", "Q") and len(parts) == 3:
            flags = (int(parts[1]), int(parts[2]))
            if parts[0] == "F":
                if modules.flags is not None and flags != modules.flags:
                    raise Failure("start read flags %s, expected %s" % (flags, modules.flags))
                modules.flags = flags
            elif parts[0] == "P":
                modules.flags_pending = flags
            else:
                modules.flags, modules.flags_pending = flags, None
            continue
        if len(parts) < 2:
            continue
        tag, name = parts[0], parts[1]
        if tag == "C":
            copies.add(name)
            continue
        model = models.setdefault(name, RingModel())
        if tag == "S":
            last = int(parts[2])
            allowed = model.may_be_last or {model.last}
            if last not in allowed:
                raise Failure("%s: start found slot %d as last, expected one of %s" % (name, last, sorted(allowed)))
            model.last = last
            model.may_be_last = {last}
        elif tag == "B" and len(parts) == 4:
            model.pending = (int(parts[2]), int(parts[3]))
        elif tag == "W" and len(parts) == 4:
            slot, crc = int(parts[2]), int(parts[3])
            if model.pending != (slot, crc):
                raise Failure("%s: acknowledged slot %d was not the one announced (%s)" % (name, slot, model.pending))
            model.acked[slot] = crc
            model.torn.discard(slot)
            model.last = slot
            model.may_be_last = {slot}
            model.pending = None
            writes += 1
    for name, model in models.items():
        check_ring(os.path.join(folder, name), model)
    check_copies(folder, copies)
    check_modules(folder, modules)
    return writes


def largest_old_files(rng):
    """Headerless files of the older formats at their largest: 2999 analyses of 286 bytes and 839
    averages of 341 bytes, each record sealed."""
    def records(length, n):
        out = []
        for i in range(n):
            rec = bytearray(rng.randbytes(length - 2))
            rec[0:7] = struct.pack("<HBBBBB", 2025, 1 + i % 12, 1 + i % 28, i % 24, 0, 0)
            out.append(bytes(rec) + struct.pack("<H", frx_reader.crc16(bytes(rec))))
        return b"".join(out)
    return {"ANALYSIS.DAT": records(286, 2999), "HOURST1.DAT": records(341, 839)}


def old_files(largest, rng):
    """The files a conversion starts from: the first records of the largest ones, a random number of
    each (so the records and their CRCs are made, and the converted ones reckoned, once for all trials)."""
    return {"ANALYSIS.DAT": largest["ANALYSIS.DAT"][:286 * rng.randrange(500, 3000)],
            "HOURST1.DAT": largest["HOURST1.DAT"][:341 * rng.randrange(100, 840)]}


def place_old_files(root, folder, old):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    sources = os.path.join(root, "sources")
    os.makedirs(sources, exist_ok=True)
    for name, data in old.items():
        for where in (folder, sources):
            with open(os.path.join(where, name), "wb") as f:
                f.write(data)
    return sources


def conversion_time(child, root, folder, largest, env):
    """Seconds from the child's "converting" to its end, for the largest old files, unkilled."""
    place_old_files(root, folder, largest)
    proc = subprocess.Popen([child, "convert"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    check_line = proc.stdout.readline()
    begin = time.monotonic()
    rest = proc.communicate()[0].decode()
    if check_line != b"converting\n" or not rest.startswith("converted 0 0"):
        raise Failure("an unkilled conversion did not finish: %r %r" % (check_line, rest))
    return time.monotonic() - begin


def watch_files(folder, old, seen, stop):
    while not stop.is_set():
        for name, data in old.items():
            if name in seen:
                continue
            try:
                with open(os.path.join(folder, name), "rb") as f:
                    now = f.read()
            except OSError:
                continue  # never gone under the right code; the check after the kill says so
            if now != data:
                seen[name] = now


def run_conversions(child, root, folder, rng, trials):
    env = dict(os.environ, ANALYZER_ROOT=root)
    whole = converted = 0
    # Kills fall within the conversion itself (a little beyond it), not in the program's start.
    largest = largest_old_files(rng)
    window = 1.2 * conversion_time(child, root, folder, largest, env)
    for trial in range(trials):
        old = old_files(largest, rng)
        sources = place_old_files(root, folder, old)
        proc = subprocess.Popen([child, "convert"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        proc.stdout.readline()  # "converting"
        # A reader looks at the files while they are converted: like a kill, it must only ever find
        # the old file or the complete new one (the first other content of each file is kept).
        seen = {}
        watching = threading.Event()
        watcher = threading.Thread(target=watch_files, args=(folder, old, seen, watching))
        watcher.start()
        time.sleep(rng.uniform(0.0, window))
        proc.send_signal(signal.SIGKILL)
        out = proc.communicate()[0].decode()
        watching.set()
        watcher.join()
        done = out.startswith("converted 0 0")
        for name, data in seen.items():
            with open(os.path.join(folder, name), "rb") as f:
                if f.read() == data:
                    continue  # what is left is checked below
            os.makedirs(os.path.join(root, "seen"), exist_ok=True)
            snapshot = os.path.join(root, "seen", name)
            with open(snapshot, "wb") as f:
                f.write(data)
            problems = frx_reader.check_conversion(os.path.join(sources, name), snapshot)
            if problems:
                raise Failure("trial %d: a reader found %s neither old nor converted: %s" % (trial, name, problems[:3]))
        for name, data in old.items():
            with open(os.path.join(folder, name), "rb") as f:
                now = f.read()
            if now == data:
                if done:
                    raise Failure("trial %d: %s not converted although the set-up finished" % (trial, name))
                whole += 1
                continue
            problems = frx_reader.check_conversion(os.path.join(sources, name), os.path.join(folder, name))
            if problems:
                raise Failure("trial %d: %s is neither the old file nor its conversion: %s" % (trial, name, problems[:3]))
            converted += 1
    return whole, converted


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--child", required=True)
    parser.add_argument("--trials", type=int, default=100)
    parser.add_argument("--conversions", type=int, default=0)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--folder", default=None)
    parser.add_argument("--parallel", type=int, default=1, help="chains of trials run side by side")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1, 2**31)
    rng = random.Random(seed)
    root = args.folder or tempfile.mkdtemp(prefix="frx_crash_")
    folder = os.path.join(root, "var", "halvex")
    if args.conversions:
        try:
            whole, converted = run_conversions(args.child, root, folder, rng, args.conversions)
        except Failure as e:
            print("FAIL (harness seed %d, folder %s): %s" % (seed, root, e))
            return 1
        print("ok: %d conversions killed, seed %d: %d files left old and whole, %d converted completely"
              % (args.conversions, seed, whole, converted))
        if args.folder is None:
            shutil.rmtree(root, ignore_errors=True)
        return 0
    # Each chain of trials kills and restarts the child on a folder of its own; the chains run side
    # by side, so the trials' kill delays overlap rather than add up.
    chains = max(1, min(args.parallel, args.trials))
    results = [None] * chains
    seeds = [rng.randrange(1, 2**31) for _ in range(chains)]

    def chain(k):
        chain_root = root if chains == 1 else os.path.join(root, "chain%d" % (k + 1))
        try:
            results[k] = run_chain(args.child, chain_root, range(k, args.trials, chains), random.Random(seeds[k]))
        except Failure as e:
            results[k] = e

    threads = [threading.Thread(target=chain, args=(k,)) for k in range(chains)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    failures = [r for r in results if not isinstance(r, tuple)]
    if failures:
        for e in failures:
            # None: the chain's thread ended on an error of its own, printed above.
            print("FAIL %s (harness seed %d, %d chains)" % (e if e is not None else "a chain ended on an error", seed, chains))
        return 1
    total, torn, copies, temporaries = (sum(r[i] for r in results) for i in range(4))
    print("ok: %d trials in %d chains, seed %d, %d acknowledged writes, %d torn slots left, %d copies made, "
          "%d unfinished copies left by the last kills" % (args.trials, chains, seed, total, torn, copies, temporaries))
    if args.folder is None:
        shutil.rmtree(root, ignore_errors=True)
    return 0


def run_chain(child, root, trials, rng):
    """Runs the given trials one after the other on `root`: (acknowledged writes, torn slots left,
    copies made, unfinished copies left)."""
    folder = os.path.join(root, "var", "halvex")
    models, copies, modules, running = {}, set(), ModuleModel(), RunningModel()
    total = 0
    for trial in trials:
        trial_seed = rng.randrange(1, 2**31)
        delay = rng.uniform(0.010, 0.250)
        try:
            total += run_trial(child, root, folder, trial_seed, delay, models, copies, modules, running)
        except Failure as e:
            raise Failure("trial %d (child seed %d, kill after %.1f ms, folder %s): %s"
                          % (trial, trial_seed, delay * 1000, root, e))
    torn = sum(len(m.torn) for m in models.values())
    temporaries = [] if not os.path.isdir(folder) else [n for n in os.listdir(folder) if any(n.startswith(c + ".") for c in COPIES)]
    return total, torn, len(copies), len(temporaries)


if __name__ == "__main__":
    sys.exit(main())
