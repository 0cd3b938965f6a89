#!/usr/bin/env bash
# Prints the gas that `make run` simulated for one analysis as emcalc's composition file: one
# "CODE PERCENT" line per component. Without COUNTER it is the last analysis whose results are out,
# the one webjson's "Last_counter" and Modbus 40009 name; with COUNTER, that analysis of the log.
# Usage: tools/run-gas.sh [LOG [COUNTER]] >/tmp/gas.txt
#   LOG defaults to run-root/emulator/AnalyzerEmulator.log (the counter starts at 1 with each start,
#   and so does the log).
set -euo pipefail

LOG="${1:-run-root/emulator/AnalyzerEmulator.log}"
COUNTER="${2:-}"
if [ ! -f "$LOG" ] || [ ! -r "$LOG" ]; then
  echo "run-gas.sh: $LOG is not a readable log file" >&2
  exit 1
fi
case "$COUNTER" in
  '') ;;
  *[!0-9]*)
    echo "run-gas.sh: COUNTER must be an analysis counter, not '$COUNTER'" >&2
    exit 2
    ;;
esac

# The emulator logs "Simulated gas run N: CODE PERCENT ..." as a run injects; when that run has ended
# its integration starts with "Start PEKR Processing run=#C" (C: the analysis counter), and its results
# are out with "analyze complete #C". The next run's gas is logged before the results are out, so the
# last gas line is the run under way, not the one the clients show.
status=0
awk -v want="$COUNTER" '
  {
    at = index($0, "Simulated gas run ")
    if (at > 0) { injected = substr($0, at + 18); next }
    if (match($0, /Start PEKR Processing run=#[0-9]+/)) {
      c = substr($0, RSTART + 27, RLENGTH - 27) + 0
      gas[c] = injected
      next
    }
    if (match($0, /analyze complete #[0-9]+/)) {
      c = substr($0, RSTART + 18, RLENGTH - 18) + 0
      if (c in gas) last = c
    }
  }
  END {
    c = want == "" ? last : want + 0
    if (c == "" || !(c in gas) || gas[c] == "") exit 3
    n = split(gas[c], words, " ")
    if (n < 3 || n % 2 == 0) exit 4
    for (i = 2; i < n; i += 2) print words[i], words[i + 1]
  }
' "$LOG" || status=$?
case "$status" in
  0) ;;
  3)
    if [ -z "$COUNTER" ]; then
      echo "run-gas.sh: no analysis has results in $LOG yet" >&2
    else
      echo "run-gas.sh: no analysis $COUNTER in $LOG" >&2
    fi
    exit 1
    ;;
  *)
    echo "run-gas.sh: the gas line of that analysis in $LOG is malformed" >&2
    exit 1
    ;;
esac
