#!/usr/bin/python3
"""Idle CPU of a running program, per thread.

Samples /proc/PID/task/*/stat (utime, stime) and /proc/PID/task/*/status (voluntary and
involuntary context switches) at the start and the end of a window, and prints the program's share
of one core and, per thread, its CPU and its wake-ups a second (a voluntary switch is one sleep, so
one wake-up). Threads are listed by name (comm) and id; the busiest first.

  idle_cpu.py PID [SECONDS]          measure a program that already runs
  idle_cpu.py --core BUILD [SECONDS] start AnalyzerCore on the simulators (tools/run.sh), measure it
  idle_cpu.py --emulator BUILD [SECONDS]  start AnalyzerEmulator (tools/run-emulator.sh), measure it

A started program runs in a temporary folder with its ports moved; the window begins once it has
settled (SETTLE seconds after its ports answer, 20 by default, environment IDLE_SETTLE).
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")
HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))


def read_tasks(pid):
    """{tid: (name, cpu_ticks, voluntary, involuntary)} for every thread alive now."""
    tasks = {}
    base = f"/proc/{pid}/task"
    for tid in os.listdir(base):
        try:
            with open(f"{base}/{tid}/stat") as f:
                stat = f.read()
            with open(f"{base}/{tid}/status") as f:
                status = f.read()
        except OSError:
            continue  # ended meanwhile
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        # After the name: state is field 3, utime field 14, stime field 15 (1-based, name = 2).
        ticks = int(fields[11]) + int(fields[12])
        vol = invol = 0
        for line in status.splitlines():
            if line.startswith("voluntary_ctxt_switches:"):
                vol = int(line.split()[1])
            elif line.startswith("nonvoluntary_ctxt_switches:"):
                invol = int(line.split()[1])
        tasks[int(tid)] = (name, ticks, vol, invol)
    return tasks


def process_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        stat = f.read()
    fields = stat[stat.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])


def measure(pid, seconds):
    t0 = time.monotonic()
    p0 = process_ticks(pid)
    a = read_tasks(pid)
    time.sleep(seconds)
    b = read_tasks(pid)
    p1 = process_ticks(pid)
    elapsed = time.monotonic() - t0
    rows = []
    for tid, (name, ticks, vol, invol) in b.items():
        name0, ticks0, vol0, invol0 = a.get(tid, (name, 0, 0, 0))
        rows.append((name, tid, (ticks - ticks0) / TICKS, (vol - vol0) / elapsed, (invol - invol0) / elapsed))
    rows.sort(key=lambda r: (-r[2], -r[3]))
    total = (p1 - p0) / TICKS
    load = os.getloadavg()
    print(f"pid {pid}: {100.0 * total / elapsed:.2f} % of one core over {elapsed:.1f} s, "
          f"{len(b)} threads, load {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}")
    print(f"{'thread':<16} {'tid':>8} {'CPU %':>7} {'wakes/s':>8} {'preempt/s':>9}")
    for name, tid, cpu, wakes, preempt in rows:
        print(f"{name:<16} {tid:>8} {100.0 * cpu / elapsed:>7.3f} {wakes:>8.1f} {preempt:>9.1f}")
    return total / elapsed


def free_offset():
    """A port offset where every fixed port is free."""
    for offset in range(21000, 60000, 137):
        ok = True
        for port in (6120, 6121, 6122, 6123, 502, 39, 2324, 12311):
            s = socket.socket()
            try:
                s.bind(("127.0.0.1", port + offset))
            except OSError:
                ok = False
            finally:
                s.close()
            if not ok:
                break
        if ok:
            return offset
    raise SystemExit("idle_cpu.py: no free port range")


def answers(port):
    try:
        socket.create_connection(("127.0.0.1", port), timeout=0.5).close()
        return True
    except OSError:
        return False


def program_pid(script_pid, name):
    """The pid of the program NAME that the run script started (a descendant of it)."""
    out = subprocess.run(["ps", "-e", "-o", "pid=,ppid=,comm="], capture_output=True, text=True).stdout
    children = {}
    comm = {}
    for line in out.splitlines():
        pid, ppid, c = line.split(None, 2)
        children.setdefault(int(ppid), []).append(int(pid))
        comm[int(pid)] = c.strip()
    todo = [script_pid]
    while todo:
        p = todo.pop()
        if comm.get(p, "").startswith(name[:15]):
            return p
        todo.extend(children.get(p, []))
    return None


def run_and_measure(kind, build, seconds):
    build = os.path.abspath(build)
    folder = tempfile.mkdtemp(prefix="idle-cpu-")
    env = dict(os.environ)
    offset = free_offset()
    env["ANALYZER_PORT_OFFSET"] = str(offset)
    if kind == "--core":
        env["ANALYZER_ROOT"] = folder
        argv = ["bash", os.path.join(TOP, "tools/run.sh"), build]
        name = "AnalyzerCore"
    else:
        env["EMULATOR_FOLDER"] = folder
        argv = ["bash", os.path.join(TOP, "tools/run-emulator.sh"), build]
        name = "AnalyzerEmulator"
    log = open(os.path.join(folder, "run-output.txt"), "w")
    script = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                              start_new_session=True)
    try:
        deadline = time.monotonic() + 60
        while not answers(6120 + offset):
            if script.poll() is not None or time.monotonic() > deadline:
                raise SystemExit(f"idle_cpu.py: {name} did not start; see {log.name}")
            time.sleep(0.2)
        time.sleep(float(os.environ.get("IDLE_SETTLE", "20")))
        pid = program_pid(script.pid, name)
        if pid is None:
            raise SystemExit(f"idle_cpu.py: {name} not found")
        print(f"{name} ({kind[2:]}), idle:")
        measure(pid, seconds)
    finally:
        os.killpg(script.pid, signal.SIGINT)
        try:
            script.wait(timeout=20)
        except subprocess.TimeoutExpired:
            os.killpg(script.pid, signal.SIGKILL)
            script.wait()
        log.close()
        shutil.rmtree(folder, ignore_errors=True)


def main(argv):
    if len(argv) >= 2 and argv[1] in ("--core", "--emulator"):
        if len(argv) < 3:
            raise SystemExit(__doc__)
        run_and_measure(argv[1], argv[2], float(argv[3]) if len(argv) > 3 else 60.0)
    elif len(argv) >= 2 and argv[1].isdigit():
        measure(int(argv[1]), float(argv[2]) if len(argv) > 2 else 60.0)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
