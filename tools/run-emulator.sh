#!/usr/bin/env bash
# Starts AnalyzerEmulator in its working folder (EMULATOR_FOLDER, else $ANALYZER_ROOT/emulator, else
# ./run-root/emulator) until Ctrl-C, which is the normal end (status 0). The folder is prepared once: the
# PC configuration 1001.cfg, the simulated gas, the natural-gas method, the mainboard's identification and
# sensor files; a later run reuses it, its parameter database included. Until paramload has applied the
# folder's method completely once (it then writes natural-gas.method.applied), every start applies it
# once the instrument is operational. The previous run's log is kept as AnalyzerEmulator.log.1.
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
PARAMLOAD="$BUILD/bin/paramload"
for built in "$PROGRAM" "$EMUCFG" "$PARAMLOAD"; do
  if [ ! -x "$built" ]; then
    echo "run-emulator.sh: $built is not built (run: make build)" >&2
    exit 1
  fi
done
RESTARTS_PER_MINUTE=3

FOLDER="${EMULATOR_FOLDER:-${ANALYZER_ROOT:-$PWD/run-root}/emulator}"
mkdir -p "$FOLDER"
FOLDER="$(cd "$FOLDER" && pwd)"

# The fixed ports, moved by one offset; ports below 1024 need root, so others start at 20000.
FIXED_PORTS=(6120 6121 6123 502 39 2324 12311)
RUN_NAME=run-emulator.sh
# shellcheck source=run-common.sh
source "$HERE/run-common.sh"
choose_port_offset
unset ANALYZER_ROOT  # the emulator's paths are its working folder's

# The folder, prepared once; what is already there (perhaps edited) is kept.
cd "$FOLDER"
if [ ! -e 1001.cfg ]; then
  mapfile -t CFG_ARGS <"$HERE/../emulator/data/1001.emucfg.args"
  "$EMUCFG" "${CFG_ARGS[@]}" 1001.cfg >/dev/null
fi
[ -e SimGas.txt ] || install -m 0644 "$HERE/../emulator/data/SimGas.txt" SimGas.txt
METHOD="natural-gas.method"
[ -e "$METHOD" ] || install -m 0644 "$HERE/../emulator/data/$METHOD" "$METHOD"
# Written only once paramload applied the method completely (it ends by storing it and starting the
# automation): a start before that, or one stopped before that, applies it again.
APPLIED="$METHOD.applied"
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
# Set points written before the instrument is operational can be overwritten by its own start; it
# stops the data stream as it becomes operational.
OPERATIONAL_LINE="DataStreamStopRun."
OPERATIONAL_WAIT_TENTHS=600

# Applies the method once the instrument is operational (its log says so), in the background of the start.
apply_method() {
  local tenths=0
  until grep -q "$OPERATIONAL_LINE" "$LOG" 2>/dev/null; do
    if [ "$tenths" -ge "$OPERATIONAL_WAIT_TENTHS" ]; then
      echo "run-emulator.sh: the instrument was not operational within 60 s; $METHOD not applied" >&2
      return 1
    fi
    sleep 0.1
    tenths=$((tenths + 1))
  done
  if "$PARAMLOAD" "$METHOD"; then
    date -u +"%Y-%m-%d %H:%M:%S UTC" >"$APPLIED.tmp" && mv -f "$APPLIED.tmp" "$APPLIED"
    echo "make run: $METHOD applied with paramload"
  else
    echo "make run: $METHOD was not applied completely; after a fix: $PARAMLOAD $FOLDER/$METHOD" >&2
  fi
}

# An awk that passes each line on as it comes: mawk reads a pipe in blocks unless told otherwise.
LINE_AWK=(awk)
if command -v mawk >/dev/null; then LINE_AWK=(mawk -W interactive); fi
FIRST_RESULT_SAID="make run: the first result of this start is out: read it with the mbpoll line of the banner (40009 is its counter)"

