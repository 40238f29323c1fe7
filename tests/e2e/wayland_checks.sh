# Sourced by the Wayland tests (after cli_checks.sh): a compositor of the test's own, run as an
# unprivileged user when the test runs as root (compositors refuse root), and the helpers to
# run clients on it. Exits 77 (skipped) when the compositor cannot run.

source "$(dirname "${BASH_SOURCE[0]}")/x11_checks.sh"  # until_ok, gone, finish

# as_user COMMAND...: runs a client as the compositor's user in the compositor's session.
as_user() {
  "${as[@]}" env -u DISPLAY XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
    WAYLAND_DISPLAY="$socket" ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK} "$@"
}
# (exec_as_user COMMAND...) &: the same in the background, with $! the client's own pid.
exec_as_user() {
  # Under the sanitizers what fontconfig keeps until the end counts as no leak.
  exec "${as[@]}" env -u DISPLAY XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
    WAYLAND_DISPLAY="$socket" ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK} \
    LSAN_OPTIONS="suppressions=$(realpath "$(dirname "${BASH_SOURCE[0]}")")/fontconfig-leaks.supp" "$@"
}

# prepare_session: $work (fresh, readable by the compositor's user) with $out and $err in it,
# removed at the end together with the compositor and the clients still running; the runtime
# directory (mode 0700, the user's) and the user to run as.
prepare_session() {
  work=$(mktemp -d)
  chmod 755 "$work"
  out=$work/out
  err=$work/err
  compositor=
  trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
  runtime=$work/runtime
  mkdir -m 700 "$runtime"
  as=()
  if [[ $(id -u) -eq 0 ]]; then
    # setpriv runs the command itself (no process in between): its pid is the one to end.
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chown nobody "$runtime" "$work"
    command -v setpriv >/dev/null || { echo "skipped: setpriv is not installed"; exit 77; }
    "${as[@]}" test -x "$program" ||
      { echo "skipped: nobody cannot run $program"; exit 77; }
  fi
}

# start_compositor NAME [VARIABLE=VALUE...] COMMAND...: runs the compositor in the session
# (its output in $work/NAME.log) until it listens on $socket; $compositor is its pid.
start_compositor() {
  local name=$1
  shift
  "${as[@]}" env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
    "$@" >"$work/$name.log" 2>&1 &
  compositor=$!
  if ! until_ok 10 test -S "$runtime/$socket"; then
    echo "skipped: $name did not start"; tail -5 "$work/$name.log"; exit 77
  fi
}
