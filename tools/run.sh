#!/usr/bin/env bash
# Starts AnalyzerCore with its data under a local folder (./run-root unless ANALYZER_ROOT is set)
# until Ctrl-C. The host is never touched: every fixed path lies under that folder and host actions
# (reboot, network restart, sync) are only logged. The fixed ports are moved by an offset only when
# one of them is taken. Usage: tools/run.sh [BUILD_DIR] [AnalyzerCore options...]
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
port_taken() {
  [ -n "$(ss -Hltn "sport = :$1" 2>/dev/null)" ] || [ -n "$(ss -Hlun "sport = :$1" 2>/dev/null)" ]
}
all_free() {
  local offset=$1 p
  for p in "${FIXED_PORTS[@]}"; do
    if port_taken $((p + offset)); then return 1; fi
  done
  return 0
}
if [ -z "${ANALYZER_PORT_OFFSET:-}" ]; then
  candidates=(0 20000 30000 40000 50000)
  # Ports below 1024 need root.
  [ "$(id -u)" -ne 0 ] && candidates=(20000 30000 40000 50000)
  for offset in "${candidates[@]}"; do
    if all_free "$offset"; then
      ANALYZER_PORT_OFFSET=$offset
      break
    fi
  done
  if [ -z "${ANALYZER_PORT_OFFSET:-}" ]; then
    echo "run.sh: no free range for the fixed ports; set ANALYZER_PORT_OFFSET" >&2
    exit 1
  fi
fi
export ANALYZER_PORT_OFFSET

# The simulated IO controller, on a pty linked as dev/ioc under the root; it ends with AnalyzerCore.
rm -f "$ANALYZER_ROOT/dev/ioc"
"$BUILD/bin/IocSimulator" &
IOC_PID=$!
trap 'kill "$IOC_PID" 2>/dev/null; wait "$IOC_PID" 2>/dev/null' EXIT
for _ in $(seq 50); do [ -L "$ANALYZER_ROOT/dev/ioc" ] && break; sleep 0.1; done

echo "AnalyzerCore: data under $ANALYZER_ROOT, ports moved by $ANALYZER_PORT_OFFSET, log also in var/halvex/AnalyzerCore.log; Ctrl-C ends it."
"$PROGRAM" -stderr -LogFile "$ANALYZER_ROOT/var/halvex/AnalyzerCore.log" "$@" || true
