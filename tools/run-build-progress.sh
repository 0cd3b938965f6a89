#!/usr/bin/env bash
# Prints the last progress a build log shows, as a percentage ("42%"), or nothing when it shows none:
# Ninja's "[done/total]" status (tools/run-build.sh sets NINJA_STATUS to it) or make's "[ NN%]".
# Usage: tools/run-build-progress.sh LOG
set -euo pipefail
LOG="${1:?usage: run-build-progress.sh LOG}"
# A log not written yet shows no progress.
[ -e "$LOG" ] || exit 0
awk 'match($0, /^\[ *[0-9]+%\]/) { p = substr($0, RSTART + 1, RLENGTH - 2); gsub(/ /, "", p) }
     match($0, /^\[[0-9]+\/[0-9]+\]/) {
       split(substr($0, RSTART + 1, RLENGTH - 2), n, "/")
       if (n[2] > 0) p = int(n[1] * 100 / n[2]) "%"
     }
     END { print p }' "$LOG"
