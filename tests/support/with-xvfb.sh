#!/usr/bin/env bash
# Runs a command on a private X server: with-xvfb.sh [-s WxHxD] COMMAND...
# Starts Xvfb on a free display (the server picks it), exports DISPLAY for the command,
# and stops the server afterwards whatever the command did. Exits 77 (skipped) when Xvfb
# is not installed. The command's exit status is the script's.
set -euo pipefail

screen=1920x1080x24
if [[ ${1:-} == -s ]]; then
  screen=$2
  shift 2
fi
command -v Xvfb >/dev/null || { echo "with-xvfb: Xvfb is not installed" >&2; exit 77; }

workdir=$(mktemp -d)
cleanup() {
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$workdir"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$workdir/display" \
  2>"$workdir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [[ -s $workdir/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$workdir/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[[ -s $workdir/display ]] || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$workdir/display")"
# The programs would take the Wayland session of whoever runs the tests first.
unset WAYLAND_DISPLAY ZENTIK_DISPLAY

status=0
"$@" || status=$?
exit "$status"
