#!/usr/bin/env bash
# Starts AnalyzerEmulator in its working folder (./run-root/emulator unless EMULATOR_FOLDER is set)
# until Ctrl-C, which is the normal end (status 0). The folder is prepared once: the PC configuration
# 1001.cfg, the simulated gas, the mainboard's identification and sensor files; a later run reuses it,
# its parameter database included. The previous run's log is kept as AnalyzerEmulator.log.1.
# A restart request of the instrument ends the emulator with "Quit AnalyzerCore"; it is started again,
# as the analyser would reboot, at most 3 times a minute.
# Usage: tools/run-emulator.sh [BUILD_DIR] [AnalyzerEmulator options...]
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="${1:-build}"
shift || true
BUILD="$(cd "$BUILD" 2>/dev/null && pwd || echo "$BUILD")"
PROGRAM="$BUILD/bin/AnalyzerEmulator"
EMUCFG="$BUILD/bin/emucfg"
for built in "$PROGRAM" "$EMUCFG"; do
  if [ ! -x "$built" ]; then
    echo "run-emulator.sh: $built is not built (run: make build)" >&2
    exit 1
  fi
done
RESTARTS_PER_MINUTE=3

FOLDER="${EMULATOR_FOLDER:-$PWD/run-root/emulator}"
mkdir -p "$FOLDER"
FOLDER="$(cd "$FOLDER" && pwd)"

# The fixed ports, moved by one offset; ports below 1024 need root, so others start at 20000.
FIXED_PORTS=(6120 6121 6123 502 2324 12311)
port_taken() { [ -n "$(ss -Hltn "sport = :$1" 2>/dev/null)" ]; }
all_free() {
  local offset=$1 p
  for p in "${FIXED_PORTS[@]}"; do
    if port_taken $((p + offset)); then return 1; fi
  done
  return 0
}
if [ -z "${ANALYZER_PORT_OFFSET:-}" ]; then
  candidates=(0 20000 30000 40000 50000)
  [ "$(id -u)" -ne 0 ] && candidates=(20000 30000 40000 50000)
  for offset in "${candidates[@]}"; do
    if all_free "$offset"; then
      ANALYZER_PORT_OFFSET=$offset
      break
    fi
  done
  if [ -z "${ANALYZER_PORT_OFFSET:-}" ]; then
    echo "run-emulator.sh: no free range for the fixed ports; set ANALYZER_PORT_OFFSET" >&2
    exit 1
  fi
fi
export ANALYZER_PORT_OFFSET
unset ANALYZER_ROOT  # the emulator's paths are its working folder's

# The folder, prepared once; what is already there (perhaps edited) is kept.
cd "$FOLDER"
if [ ! -e 1001.cfg ]; then
  mapfile -t CFG_ARGS <"$HERE/../emulator/data/1001.emucfg.args"
  "$EMUCFG" "${CFG_ARGS[@]}" 1001.cfg >/dev/null
fi
[ -e SimGas.txt ] || install -m 0644 "$HERE/../emulator/data/SimGas.txt" SimGas.txt
[ -e LCDPARAMS.TXT ] || install -m 0644 "$HERE/../analyzer/SDC/Lcd/LCDPARAMS.TXT" LCDPARAMS.TXT
mkdir -p sys_fs/mainboard sys_fs/init.d
[ -e sys_fs/mainboard/id ] || echo "1" >sys_fs/mainboard/id
# The mainboard sensor: 25.0 degrees C and 101300 Pa (the driver's scales give degrees C and kPa).
[ -e sys_fs/mainboard/in_temp_raw ] || echo "250" >sys_fs/mainboard/in_temp_raw
[ -e sys_fs/mainboard/in_temp_scale ] || echo "0.1" >sys_fs/mainboard/in_temp_scale
[ -e sys_fs/mainboard/in_pressure_raw ] || echo "101300" >sys_fs/mainboard/in_pressure_raw
[ -e sys_fs/mainboard/in_pressure_scale ] || echo "0.001" >sys_fs/mainboard/in_pressure_scale

LOG="AnalyzerEmulator.log"
QUIT_LINE="Quit AnalyzerCore"

