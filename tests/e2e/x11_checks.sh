# Sourced by the tests that drive a program on a display, X or Wayland (after cli_checks.sh).

# until_ok SECONDS COMMAND...: runs the command every 0.1 s until it succeeds or time is up.
until_ok() {
  local tries=$(($1 * 10))
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
window_named() { xdotool search --name "^$1\$" | head -n1; }
has_window() { [[ -n $(window_named "$1") ]]; }
no_window() { [[ -z $(window_named "$1") ]]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
# start_dialog SECONDS [ARG...]: starts $program (its output in $out and $err), waits up to
# SECONDS for its window titled $title and gives that the keyboard; sets pid, and win (empty
# when no window came).
start_dialog() {
  local seconds=$1
  shift
  "$program" "$@" >"$out" 2>"$err" &
  pid=$!
  win=
  until_ok "$seconds" has_window "$title" && win=$(window_named "$title")
  [[ -n $win ]] && xdotool windowfocus --sync "$win" 2>/dev/null
}
# finish: waits for the program ($pid) to end; sets status (124 when it did not end in 10 s,
# and then it is ended).
finish() {
  if until_ok 10 gone "$pid"; then
    wait "$pid"
    status=$?
  else
    kill "$pid"
    wait "$pid" 2>/dev/null
    status=124
  fi
}
