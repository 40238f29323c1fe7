#!/usr/bin/env bash
# The X clipboard as other programs see it: xclip reads every target, the text outlives the
# program (clipboard manager or background process), and the background process holds
# nothing of the program and ends when another client takes the clipboard.
# Usage (on an X server, e.g. through tests/support/with-xvfb.sh): x11clip.sh X11CLIP_TOOL
set -uo pipefail

tool=$1
here=$(dirname "$0")
for program in xclip Xvfb; do
  command -v "$program" >/dev/null || { echo "skipped: $program is not installed"; exit 77; }
done
[[ -n ${DISPLAY:-} ]] || { echo "skipped: no DISPLAY"; exit 77; }
out=$(mktemp)
err=$(mktemp)
source "$here/../e2e/cli_checks.sh"

work=$(mktemp -d)
started=()  # every process this test started; all are gone when it ends
# remember PID: adds a process found by asking the server; an empty or 0 answer (nobody owns
# the clipboard) is left out, since "kill 0" would end this test's own process group.
remember() { [[ $1 =~ ^[1-9][0-9]*$ ]] && started+=("$1"); return 0; }
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in $(keepers); do kill "$pid" 2>/dev/null; done
  rm -rf "$work" "$out" "$err"
}
trap cleanup EXIT
# The background processes that keep a clipboard of this run's X server.
keepers() { pgrep -f -- "^zk-clipboard $DISPLAY\$" || true; }
no_keepers() { [ -z "$(keepers)" ]; }

# wait_until SECONDS COMMAND...: true as soon as COMMAND succeeds, false after SECONDS.
wait_until() {
  local tries=$(($1 * 20))
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! alive "$1"; }
serving() { [ "$1" -gt 0 ] && alive "$1"; }  # serving PID: a live process owns the clipboard
owner_pid() { timeout 5 "$tool" ownerpid; }
paste() { timeout 5 xclip -o -selection clipboard -t "$1"; }
refused() { ! paste "$1" >/dev/null 2>&1; }
same_bytes() { cmp -s "$1" "$2"; }
# start_tool NAME ARG...: the tool in the background, its output in $work/NAME.out.
start_tool() {
  local name=$1
  shift
  "$tool" "$@" >"$work/$name.out" 2>&1 &
  started+=($!)
}
said() { grep -qs "$2" "$work/$1.out"; }

text=$work/text
printf 'Gr\xfc\xdfe \x80 \xe4\n' >"$text"       # code page 1252
printf 'Gr\xc3\xbc\xc3\x9fe \xe2\x82\xac \xc3\xa4\n' >"$work/utf8"
printf 'Gr\xfc\xdfe ? \xe4\n' >"$work/latin1"  # the euro sign has no Latin-1 byte

# --- the running owner, as every reader sees it --------------------------------------------
start_tool owner own "$text" 30
check "the owner takes the clipboard" wait_until 5 said owner ready
for target in UTF8_STRING text/plain\;charset=utf-8 TEXT; do
  paste "$target" >"$work/got"
  check "$target gives the text as UTF-8" same_bytes "$work/got" "$work/utf8"
done
paste STRING >"$work/got"
check "STRING gives the text as Latin-1" same_bytes "$work/got" "$work/latin1"
paste TARGETS | sort >"$work/got"
printf '%s\n' MULTIPLE STRING TARGETS TEXT TIMESTAMP UTF8_STRING 'text/plain;charset=utf-8' |
  sort >"$work/want"
check "TARGETS lists every target" same_bytes "$work/got" "$work/want"
check "TIMESTAMP is served" [ "$(paste TIMESTAMP | wc -c)" -gt 0 ]
check "an unknown target is refused" refused image/png

yes 'Zeile um Zeile' | head -c 200000 >"$work/large"  # several chunks
start_tool large own "$work/large" 30
wait_until 5 said large ready
paste UTF8_STRING >"$work/got"
check "a large text arrives whole (incremental transfer)" same_bytes "$work/got" "$work/large"

# --- after the program: the background process ----------------------------------------------
hold=$work/hold
timeout 20 "$tool" exit "$text" "$hold" >"$work/exit.out"
check "the program persists and ends" [ $? -eq 0 ]
paste UTF8_STRING >"$work/got"
check "the text is still pasteable after the program ended" same_bytes "$work/got" "$work/utf8"
server=$(owner_pid)
check "a background process serves it" serving "$server"
remember "$server"
check "ps names it zk-clipboard" [ "$(ps -o comm= -p "$server")" = zk-clipboard ]
check "... with the display it serves as its command line" \
  [ "$(ps -o args= -p "$server")" = "zk-clipboard $DISPLAY" ]