banner() {
  echo "make run: AnalyzerEmulator in $FOLDER"
  echo "  runs:        AnalyzerEmulator -ProConfig 1001.cfg (channels 1 and 2, serial 1001)"
  echo "  simulated:   the IO controller and the channel detectors, analysing the gas of SimGas.txt"
  echo "  listens:     127.0.0.1:$((6120 + ANALYZER_PORT_OFFSET)) parameter and command server"
  echo "  listens:     127.0.0.1:$((502 + ANALYZER_PORT_OFFSET)) Modbus"
  echo "  listens:     127.0.0.1:$((6121 + ANALYZER_PORT_OFFSET)) data stream"
  echo "  listens:     127.0.0.1:$((6123 + ANALYZER_PORT_OFFSET)) remote files (this folder)"
  echo "  listens:     127.0.0.1:$((12311 + ANALYZER_PORT_OFFSET)) log level"
  echo "  fixed ports: moved by $ANALYZER_PORT_OFFSET"
  echo "  log:         $FOLDER/$LOG (the previous run's: $LOG.1)"
  echo "  host:        untouched; reboot, clock, network restart and I/O ports are only logged"
  echo "  afresh:      stop it and remove $FOLDER"
  echo "Ctrl-C ends it."
}

# Runs the command as the terminal's foreground job of its own, so Ctrl-C reaches the program
# only, not make or this script, and the run ends as the program ends it.
in_foreground() {
  if [ -t 0 ] && command -v perl >/dev/null; then
    perl -MPOSIX -e '
      my $tty = fileno(STDIN);
      my $owner = tcgetpgrp($tty);
      $SIG{TTOU} = "IGNORE";
      my $pid = fork() // die "run-emulator.sh: fork: $!\n";
      if ($pid == 0) {
        setpgid(0, 0);
        tcsetpgrp($tty, $$);
        $SIG{TTOU} = "DEFAULT";
        $SIG{TSTP} = "IGNORE";  # a stopped program would hold the terminal
        exec { $ARGV[0] } @ARGV or exit 127;
      }
      setpgid($pid, $pid);
      tcsetpgrp($tty, $pid);
      waitpid($pid, 0);
      my $status = $?;
      tcsetpgrp($tty, $owner);
      exit(($status & 127) ? 128 + ($status & 127) : $status >> 8);
    ' "$@"
  else
    # No terminal: the program gets this script's SIGINT and SIGTERM (a background job starts with
    # SIGINT ignored, so its default is put back first).
    env --default-signal=INT "$@" &
    local pid=$!
    trap 'kill -INT "$pid" 2>/dev/null' INT
    trap 'kill -TERM "$pid" 2>/dev/null' TERM
    local status=0
    while :; do
      status=0
      wait "$pid" || status=$?
      kill -0 "$pid" 2>/dev/null || break  # a trapped signal interrupts wait; the program may run on
    done
    trap ':' INT
    trap - TERM
    return "$status"
  fi
}

banner
trap ':' INT  # the program ends on Ctrl-C; this script reports how
OUT_COPY="$(mktemp "${TMPDIR:-/tmp}/run-emulator.XXXXXX")"
trap 'rm -f "$OUT_COPY"' EXIT
restarts=()
while :; do
  if [ -e "$LOG" ]; then mv -f "$LOG" "$LOG.1"; fi
  status=0
  # Standard output goes to the terminal and to a copy that tells a restart request from other ends.
  in_foreground "$PROGRAM" -ProConfig 1001.cfg -stderr -LogFile "$LOG" "$@" > >(tee "$OUT_COPY") || status=$?
  wait $! 2>/dev/null || true  # the copy is complete
  if [ "$status" -eq 130 ] || [ "$status" -eq 0 ]; then
    echo "AnalyzerEmulator stopped"
    exit 0
  fi
  if [ "$status" -ne 1 ] || ! grep -q "^$QUIT_LINE\$" "$OUT_COPY"; then
    echo "run-emulator.sh: AnalyzerEmulator ended with status $status; see $FOLDER/$LOG" >&2
    exit "$status"
  fi
  now=$(date +%s)
  recent=()
  for at in "${restarts[@]+"${restarts[@]}"}"; do
    [ $((now - at)) -lt 60 ] && recent+=("$at")
  done
  restarts=("${recent[@]+"${recent[@]}"}")
  if [ "${#restarts[@]}" -ge "$RESTARTS_PER_MINUTE" ]; then
    echo "run-emulator.sh: AnalyzerEmulator asked to restart more than $RESTARTS_PER_MINUTE times within a minute; not started again (see $FOLDER/$LOG)" >&2
    exit 1
  fi
  restarts+=("$now")
  echo "AnalyzerEmulator restarts, as the analyser would reboot"
done
