#!/usr/bin/env bash
# ZKGetMachId on a real X display, driven as a person would: xdotool presses keys and clicks
# (real XTEST input), xclip reads the clipboard as another program. Starts its own Xvfb.
# Usage: zkgetmachid_x11.sh PATH-TO-ZKGETMACHID PATH-TO-ZKMACHID
# Exits 77 (skipped) when Xvfb, xdotool or xclip is missing.
set -uo pipefail

program=$1
zkmachid=$2
here=$(dirname "$0")
for tool in Xvfb xdotool xclip xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

if [[ -z ${ZK_X11_INSIDE:-} ]]; then
  ZK_X11_INSIDE=1 exec bash "$here/../support/with-xvfb.sh" bash "$0" "$@"
fi

source "$here/cli_checks.sh"
source "$here/x11_checks.sh"
work=$(mktemp -d)
out=$work/out
err=$work/err
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
title='Maschinenkennung auslesen'
# A runtime directory of its own: copies of the program that other tests run meanwhile
# must not count as "already running" here.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

clipboard_is() { [[ "$(xclip -o -selection clipboard -t "$1" 2>/dev/null | od -An -tx1)" == "$2" ]]; }

click_at() { xdotool mousemove "$1" "$2" click "${3:-1}"; }

id=$("$zkmachid")
expected=$(printf '%s\n' "$id" | od -An -tx1)

# No display: the framework's message and a hint on standard error, status 1.
env -u DISPLAY timeout 20 "$program" >"$out" 2>"$err"
status=$?
check "no display: status 1" [ "$status" -eq 1 ]
check "no display: the dialog error on stderr" grep -qF 'can`t create dialog' "$err"
check "no display: the hint names zkmachid" grep -qF zkmachid "$err"
check "no display: nothing on stdout" [ ! -s "$out" ]

start_dialog 10
check "the dialog appears" [ -n "$win" ]
geometry=$(xwininfo -id "${win:-0}")
check "at (720, 444) on 1920 x 1080" \
  grep -q 'Absolute upper-left X:  720' <<<"$geometry"
check "... y 444" grep -q 'Absolute upper-left Y:  444' <<<"$geometry"
check "the title in UTF-8" grep -qF "_NET_WM_NAME(UTF8_STRING) = \"$title\"" \
  <(xprop -id "${win:-0}" _NET_WM_NAME)
check "WM_CLASS" grep -qF 'WM_CLASS(STRING) = "zkgetmachid", "ZKGetMachId"' \
  <(xprop -id "${win:-0}" WM_CLASS)
check "the icon is set" grep -q '_NET_WM_ICON(CARDINAL) =' <(xprop -id "${win:-0}" _NET_WM_ICON)

xdotool key Return
check "Enter: the hint box appears" until_ok 10 has_window Zentik
check "... the clipboard holds the ID and a line feed (UTF8_STRING)" \
  clipboard_is UTF8_STRING "$expected"
check "... and as STRING" clipboard_is STRING "$expected"
xdotool key Return
check "Enter closes the box" until_ok 10 no_window Zentik
xdotool key space
check "Space copies too" until_ok 10 has_window Zentik
xdotool key Escape
check "Escape closes the box" until_ok 10 no_window Zentik
# The box lies over the dialog, which it disables: the mouse must reach the box's OK
# (one button, centred, 12 pixels above the bottom, 23 high).
xdotool key space
until_ok 10 has_window Zentik
box=$(window_named Zentik)
if [[ -n $box ]]; then
  eval "$(xdotool getwindowgeometry --shell "$box")"
  click_at $((X + WIDTH / 2)) $((Y + HEIGHT - 24))
fi
check "a mouse click on the box's OK closes it" until_ok 10 no_window Zentik
check "... the dialog is back" has_window "$title"
xdotool key space
check "... and takes keys again: Space copies" until_ok 10 has_window Zentik
xdotool key Escape
until_ok 10 no_window Zentik
xdotool key Escape
finish
check "Escape ends the program with 0" [ "$status" -eq 0 ]
check "nothing on stdout or stderr" [ ! -s "$out" -a ! -s "$err" ]
check "the clipboard outlives the program" until_ok 5 clipboard_is UTF8_STRING "$expected"

# The mouse: the button (client row 5 of the cell grid) and the status bar's first part.
start_dialog 10
if [[ -n $win ]]; then
  eval "$(xdotool getwindowgeometry --shell "$win")"
  button_x=$((X + 40))
  button_y=$((Y + HEIGHT - 40))
  click_at "$button_x" "$button_y"
  check "a click on the button shows the hint box" until_ok 10 has_window Zentik
  xdotool key Return
  until_ok 10 no_window Zentik
  click_at $((X + 8)) $((Y + HEIGHT - 8)) 3
  check "a right click on the status bar shows its information box" until_ok 10 has_window Zentik
  xdotool key Return
  until_ok 10 no_window Zentik
  # The last part ends 12 pixels left of the window's right edge (it holds the bitmap).
  xdotool mousemove $((X + WIDTH - 40)) $((Y + HEIGHT - 8)) click --repeat 2 --delay 80 1
  check "a double click on the bitmap part shows the file information" \
    until_ok 10 has_window Zentik
  xdotool key Return
  until_ok 10 no_window Zentik
  click_at $((X + 12)) $((Y + 8))
  finish
  check "a click on the menu item OK ends the program with 0" [ "$status" -eq 0 ]
fi

start_dialog 10
xdotool key alt+o
finish
check "Alt+O ends the program with 0" [ "$status" -eq 0 ]

start_dialog 10
xdotool key F10 Return
finish
check "F10, Enter ends the program with 0" [ "$status" -eq 0 ]

# A signal while the hint box is up closes the box, then the dialog, and the text stays.
printf 'anderes' | xclip -selection clipboard
start_dialog 10
xdotool key Return
until_ok 10 has_window Zentik
kill -TERM "$pid"
finish
check "SIGTERM closes the box and the dialog in order: status 0" [ "$status" -eq 0 ]
check "... and the copied text stays pasteable" until_ok 5 clipboard_is UTF8_STRING "$expected"

# A second copy while the first runs: an error box, then 0; the first stays.
start_dialog 10
first=$pid
"$program" >"$work/second.out" 2>"$work/second.err" &
second=$!
check "a second copy shows its error box" until_ok 10 has_window Zentik
xdotool windowfocus --sync "$(window_named Zentik)" 2>/dev/null
xdotool key Return
pid=$second
finish
check "... and ends with 0" [ "$status" -eq 0 ]
check "the first copy still runs" kill -0 "$first"
pid=$first
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key Escape
finish
check "the first copy ends with 0" [ "$status" -eq 0 ]

# The X server goes away under the program: it ends at once with a non-zero status.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
until_ok 10 test -s "$work/display"
DISPLAY=":$(head -n1 "$work/display")" "$program" >"$out" 2>"$err" &
pid=$!
sleep 1
kill "$server"
finish
check "a lost display ends the program with a non-zero status" \
  [ "$status" -ne 0 -a "$status" -ne 124 ]
check "... and says why" grep -q Bildschirm "$err"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
