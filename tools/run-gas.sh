#!/usr/bin/env bash
# Prints a gas that `make run` simulated as emcalc's composition file: one "CODE PERCENT" line per
# component of the log's "Simulated gas run N: CODE PERCENT ..." line, the last run's unless RUN is given.
# Usage: tools/run-gas.sh [LOG [RUN]] >gas.txt
#   LOG defaults to run-root/emulator/AnalyzerEmulator.log.
set -euo pipefail

LOG="${1:-run-root/emulator/AnalyzerEmulator.log}"
RUN="${2:-}"
if [ ! -f "$LOG" ] || [ ! -r "$LOG" ]; then
  echo "run-gas.sh: $LOG is not a readable log file" >&2
  exit 1
fi
case "$RUN" in
  '') ;;
  *[!0-9]*)
    echo "run-gas.sh: RUN must be a run number, not '$RUN'" >&2
    exit 2
    ;;
esac

# The line's words after "Simulated gas run ": "N:" then CODE PERCENT pairs.
if ! awk -v run="$RUN" '
  {
    at = index($0, "Simulated gas run ")
    if (at == 0) next
    split(substr($0, at + 18), words, " ")
    number = words[1]
    sub(/:$/, "", number)
    if (run != "" && number != run) next
    found = substr($0, at + 18)
  }
  END {
    if (found == "") exit 1
    n = split(found, words, " ")
    if (n < 3 || n % 2 == 0) exit 1
    for (i = 2; i < n; i += 2) print words[i], words[i + 1]
  }
' "$LOG"; then
  echo "run-gas.sh: no \"Simulated gas run ${RUN:-N}:\" line in $LOG" >&2
  exit 1
fi
