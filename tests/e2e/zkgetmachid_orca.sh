#!/usr/bin/env bash
# ZKGetMachId as a person who cannot see the screen meets it, with the Orca screen reader:
# Orca runs on a private session and accessibility bus under Xvfb, the program starts, and
# what Orca would speak is read from its debug log (its "SPEECH OUTPUT" lines; no speech
# server is started). Orca speaks the dialog's title and texts and the focused button; Space
# on the button copies the ID and Orca speaks the hint; Enter closes the hint, and Orca is
# back in the dialog; Escape ends the program with 0.
# Usage: zkgetmachid_orca.sh PATH-TO-ZKGETMACHID PATH-TO-ZKMACHID
# Exits 77 (skipped) when Orca or a piece of the stack is missing.
set -uo pipefail

program=$1
zkmachid=$2
here=$(dirname "$0")
source "$here/atspi_session.sh"
atspi_require "$program"
command -v orca >/dev/null || { echo "skipped: orca is not installed"; exit 77; }
atspi_enter "$0" "$@"

atspi_work
log=$work/orca.log
# What Orca says, in UTF-8 as it gets the texts over AT-SPI.
first='Kopiert Ihre Maschinenkennung in die Zwischenablage.'
second=$'F\xc3\xbcgen Sie diese bitte in das Anforderungsformular (Testversion) ein.'
orca_pid=
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  # Orca takes a moment to end, and the next one would not start beside it.
  if [[ -n $orca_pid ]] && ! until_ok 10 gone "$orca_pid"; then kill -9 "$orca_pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT

check "the accessibility bus is up" atspi_bus_up "$work" || exit 1

# spoken TEXT: Orca spoke exactly this, as one utterance.
spoken() { grep -qsF "SPEECH OUTPUT: '$1'" "$log"; }
times_spoken() { grep -csF "SPEECH OUTPUT: '$1'" "$log"; }
clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null | od -An -tx1)" == "$1" ]]; }

# Orca with settings of its own in the work folder, in English, and without a speech server
# (SPEECHD_CMD refuses to start one: nothing is heard, the log still says what was spoken).
# Orca leaves its debug file block-buffered; its customizations make it write line by line,
# so that the test reads what was spoken so far.
mkdir "$work/orca" "$work/home"
printf '%s\n' 'from orca import debug' 'if debug.debugFile:' \
  '    debug.debugFile.reconfigure(line_buffering=True)' >"$work/orca/orca-customizations.py"
launch_orca() {
  env LC_ALL=C.UTF-8 HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
    XDG_DATA_HOME="$work/home/data" XDG_CACHE_HOME="$work/home/cache" \
    SPEECHD_CMD=/bin/false SPEECHD_ADDRESS="unix_socket:$work/no-speech-dispatcher" \
    orca --user-prefs "$work/orca" --disable braille --disable main-window \
    --disable splash-window --debug-file "$log" >"$work/orca.out" 2>&1 &
  orca_pid=$!
  pids+=("$orca_pid")
}
orca_ready_or_gone() { spoken 'Screen reader on.' || gone "$orca_pid"; }
# Orca runs once per user and refuses to start beside another one (of a test running at the
# same time, or one still ending): it is started again while that one is there, for a minute.
refused=0
for ((end = SECONDS + 60; SECONDS < end; )); do
  launch_orca
  until_ok 60 orca_ready_or_gone
  spoken 'Screen reader on.' && break
  grep -q 'Another screen reader process' "$work/orca.out" || break
  refused=1
  sleep 1
done
if ! spoken 'Screen reader on.'; then
  ((refused)) && { echo "skipped: another Orca of this user keeps running"; exit 77; }
  check "Orca starts" false
  head -n 20 "$work/orca.out"
  exit 1
fi

id=$("$zkmachid")
expected=$(printf '%s\n' "$id" | od -An -tx1)

start_dialog 30
pids+=("$pid")
check "the dialog appears" [ -n "$win" ] || exit 1

check "Orca speaks the dialog's title and its texts" \
  until_ok 30 spoken "$title dialog $first $second"
check "... and the focused button by its name and role" until_ok 30 spoken "$title push button."

xdotool key space
check "Space on the button copies the ID and a line feed" until_ok 30 clipboard_is "$expected"
check "Orca speaks the hint" until_ok 30 spoken \
  "Hinweis: Die Maschinenkennung $id wurde erfolgreich in die Zwischenablage kopiert."

# The box has the keyboard now: Enter is its OK.
xdotool key Return
check "Enter closes the hint box" until_ok 30 no_window Zentik
back_in_dialog() {
  [[ $(times_spoken "$title dialog $first $second") -eq 2 &&
     $(times_spoken "$title push button.") -eq 2 ]]
}
check "Orca is back in the dialog: it reads it again, then the button" until_ok 30 back_in_dialog

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key Escape
until_ok 30 gone "$pid"  # the sanitizers' build ends slower than finish waits
finish
check "Escape ends the program with 0" [ "$status" -eq 0 ]
check "nothing on stdout or stderr" [ ! -s "$out" -a ! -s "$err" ]
[[ -s $err ]] && head -n 20 "$err"
check "Orca is still running" kill -0 "$orca_pid"
exit $((failures > 0))
