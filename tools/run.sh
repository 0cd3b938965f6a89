#!/usr/bin/env bash
# Starts AnalyzerCore with its data under a local folder (./run-root unless ANALYZER_ROOT is set)
# until Ctrl-C, which is the normal end (status 0). The host is never touched: every fixed path lies
# under that folder and host actions (reboot, network restart, sync) are only logged. The fixed ports
# are moved by an offset only when one of them is taken. The previous run's log is kept as
# AnalyzerCore.log.1. Usage: tools/run.sh [BUILD_DIR] [AnalyzerCore options...]
set -euo pipefail

BUILD="${1:-build}"
shift || true
PROGRAM="$BUILD/bin/AnalyzerCore"
if [ ! -x "$PROGRAM" ]; then
  echo "run.sh: $PROGRAM is not built (run: make build)" >&2
  exit 1
fi

ROOT="${ANALYZER_ROOT:-$PWD/run-root}"
mkdir -p "$ROOT/var/halvex" "$ROOT/etc/rc.d/init.d"
ANALYZER_ROOT="$(cd "$ROOT" && pwd)"
export ANALYZER_ROOT

FIXED_PORTS=(6120 6121 6122 6123 502 39 2324 12311)
RUN_NAME=run.sh
# shellcheck source=run-common.sh
source "$(dirname "${BASH_SOURCE[0]}")/run-common.sh"
choose_port_offset

# What the banner lists. A program, simulator or server that joins the run adds itself here:
# RUN_PROGRAMS+=("name"), RUN_SIMULATORS+=("name: what it stands for"),
# RUN_LISTENS+=("FIXED_PORT what") with the port before the offset.
RUN_PROGRAMS=("AnalyzerCore")
RUN_SIMULATORS=()
RUN_LISTENS=()

# The LCD's label file ships with the program; a copy already in the data folder (perhaps edited) is kept.
LCD_LABELS="$ANALYZER_ROOT/var/halvex/LCDPARAMS.TXT"
if [ ! -e "$LCD_LABELS" ]; then
  install -m 0644 "$(dirname "${BASH_SOURCE[0]}")/../analyzer/SDC/Lcd/LCDPARAMS.TXT" "$LCD_LABELS"
fi

# The mainboard's identification files, as its driver gives them.
MAINBOARD="$ANALYZER_ROOT/sys/bus/platform/drivers/mainboard/mainboard.20"
mkdir -p "$MAINBOARD"
[ -e "$MAINBOARD/id" ] || echo "1" >"$MAINBOARD/id"
[ -e "$MAINBOARD/name" ] || echo "mainboard" >"$MAINBOARD/name"

# The IO controller's programming driver, whose mode node the stop sets to "halt" to hold the
# controller in reset.
ICSP="$ANALYZER_ROOT/sys/devices/platform/mc_icsp.0"
mkdir -p "$ICSP" "$ANALYZER_ROOT/sys/bus/platform/drivers/mc_icsp"
echo "run" >"$ICSP/mode"
ln -sfn "$ICSP" "$ANALYZER_ROOT/sys/bus/platform/drivers/mc_icsp/mc_icsp.0"

# The analyser's network settings, a copy of its own: the host's network is never changed.
NETWORK_CONF="$ANALYZER_ROOT/etc/rc.d/init.d/network.conf"
if [ ! -e "$NETWORK_CONF" ]; then
  printf '%s\n' "# the run's network settings (make run-core); the host's network is not changed" \
    "IPADDR=127.0.0.1" "NETMASK=255.0.0.0" "GATEWAYIP=127.0.0.1" "HOSTNAME=FACTORY_DEFAULT" "DHCP=no" >"$NETWORK_CONF"
fi

# The cabinet sensor's driver files: 25.0 degrees C and 101300 Pa.
CABINET_SENSOR="$ANALYZER_ROOT/sys/devices/platform/mxs-i2c.0/i2c-0/0-0060"
mkdir -p "$CABINET_SENSOR"
echo "25.0" >"$CABINET_SENSOR/temperature_C"
echo "101300" >"$CABINET_SENSOR/pressure_Pa"

# The simulated IO controller, on a pty linked as dev/ioc under the root; it ends with AnalyzerCore.
# One digital extension board sits in slot 0.
rm -f "$ANALYZER_ROOT/dev/ioc"
"$BUILD/bin/IocSimulator" --fitted 3 --board 0:3 &
IOC_PID=$!
# A simulator may be gone already; under set -e a failed kill would end this trap, and with it the
# script's normal status 0.
trap 'kill "$IOC_PID" 2>/dev/null || true; wait "$IOC_PID" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -L "$ANALYZER_ROOT/dev/ioc" ] && break; sleep 0.1; done
RUN_SIMULATORS+=("IocSimulator: the IO controller (channels 1 and 2 fitted, a digital extension board in slot 0), on $ANALYZER_ROOT/dev/ioc")

