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
# The programs each run starts, and the clients its banner and the README name, gathered into one
# target each (emulator/CMakeLists.txt).
case "${3:-}" in
  emulator)
    TARGET=run-emulator-programs
    PROGRAMS="AnalyzerEmulator emucfg paramload webjson emcalc"
    ;;
  core)
    TARGET=run-core-programs
    PROGRAMS="AnalyzerCore IocSimulator CanBoardSimulator webjson"
    ;;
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

mkdir -p "$BUILD"
BUILD="$(cd "$BUILD" && pwd)"
SRC="$(cd "$HERE/.." && pwd)"
LOG="$BUILD/run-build.log"
STAMP="$BUILD/$TARGET.stamp"

# Nothing is built, and the package check (a few seconds) is skipped, when every program is there and
# none of the files they are built from changed. Ninja knows those files (sources, headers, CMake
# files) and answers a dry run in under a second, so a file it does not know (a note, a gas.txt) builds
# nothing. A folder made for make would take a minute on a busy machine to ask: there, no file of the
# tree may have changed since the last build of this script or since the oldest program was linked
# (tests, benchmarks, fuzz targets and texts aside).
ninja_up_to_date() {
  local plan
  plan="$(ninja -C "$BUILD" -n "$TARGET" 2>/dev/null)" || return 1
  case "$plan" in *"ninja: no work to do."*) return 0 ;; esac
  return 1
}
changed_since() {
  find "$SRC" \( -type d \( -name .git -o -name 'build*' -o -name run-root -o -name tests -o -name bench \
    -o -name fuzz -o -name __pycache__ -o -path "$BUILD" \) -prune \) -o \
    \( -type f ! -name '*.md' ! -name 'run*.sh' ! -name Makefile -newer "$1" -print -quit \)
}
up_to_date() {
  local program oldest="" reference
  for program in $PROGRAMS; do
    [ -x "$BUILD/bin/$program" ] || return 1
    if [ -z "$oldest" ] || [ "$BUILD/bin/$program" -ot "$oldest" ]; then oldest="$BUILD/bin/$program"; fi
  done
  if [ -e "$BUILD/build.ninja" ] && command -v ninja >/dev/null; then
    ninja_up_to_date
    return
  fi
  for reference in "$STAMP" "$oldest"; do
    if [ -e "$reference" ] && [ -z "$(changed_since "$reference")" ]; then return 0; fi
  done
  return 1
}
# A tree built since its last change had its packages: only a build installs what is missing.
if [ -e "$BUILD/CMakeCache.txt" ] && up_to_date; then exit 0; fi
bash "$HERE/install-deps.sh"
rm -f "$STAMP"
touch "$STAMP.new"  # the build's start: a file changed while it builds is built next time
# The build writes beside the last build's log; a build that finds nothing to do keeps that log.
NEW_LOG="$LOG.new"
: >"$NEW_LOG"
# Ends a failed step: its log becomes the log, whose end is shown.
fail() {
  rm -f "$STAMP.new"
  mv -f "$NEW_LOG" "$LOG"
  tail -n "$1" "$LOG" >&2
  echo "run-build.sh: $2; the whole output is in $LOG" >&2
  exit "$3"
}

# Configure once; later builds re-run it themselves when a CMakeLists.txt changed, but only for targets
# the build already knows.
known_target() {
  grep -qs "^$TARGET:" "$BUILD/Makefile" || grep -qs "^build $TARGET:" "$BUILD/build.ninja"
}
# A new folder is made for Ninja, as the Makefile does; one configured before keeps its generator.
GENERATOR=()
[ -e "$BUILD/CMakeCache.txt" ] || GENERATOR=(-G Ninja)
if [ ! -e "$BUILD/CMakeCache.txt" ] || ! known_target; then
  # shellcheck disable=SC2086  # CMAKE_FLAGS holds several words
  if ! cmake -S "$HERE/.." -B "$BUILD" "${GENERATOR[@]}" ${CMAKE_FLAGS:-} >>"$NEW_LOG" 2>&1; then
    fail 30 "configuring $BUILD failed" 1
  fi
fi

LINE="building $PROGRAMS (output in $LOG)"
# Ninja's status as "[done/total]" whatever the caller's NINJA_STATUS says; make prints "[ NN%]".
export NINJA_STATUS='[%f/%t] '
cmake --build "$BUILD" -j"$JOBS" --target "$TARGET" >>"$NEW_LOG" 2>&1 &
BUILDER=$!
trap 'kill "$BUILDER" 2>/dev/null; wait "$BUILDER" 2>/dev/null; rm -f "$STAMP.new"; mv -f "$NEW_LOG" "$LOG"; exit 130' INT TERM
if [ -t 1 ]; then
  # One line, rewritten in place with the build's last percentage, and cleared once the build is done.
  while kill -0 "$BUILDER" 2>/dev/null; do
    percent="$(bash "$HERE/run-build-progress.sh" "$NEW_LOG" 2>/dev/null || true)"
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
  fail 40 "building $PROGRAMS failed" "$status"
fi
mv -f "$STAMP.new" "$STAMP"
if [ -e "$LOG" ] && [ "$(grep -cv '^ninja: \(Entering directory\|no work to do\)' "$NEW_LOG")" = 0 ]; then
  rm -f "$NEW_LOG"
else
  mv -f "$NEW_LOG" "$LOG"
fi
