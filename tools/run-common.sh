# Shared by the run scripts (sourced): the port offset and the foreground start.
# The sourcing script sets FIXED_PORTS and RUN_NAME first.

# A port is taken when something listens on it, over TCP or UDP.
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

# Exports ANALYZER_PORT_OFFSET: the one given, else the first range where every fixed port is free.
choose_port_offset() {
  if [ -z "${ANALYZER_PORT_OFFSET:-}" ]; then
    local candidates=(0 20000 30000 40000 50000) offset
    # Ports below 1024 need root.
    [ "$(id -u)" -ne 0 ] && candidates=(20000 30000 40000 50000)
    for offset in "${candidates[@]}"; do
      if all_free "$offset"; then
        ANALYZER_PORT_OFFSET=$offset
        break
      fi
    done
    if [ -z "${ANALYZER_PORT_OFFSET:-}" ]; then
      echo "$RUN_NAME: no free range for the fixed ports; set ANALYZER_PORT_OFFSET" >&2
      exit 1
    fi
  fi
  export ANALYZER_PORT_OFFSET
}

# Runs the command as the terminal's foreground job of its own, so Ctrl-C reaches the program
# only, not make or the script, and the run ends as the program ends it.
in_foreground() {
  if [ -t 0 ] && command -v perl >/dev/null; then
    RUN_NAME="$RUN_NAME" perl -MPOSIX -e '
      my $tty = fileno(STDIN);
      my $owner = tcgetpgrp($tty);
      $SIG{TTOU} = "IGNORE";
      my $pid = fork() // die "$ENV{RUN_NAME}: fork: $!\n";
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
    # No terminal: the program gets the script's SIGINT and SIGTERM (a background job starts with
    # SIGINT ignored, so its default is put back first).
    env --default-signal=INT "$@" &
    local pid=$!
    # The program may be gone already (Ctrl-C to the whole job reaches it too): under set -e a failed
    # kill in a trap would end the script at once with status 1, before it reports or stops anything.
    trap 'kill -INT "$pid" 2>/dev/null || true' INT
    trap 'kill -TERM "$pid" 2>/dev/null || true' TERM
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

# True when the settings file switches the resource-location server (UDP 39) on: its last
# RLPSERVER entry reads 1, as the program reads it.
rlp_switched_on() {
  [ -r "$1" ] && tr -d '\r' <"$1" | grep '^RLPSERVER:' | tail -n 1 | grep -qx 'RLPSERVER:1'
}