# A simulated channel board on channel 3 behind a serial CAN adapter on a pty, linked as dev/can.
CAN_LINK="$ANALYZER_ROOT/dev/can"
mkdir -p "$ANALYZER_ROOT/dev"
rm -f "$CAN_LINK"
"$BUILD/bin/CanBoardSimulator" --channels 3 --link "$CAN_LINK" &
CAN_PID=$!
trap 'kill "$IOC_PID" "$CAN_PID" 2>/dev/null || true; wait "$IOC_PID" "$CAN_PID" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -L "$CAN_LINK" ] && break; sleep 0.1; done
RUN_SIMULATORS+=("CanBoardSimulator: a channel board on channel 3, on $CAN_LINK")
# The serial lines COM1 (the link protocol and its data stream) and COM2 (the field case): pseudo-
# terminals whose far ends, dev/com1-far and dev/com2-far, a serial client may open.
SERIAL_PIDS=()
for line in com1 com2; do
  rm -f "$ANALYZER_ROOT/dev/$line" "$ANALYZER_ROOT/dev/$line-far"
  socat "PTY,link=$ANALYZER_ROOT/dev/$line,rawer" "PTY,link=$ANALYZER_ROOT/dev/$line-far,rawer" &
  SERIAL_PIDS+=($!)
done
trap 'kill "$IOC_PID" "$CAN_PID" "${SERIAL_PIDS[@]}" 2>/dev/null || true; wait "$IOC_PID" "$CAN_PID" "${SERIAL_PIDS[@]}" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -L "$ANALYZER_ROOT/dev/com1" ] && [ -L "$ANALYZER_ROOT/dev/com2" ] && break; sleep 0.1; done
RUN_SIMULATORS+=("socat: the serial lines COM1 and COM2 as pseudo-terminals; their far ends $ANALYZER_ROOT/dev/com1-far and com2-far")
# There is no kernel watchdog device: the watchdog task runs without one.
set -- -NoWatchDog -UseCANserial "$CAN_LINK" "$@"
RUN_LISTENS+=("6120 parameter and command server" "6121 data stream" "502 Modbus")
if rlp_switched_on "$ANALYZER_ROOT/var/AnalyzerCore.ini"; then
  RUN_LISTENS+=("39 (UDP) resource-location answers (RLPSERVER:1)")
fi

banner() {
  local entry
  echo "make run-core: ${RUN_PROGRAMS[*]} with its data under $ANALYZER_ROOT"
  echo "  runs:        ${RUN_PROGRAMS[*]}"
  if [ ${#RUN_SIMULATORS[@]} -eq 0 ]; then
    echo "  simulators:  none"
  else
    for entry in "${RUN_SIMULATORS[@]}"; do echo "  simulator:   $entry"; done
  fi
  if [ ${#RUN_LISTENS[@]} -eq 0 ]; then
    echo "  listens:     nothing listens yet (no host server is built)"
  else
    for entry in "${RUN_LISTENS[@]}"; do
      echo "  listens:     127.0.0.1:$(( ${entry%% *} + ANALYZER_PORT_OFFSET )) ${entry#* }"
    done
  fi
  echo "  fixed ports: moved by $ANALYZER_PORT_OFFSET"
  echo "  status:      ANALYZER_PORT_OFFSET=$ANALYZER_PORT_OFFSET $BUILD/bin/webjson"
  echo "  results:     mbpoll -m tcp -p $((502 + ANALYZER_PORT_OFFSET)) -a 1 -t 4:float -r 1 -c 5 -1 127.0.0.1"
  echo "               (nothing analyses until a method is loaded and a run started; see README)"
  echo "  settings:    $ANALYZER_ROOT/var/AnalyzerCore.ini (defaults while it does not exist)"
  echo "  log:         $LOG (the previous run's: AnalyzerCore.log.1)"
  echo "  host:        untouched; reboot, clock, network restart and I/O ports are only logged"
  echo "Ctrl-C ends it."
}

LOG="$ANALYZER_ROOT/var/halvex/AnalyzerCore.log"
if [ -e "$LOG" ]; then mv -f "$LOG" "$LOG.1"; fi
banner
trap ':' INT  # the program ends on Ctrl-C; this script reports how
status=0
in_foreground "$PROGRAM" -stderr -LogFile "$LOG" "$@" || status=$?
# AnalyzerCore ends itself with SIGINT on Ctrl-C and on a termination request: the normal end.
if [ "$status" -eq 130 ] || [ "$status" -eq 0 ]; then
  echo "AnalyzerCore ended; log in $LOG"
  exit 0
fi
echo "run.sh: AnalyzerCore ended with status $status; see $LOG" >&2
exit "$status"
