#!/usr/bin/env bash
# ZKGetMachId beside a clipboard manager that never answers (as a busy or broken one): the
# program can be started again the moment its dialog is gone, the text it copied is kept
# by a background process that ps names for what it is, and it stays pasteable when the
# manager is gone. Starts its own Xvfb; xdotool drives the dialog, xclip reads the clipboard.
# Usage: zkgetmachid_clipman.sh PATH-TO-ZKGETMACHID PATH-TO-ZKMACHID PATH-TO-X11CLIP-TOOL
# Exits 77 (skipped) when Xvfb, xdotool or xclip is missing.
set -uo pipefail

program=$1
zkmachid=$2
tool=$3
here=$(dirname "$0")
for command in Xvfb xdotool xclip; do
  command -v "$command" >/dev/null || { echo "skipped: $command is not installed"; exit 77; }
done

if [[ -z ${ZK_X11_INSIDE:-} ]]; then
  ZK_X11_INSIDE=1 exec bash "$here/../support/with-xvfb.sh" bash "$0" "$@"
fi

source "$here/cli_checks.sh"
source "$here/x11_checks.sh"
work=$(mktemp -d)
out=$work/out
err=$work/err
keepers() { pgrep -f -- "^zk-clipboard $DISPLAY\$" || true; }
cleanup() {
  local pid
  for pid in $(jobs -p) $(keepers); do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
title='Maschinenkennung auslesen'
export XDG_RUNTIME_DIR=$work/runtime  # its own single-instance namespace
mkdir -m 700 "$XDG_RUNTIME_DIR"

clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null | od -An -tx1)" == "$1" ]]; }
focus() { xdotool windowfocus --sync "$(window_named "$1")" 2>/dev/null; }

# start NAME: the program in the background until its dialog is up; its pid in $NAME.
start() {
  "$program" >"$work/$1.out" 2>"$work/$1.err" &
  printf -v "$1" '%s' $!
  until_ok 10 has_window "$title" && focus "$title"
}

expected=$(printf '%s\n' "$("$zkmachid")" | od -An -tx1)

"$tool" manager silent >"$work/manager.out" 2>&1 &
manager=$!
check "the stand-in clipboard manager runs" until_ok 5 grep -q ready "$work/manager.out"

start first
check "the first dialog appears" has_window "$title"
xdotool key Return
check "the copy is reported" until_ok 10 has_window Zentik
xdotool key Return
until_ok 10 no_window Zentik
xdotool key Escape
check "the dialog closes" until_ok 10 no_window "$title"
# The program ends at once, well before a manager that never answers would have been given
# up on (3 s): the keeper, not the program, waits for it. (Waiting for the end rather than
# starting the second program the moment the window is gone keeps the check free of the
# race with the last milliseconds of the first program's exit on a loaded machine.)
check "the first program ends at once" until_ok 1 gone "$first"

start second
check "started again right away, the dialog appears" has_window "$title"
check "... and no box says the program runs already" no_window Zentik
xdotool key Escape
until_ok 10 gone "$second"

keeper=$("$tool" ownerpid)
check "a background process keeps the text" [ "${keeper:-0}" -gt 0 ]
check "ps shows it as zk-clipboard" [ "$(ps -o comm= -p "${keeper:-0}")" = zk-clipboard ]
check "... its command line too" \
  [ "$(ps -o args= -p "${keeper:-0}")" = "zk-clipboard $DISPLAY" ]
check "the text is pasteable" clipboard_is "$expected"
kill "$manager"
wait "$manager" 2>/dev/null
check "... and stays pasteable when the manager is gone" until_ok 5 clipboard_is "$expected"
check "the same process serves it" [ "$("$tool" ownerpid)" = "$keeper" ]

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
