#!/usr/bin/env bash
# ZKGetMachId read and driven by an assistive tool over AT-SPI: a private session bus, its
# own Xvfb and accessibility bus, and a pyatspi client (atspi_client.py) that finds the
# program, walks its tree, presses the copy button and the hint box's OK through their
# actions and hears the hint box as an alert. The program then ends with Escape as before.
# Usage: zkgetmachid_atspi.sh PATH-TO-ZKGETMACHID PATH-TO-ZKMACHID
# Exits 77 (skipped) when a piece of the stack is missing.
set -uo pipefail

program=$1
zkmachid=$2
here=$(dirname "$0")
python=/usr/bin/python3
source "$here/atspi_session.sh"
atspi_require "$program"
"$python" -c 'import pyatspi' 2>/dev/null ||
  { echo "skipped: pyatspi for $python (python3-pyatspi) is not installed"; exit 77; }
atspi_enter "$0" "$@"

atspi_work
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

check "the accessibility bus is up" atspi_bus_up "$work" || exit 1

# ZK_ATSPI_DPI: the screen's Xft.dpi (144: the dialog at 1.5 times its size), so that the
# extents are checked in the screen's own pixels.
if [[ -n ${ZK_ATSPI_DPI:-} ]]; then
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$ZK_ATSPI_DPI"
fi

id=$("$zkmachid")
expected=$(printf '%s\n' "$id" | od -An -tx1 | tr -d ' \n')

start_dialog 10
pids+=("$pid")
check "the dialog appears" [ -n "$win" ] || exit 1
eval "$(xwininfo -id "$win" | awk -F: '
  /Absolute upper-left X/ { printf "wx=%d\n", $2 }
  /Absolute upper-left Y/ { printf "wy=%d\n", $2 }
  /Width/ { printf "ww=%d\n", $2 }
  /Height/ { printf "wh=%d\n", $2 }')"

timeout 90 "$python" "$here/atspi_client.py" "$(basename "$program")" "$title" \
  "$wx" "$wy" "$ww" "$wh" "$expected"
client=$?
check "the assistive tool's checks pass" [ "$client" -eq 0 ]

check "the hint box is gone" until_ok 10 no_window Zentik
xdotool key Escape
if until_ok 10 gone "$pid"; then
  wait "$pid"
  status=$?
else
  kill "$pid"
  status=124
fi
check "Escape still ends the program with 0" [ "$status" -eq 0 ]
check "nothing on stdout or stderr" [ ! -s "$out" -a ! -s "$err" ]
[[ -s $err ]] && head -n 20 "$err"

# quiet_run PROGRAM [VAR=VALUE...]: the dialog comes up, Escape ends the program with 0, and
# it says nothing on the way.
quiet_run() {
  env "${@:2}" "$1" >"$out" 2>"$err" &
  local run=$!
  pids+=("$run")
  until_ok 10 has_window "$title" || return 1
  xdotool windowfocus --sync "$(window_named "$title")" 2>/dev/null
  xdotool key Escape
  until_ok 10 gone "$run" || return 1
  wait "$run" && [ ! -s "$out" -a ! -s "$err" ]
}
mkdir "$work/bare"
cp "$program" "$work/bare/"
# The display modules go along (they are found beside the program); the accessibility module
# stays behind.
find "$(dirname "$program")/.." -name 'zentik-display-*.so' -exec cp {} "$work/bare/" \;
check "without its module the program runs as before, silently" quiet_run "$work/bare/$(basename "$program")"
check "with an accessibility bus that cannot be reached too" \
  quiet_run "$program" AT_SPI_BUS_ADDRESS=unix:path="$work/no-bus"
check "and with NO_AT_BRIDGE=1" quiet_run "$program" NO_AT_BRIDGE=1
exit $((failures > 0))