# What the background process holds: 0, 1 and 2 on /dev/null and one socket, nothing else.
descriptors() {
  local fd
  for fd in $(ls "/proc/$1/fd" | sort -n); do
    case $fd in
      0 | 1 | 2) echo "$fd $(readlink "/proc/$1/fd/$fd")" ;;
      *) echo "other $(readlink "/proc/$1/fd/$fd" | sed 's/:.*//')" ;;
    esac
  done
}
descriptors "$server" >"$work/got"
printf '%s\n' '0 /dev/null' '1 /dev/null' '2 /dev/null' 'other socket' >"$work/want"
check "it holds only /dev/null on 0-2 and its X connection: $(tr '\n' ',' <"$work/got")" \
  same_bytes "$work/got" "$work/want"
check "it has its own session" [ "$(ps -o sid= -p "$server")" -ne "$(ps -o sid= -p $$)" ]
check "the program's lock is free again" "$tool" lockable "$hold"
check "the program's exit handler ran once" [ "$(wc -l <"$hold.exits")" -eq 1 ]

timeout 10 xclip -quiet -selection clipboard -i <<<"x" >/dev/null 2>&1 &
xclip_pid=$!
started+=("$xclip_pid")
check "another program taking the clipboard ends the background process" \
  wait_until 5 gone "$server"
check "no exit handler ran in the background process" [ "$(wc -l <"$hold.exits")" -eq 1 ]
kill "$xclip_pid" 2>/dev/null

# The standalone copy of the command line keeps the text the same way.
timeout 20 "$tool" copy "$text" >"$out"
check "the command-line copy succeeds" [ $? -eq 0 ]
paste STRING >"$work/got"
check "its text outlives it" same_bytes "$work/got" "$work/latin1"
copier=$(owner_pid)
remember "$copier"
DISPLAY= timeout 20 "$tool" copy "$text" >"$out"
check "without a display the copy fails" [ $? -eq 1 ]
check "and says why" grep -q DISPLAY "$out"

# A fatal exit hands the text on as a normal end does.
printf 'nach dem Abbruch\n' >"$work/fatal"
timeout 20 "$tool" fatal "$work/fatal" >/dev/null 2>"$work/fatal.err"
check "the fatal exit ends with its status" [ $? -eq 3 ]
check "... and says so" grep -q 'Abbruch nach dem Kopieren' "$work/fatal.err"
paste UTF8_STRING >"$work/got"
check "... and its text outlives it" same_bytes "$work/got" "$work/fatal"

# --- a clipboard manager takes the text -------------------------------------------------------
start_tool manager manager save
manager_pid=${started[-1]}
wait_until 5 said manager ready
timeout 20 "$tool" exit "$text" "$work/hold2" >/dev/null
# The program leaves at once; the background process hands the text to the manager.
check "the manager saved the text" wait_until 5 said manager saved
manager_owns() { [ "$(owner_pid)" -eq "$manager_pid" ]; }
check "the manager owns the clipboard" wait_until 5 manager_owns
paste UTF8_STRING >"$work/got"
check "the manager's copy is the text" same_bytes "$work/got" "$work/utf8"
check "no background process is left" wait_until 5 no_keepers
kill "$manager_pid" 2>/dev/null

# A manager that never answers (or refuses) costs a bounded wait; the background process
# keeps the text then.
for mode in silent refuse; do
  start_tool "manager-$mode" manager "$mode"
  manager_pid=${started[-1]}
  wait_until 5 said "manager-$mode" ready
  timeout 10 "$tool" exit "$text" "$work/hold-$mode" >/dev/null
  check "$mode manager: the program still ends in time" [ $? -eq 0 ]
  server=$(owner_pid)
  remember "$server"
  check "$mode manager: a background process serves" serving "$server"
  paste UTF8_STRING >"$work/got"
  check "$mode manager: the text is kept" same_bytes "$work/got" "$work/utf8"
  kill "$manager_pid" "$server" 2>/dev/null
done

# --- the X server goes away -------------------------------------------------------------------
"$here/../support/with-xvfb.sh" bash -c \
  "'$tool' exit '$text' '$work/hold3' >/dev/null && '$tool' ownerpid >'$work/lost.pid'"
lost=$(cat "$work/lost.pid" 2>/dev/null || echo 0)
remember "$lost"
check "a background process served on the second server" [ "$lost" -gt 0 ]
check "it ends with its X server" wait_until 5 gone "$lost"

((failures == 0))
