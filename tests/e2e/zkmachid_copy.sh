#!/usr/bin/env bash
# zkmachid --copy where an administrator uses it: in a terminal (tmux with set-clipboard on
# takes the terminal's clipboard sequence into its paste buffer), with no terminal and no
# display (a message and exit 3), and on an X display (the X clipboard, after the program
# has ended). Exits 77 (skipped) when tmux is not installed.
# Usage: zkmachid_copy.sh PATH-TO-ZKMACHID
set -uo pipefail

zkmachid=$1
program=$zkmachid
here=$(dirname "$0")
source "$here/cli_checks.sh"
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
dir=$(mktemp -d)
socket=$dir/tmux.sock
out=$dir/out
err=$dir/err
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY ZENTIK_DISPLAY TMUX STY
export LC_ALL=C.UTF-8

# The ID and its line feed, as the copy must hold them.
timeout 20 "$zkmachid" >"$dir/expected" || { echo "FAIL: zkmachid gives no ID"; exit 1; }
id=$(cat "$dir/expected")

# Waits up to 20 seconds for a file to appear.
wait_for_file() {
  for _ in $(seq 1 200); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# In a tmux pane: the pane is the terminal, and tmux takes the sequence as a paste buffer.
printf 'set -g set-clipboard on\n' >"$dir/tmux.conf"
tmux -S "$socket" -f "$dir/tmux.conf" new-session -d -x 100 -y 20 \
  "timeout 20 '$zkmachid' --copy 2>'$err'; echo \$? >'$dir/status'; sleep 30"
wait_for_file "$dir/status"
check "in tmux: exit 0, no message" [ "$(cat "$dir/status")" = 0 -a ! -s "$err" ]
for _ in $(seq 1 50); do  # tmux reads the pane's output on its own schedule
  tmux -S "$socket" save-buffer "$out" 2>/dev/null && break
  sleep 0.1
done
check "in tmux: the paste buffer holds the ID and its line feed" cmp -s "$out" "$dir/expected"
tmux -S "$socket" capture-pane -p >"$dir/pane"
check "in tmux: the ID is shown in the pane" grep -qxF "$id" "$dir/pane"

# Neither terminal nor display: the ID still comes, the copy fails with its own exit code.
run --copy </dev/null
check "no terminal, no display: exit 3" [ "$status" -eq 3 ]
check "no terminal, no display: the ID on standard output" cmp -s "$out" "$dir/expected"
check "no terminal, no display: the message names the ID" \
  grep -qF "Fehler: beim Kopieren der Maschinenkennung $id in die Zwischenablage." "$err"
check "no terminal, no display: the message gives the reason" grep -qF "DISPLAY" "$err"

# On an X display the X clipboard holds the ID after zkmachid has ended.
on_display() {
  timeout 20 "$zkmachid" --copy >"$out" 2>"$err" || return 1
  timeout 10 xclip -o -selection clipboard >"$dir/clipboard"
}
if command -v xclip >/dev/null; then
  bash "$here/../support/with-xvfb.sh" bash -c "$(declare -f on_display); \
    zkmachid='$zkmachid' out='$out' err='$err' dir='$dir' on_display"
  xstatus=$?
  if [ "$xstatus" -eq 77 ]; then
    echo "skip: Xvfb is not installed"
  else
    copied_on_display() { [ "$xstatus" -eq 0 ] && cmp -s "$out" "$dir/expected"; }
    check "on a display: exit 0 and the ID on standard output" copied_on_display
    no_escape_in() { ! grep -qaF $'\e' "$1"; }
    check "on a display: no escape sequence in a redirected output" no_escape_in "$out"
    check "on a display: the clipboard holds the ID and its line feed" \
      cmp -s "$dir/clipboard" "$dir/expected"
  fi
else
  echo "skip: xclip is not installed"
fi

((failures == 0))
