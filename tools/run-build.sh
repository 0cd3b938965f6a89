#!/usr/bin/env bash
# Builds only what `make run` or `make run-core` starts, quietly: the build's output goes to
# BUILD_DIR/run-build.log and the terminal gets one progress line, so the run's banner is the first
# thing to read. A failed build prints the end of that log.
# Usage: tools/run-build.sh BUILD_DIR JOBS emulator|core
# CMAKE_FLAGS (environment) is handed to the first configure.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="${1:?usage: run-build.sh BUILD_DIR JOBS emulator|core}"
JOBS="${2:?usage: run-build.sh BUILD_DIR JOBS emulator|core}"
case "${3:-}" in
  # The programs each run starts, and the clients its banner and the README name.
  emulator) TARGETS=(AnalyzerEmulator emucfg paramload webjson emcalc) ;;
  core) TARGETS=(AnalyzerCore IocSimulator CanBoardSimulator webjson) ;;
  *)
    echo "run-build.sh: say what to build: emulator or core" >&2
    exit 2
    ;;
esac
case "$JOBS" in
  '' | *[!0-9]*)
    echo "run-build.sh: JOBS must be a number, not '$JOBS'" >&2
    exit 2
    ;;
esac

bash "$HERE/install-deps.sh"
mkdir -p "$BUILD"
LOG="$BUILD/run-build.log"
: >"$LOG"

# Configure once; later builds re-run it themselves when a CMakeLists.txt changed.
if [ ! -e "$BUILD/CMakeCache.txt" ]; then
  # shellcheck disable=SC2086  # CMAKE_FLAGS holds several words
  if ! cmake -S "$HERE/.." -B "$BUILD" ${CMAKE_FLAGS:-} >>"$LOG" 2>&1; then
    tail -n 30 "$LOG" >&2
    echo "run-build.sh: configuring $BUILD failed; the whole output is in $LOG" >&2
    exit 1
  fi
fi

LINE="building ${TARGETS[*]} (output in $LOG)"
cmake --build "$BUILD" -j"$JOBS" --target "${TARGETS[@]}" >>"$LOG" 2>&1 &
BUILDER=$!
trap 'kill "$BUILDER" 2>/dev/null; wait "$BUILDER" 2>/dev/null; exit 130' INT TERM
if [ -t 1 ]; then
  # One line, rewritten in place with make's last percentage, and cleared once the build is done.
  while kill -0 "$BUILDER" 2>/dev/null; do
    percent="$(grep -o '^\[ *[0-9]*%\]' "$LOG" 2>/dev/null | tail -n 1 | tr -d '[] ' || true)"
    printf '\r%s %s ' "$LINE" "${percent:+$percent}"
    sleep 1
  done
  printf '\r\033[K'
else
  echo "run-build.sh: $LINE"
fi
status=0
wait "$BUILDER" || status=$?
trap - INT TERM
if [ "$status" -ne 0 ]; then
  tail -n 40 "$LOG" >&2
  echo "run-build.sh: building ${TARGETS[*]} failed; the whole output is in $LOG" >&2
  exit "$status"
fi