banner() {
  echo "make run: AnalyzerEmulator in $FOLDER"
  echo "  runs:        AnalyzerEmulator -ProConfig 1001.cfg (channels 1 and 2, serial 1001)"
  echo "  simulated:   the IO controller and the channel detectors, analysing the gas of SimGas.txt"
  echo "  listens:     127.0.0.1:$((6120 + ANALYZER_PORT_OFFSET)) parameter and command server"
  echo "  listens:     127.0.0.1:$((502 + ANALYZER_PORT_OFFSET)) Modbus"
  echo "  listens:     127.0.0.1:$((6121 + ANALYZER_PORT_OFFSET)) data stream"
  echo "  listens:     127.0.0.1:$((6123 + ANALYZER_PORT_OFFSET)) remote files (this folder)"
  if rlp_switched_on AnalyzerCore.ini; then
    echo "  listens:     127.0.0.1:$((39 + ANALYZER_PORT_OFFSET)) (UDP) resource-location answers (RLPSERVER:1)"
  fi
  echo "  fixed ports: moved by $ANALYZER_PORT_OFFSET"
  echo "  method:      $FOLDER/$METHOD"
  echo "  log:         $FOLDER/$LOG (the previous run's: $LOG.1)"
  echo "  host:        untouched; reboot, clock, network restart and I/O ports are only logged"
  echo "  status:      ANALYZER_PORT_OFFSET=$ANALYZER_PORT_OFFSET $BUILD/bin/webjson"
  echo "  results:     mbpoll -m tcp -p $((502 + ANALYZER_PORT_OFFSET)) -a 1 -t 4:float -r 1 -c 5 -1 127.0.0.1"
  echo "               (superior calorific value, Wobbe index, relative density, methane mol %, analysis counter)"
  echo "  check:       tools/run-gas.sh $FOLDER/$LOG >/tmp/gas.txt; then $BUILD/bin/emcalc (see README)"
  echo "  afresh:      stop it and remove $FOLDER"
  echo "Ctrl-C ends it."
}

# The emulator's single-instance lock, a file per port range; removed once no emulator holds it, so
# nothing of the run stays behind in the shared folder.
LOCK_DIR="${XDG_RUNTIME_DIR:-}"
case "$LOCK_DIR" in /*) ;; *) LOCK_DIR=/tmp ;; esac
LOCK="$LOCK_DIR/Ospreypid.0"
[ "$ANALYZER_PORT_OFFSET" = 0 ] || LOCK="$LOCK+$ANALYZER_PORT_OFFSET"
remove_free_lock() {
  if [ -f "$LOCK" ] && [ ! -L "$LOCK" ]; then flock -n "$LOCK" rm -f "$LOCK" 2>/dev/null || true; fi
}

banner
trap ':' INT  # the program ends on Ctrl-C; this script reports how
RUN_TMP="$(mktemp -d "${TMPDIR:-/tmp}/run-emulator.XXXXXX")"
OUT_COPY="$RUN_TMP/stdout"
COPY_FIFO="$RUN_TMP/stdout.fifo"
trap 'rm -rf "$RUN_TMP"; remove_free_lock' EXIT
ERR_FIFO="$RUN_TMP/stderr.fifo"
mkfifo "$COPY_FIFO" "$ERR_FIFO"
restarts=()
while :; do
  if [ -e "$LOG" ]; then mv -f "$LOG" "$LOG.1"; fi
  applier=""
  if [ ! -e "$APPLIED" ]; then
    echo "make run: $METHOD is not applied to this folder yet: paramload applies it once the instrument is operational"
    apply_method &
    applier=$!
  fi
  status=0
  # Standard output goes to the terminal and to a copy that tells a restart request from other ends.
  # The copy is an ordinary background job on a FIFO, not a process substitution: bash keeps a
  # background job's status, so the wait below returns even when the copy was reaped before it, where
  # a wait for a process substitution's pid can wait for every other child instead (the applier's
  # 60 s). The copy ignores Ctrl-C and ends with the program's output, so it is complete and the
  # program never writes into a closed pipe while it stops.
  (trap '' INT; exec tee "$OUT_COPY" <"$COPY_FIFO") &
  copy_pid=$!
  # Its log lines (standard error) pass through a filter of the same kind that says, once per start,
  # where to read results when the first one is out.
  (trap '' INT; exec "${LINE_AWK[@]}" -v said="$FIRST_RESULT_SAID" '
    { print >"/dev/stderr" }
    !told && index($0, "analyze complete #") { print said; told = 1 }
    { fflush() }' <"$ERR_FIFO") &
  err_pid=$!
  exec {copy}>"$COPY_FIFO" {errors}>"$ERR_FIFO"
  in_foreground "$PROGRAM" -ProConfig 1001.cfg -stderr -LogFile "$LOG" "$@" >&"$copy" 2>&"$errors" || status=$?
  exec {copy}>&- {errors}>&-
  wait "$copy_pid" || true  # the copy is complete before it is read
  wait "$err_pid" || true
  if [ -n "$applier" ]; then
    kill "$applier" 2>/dev/null || true
    wait "$applier" 2>/dev/null || true
  fi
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
