#!/usr/bin/env bash
# zkcfg where settings files get lost elsewhere: runs at the same time, a kill in the middle of
# a write, a full disk, file modes and owners, symbolic links, names the code page cannot hold,
# things that are no regular file. Real processes on real file systems.
# Usage: zkcfg_safety.sh PATH-TO-ZKCFG
set -uo pipefail

zkcfg=$1
program=$zkcfg
source "$(dirname "$0")/cli_checks.sh"
dir=$(mktemp -d)
chmod 755 "$dir"
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
out=$dir/out
err=$dir/err

same_file() { cmp -s "$1" "$2"; }
mode_of() { stat -c %a "$1"; }
owner_of() { stat -c %U "$1"; }
out_is() { [ "$(cat "$out")" = "$1" ]; }

# A settings file of many lines, CR LF as zkcfg writes it.
make_big() {  # make_big FILE LINES
  {
    printf '[Base]\r\n'
    for i in $(seq 1 "$2"); do printf 'line%d="value %d"\r\n' "$i" "$i"; done
    printf '[Keys]\r\n'
  } >"$1"
}

# --- Runs at the same time: none loses another's change.
make_big many.cfg 5000
cp many.cfg many-before.cfg
for round in 1 2 3; do
  cp many-before.cfg many.cfg
  pids=()
  for n in $(seq 1 20); do
    timeout 60 "$zkcfg" set many.cfg Keys "k$round-$n" "v$n" >/dev/null 2>"$dir/err-$n" &
    pids+=($!)
  done
  failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
  kept=$(grep -c "^k$round-" many.cfg)
  check "round $round: 20 parallel sets all exit 0" [ "$failed" -eq 0 ]
  check "round $round: all 20 keys are in the file" [ "$kept" -eq 20 ]
  check "round $round: every earlier line is still there" \
    [ "$(grep -c '^line' many.cfg)" -eq 5000 ]
  check "round $round: the backup is a complete earlier version" \
    [ "$(grep -c '^line' many.OLD)" -eq 5000 ]
done

# --- kill -9 in the middle of a large write: the name holds the whole old or the whole new file.
make_big large.cfg 400000
printf 'an older backup\r\n' >large-older.OLD
cp large.cfg large-old.cfg
cp large.cfg expect.cfg
"$zkcfg" set expect.cfg Keys added yes 2>/dev/null
cp expect.cfg large-new.cfg
for round in 1 2 3 4 5 6; do
  cp large-old.cfg large.cfg
  cp large-older.OLD large.OLD
  "$zkcfg" set large.cfg Keys added yes 2>/dev/null &
  pid=$!
  sleep "0.$((RANDOM % 80))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  check "kill -9, round $round: the file is complete (old or new)" \
    bash -c "cmp -s large.cfg large-old.cfg || cmp -s large.cfg large-new.cfg"
  check "kill -9, round $round: the backup is complete (older or old)" \
    bash -c "cmp -s large.OLD large-older.OLD || cmp -s large.OLD large-old.cfg"
done
run get large.cfg Keys added
check "after the kills, the next set still works" \
  bash -c '"$0" set large.cfg Keys added again 2>/dev/null' "$zkcfg"

# --- A full disk keeps the file and its previous backup.
if unshare -m true 2>/dev/null; then
  unshare -m bash -c '
    mkdir -p small && mount -t tmpfs -o size=256k tmpfs small || exit 77
    head -c 150000 /dev/zero | tr "\0" x | fold -w 100 | sed "1i [A]" | sed "s/^x/k=x/" >small/full.cfg
    printf "older backup\n" >small/full.OLD
    cp small/full.cfg full-before.cfg
    "$0" set small/full.cfg A new value >out 2>err
    echo $? >status
    cp small/full.cfg full-after.cfg; cp small/full.OLD full-after.OLD
    ls small >listing
  ' "$zkcfg"
  if [ $? -ne 77 ]; then
    check "full disk: exit 5" [ "$(cat status)" -eq 5 ]
    check "full disk: the message says the disk is full" grep -q 'voll' err
    check "full disk: the file is unchanged" same_file full-after.cfg full-before.cfg
    check "full disk: the previous backup is unchanged" grep -q 'older backup' full-after.OLD
    check "full disk: no temporary file is left" [ "$(cat listing)" = $'full.OLD\nfull.cfg\nfull.cfg.lock' ]
  else
    echo "skip: full disk (cannot mount a tmpfs here)"
  fi
else
  echo "skip: full disk (no mount namespace for an unprivileged user)"
fi

# --- Modes and owners are kept; a read-only file is not silently made writable.
for mode in 600 640 444; do
  printf '[A]\r\nPasswort="geheim"\r\n' >mode$mode.cfg
  chmod "$mode" mode$mode.cfg
  run set mode$mode.cfg A k v
  if [ "$(id -u)" -eq 0 ]; then
    check "mode $mode: set by root works and keeps the mode" \
      [ "$status" -eq 0 -a "$(mode_of mode$mode.cfg)" = "$mode" ]
  fi
  check "mode $mode: the backup has the mode too" [ "$(mode_of mode$mode.OLD)" = "$mode" ]
done
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  printf '[A]\r\nk=1\r\n' >theirs.cfg
  chown nobody theirs.cfg
  chmod 600 theirs.cfg
  run set theirs.cfg A k 2
  check "root's set on a user's file leaves it the user's" \
    [ "$status" -eq 0 -a "$(owner_of theirs.cfg)" = nobody -a "$(mode_of theirs.cfg)" = 600 ]
  mkdir shared && chmod 777 shared
  printf '[A]\r\nk=1\r\n' >shared/ro.cfg
  chmod 444 shared/ro.cfg
  cp shared/ro.cfg ro-before.cfg
  setpriv --reuid=nobody --regid=nogroup --clear-groups "$zkcfg" set shared/ro.cfg A k 2 >"$out" 2>"$err"
  status=$?
  check "a read-only file is refused for its owner: exit 5" [ "$status" -eq 5 ]
  check "and says so" grep -q 'Zugriff verweigert' "$err"
  check "and stays as it was, read-only" \
    bash -c 'cmp -s shared/ro.cfg ro-before.cfg && [ "$(stat -c %a shared/ro.cfg)" = 444 ]'
else
  echo "skip: owners and other users (not root)"
fi

# --- Symbolic links are followed the same way every time; a link to nothing is refused.
mkdir -p real other
printf '[A]\r\nk=1\r\n' >real/target.cfg
ln -s ../real/target.cfg other/link.cfg
run set other/link.cfg A k 2
check "a link: its target gets the new contents" grep -q 'k="2"' real/target.cfg
check "a link: it stays a link" [ -L other/link.cfg ]
check "a link: the backup sits beside the target" [ -f real/target.OLD -a ! -e other/link.OLD ]
: >real/empty.cfg
ln -s ../real/empty.cfg other/empty.cfg
run set other/empty.cfg A k 1
link_kept_and_written() { [ "$status" -eq 0 ] && [ -L other/empty.cfg ] && grep -q 'k="1"' real/empty.cfg; }
check "a link to an empty file: the target is written, the link stays" link_kept_and_written
ln -s ../real/planted.cfg other/dangling.cfg
run set other/dangling.cfg A k v
check "a link to nothing: exit 3, no file made at its target" \
  [ "$status" -eq 3 -a ! -e real/planted.cfg -a -L other/dangling.cfg ]
check "a link to nothing: the message says so" grep -q 'Verkn' "$err"

# --- Names: as the system resolves them; no substitutes, no renaming by case.
mkdir -p base/sub
ln -s base/sub linkdir
printf '[A]\r\nk=1\r\n' >base/x.cfg
run get linkdir/../x.cfg A k
read_base_x() { [ "$status" -eq 0 ] && out_is 1; }
check "linkdir/../x.cfg is the file the system names (base/x.cfg)" read_base_x
printf '[A]\r\nk=lower\r\n' >conf.cfg
run set CONF.CFG A k upper
check "another case is another file: conf.cfg is neither renamed nor changed" \
  bash -c '[ -f conf.cfg ] && grep -q "k=lower" conf.cfg && grep -q "k=\"upper\"" CONF.CFG'
LC_ALL=C.UTF-8 run set $'\xe6\x97\xa5\xe6\x9c\xac.cfg' A k v
check "a name code page 1252 cannot hold: refused, exit 2" [ "$status" -eq 2 ]
check "and no file with a substitute name" bash -c '! ls | grep -q "^??.cfg"'
LC_ALL=C.UTF-8 run set conf.cfg A k $'\xe6\x97\xa5'
check "a value code page 1252 cannot hold: refused, file unchanged" \
  bash -c '[ "$0" -eq 2 ] && grep -q "k=lower" conf.cfg' "$status"

# --- Things that are no regular file are refused at once.
mkfifo fifo.cfg
mkdir dir.cfg
printf '[A]\r\nk=1\r\n' >huge.cfg
truncate -s 65M huge.cfg
for case in "fifo.cfg:keine gew" "/dev/zero:keine gew" "dir.cfg:Verzeichnis" "huge.cfg:zu gro"; do
  name=${case%%:*}
  reason=${case#*:}
  for command in get set; do
    if [ $command = get ]; then run get "$name" A k; else run set "$name" A k v; fi
    check "$command $name: refused at once with exit 3" [ "$status" -eq 3 ]
    check "$command $name: the reason is given" grep -q "$reason" "$err"
  done
done
check "no lock file for what is no regular file" [ ! -e fifo.cfg.lock -a ! -e dir.cfg.lock ]

# --- Memory that runs out ends with a message and exit 6, the file untouched.
if ldd "$zkcfg" | grep -q libasan; then
  echo "skip: out of memory (AddressSanitizer reserves more address space than the limit)"
else
  head -c 60000000 /dev/zero | tr '\0' a | fold -w 1000 >memory.cfg
  cp memory.cfg memory-before.cfg
  (ulimit -v 150000; exec timeout 20 "$zkcfg" set memory.cfg A k v) >"$out" 2>"$err"
  status=$?
  said_out_of_memory() { [ "$status" -eq 6 ] && grep -q 'zu wenig Arbeitsspeicher' "$err"; }
  check "out of memory: exit 6 with a German message" said_out_of_memory
  check "out of memory: the file is untouched" same_file memory.cfg memory-before.cfg
  rm -f memory.cfg memory-before.cfg
fi

# --- Messages: German, the path as typed, the reason, no leading blanks.
printf '[A]\r\nk=1\r\n' >x.OLD
run set ./x.OLD A k 2
check "a file whose backup would be itself: exit 5" [ "$status" -eq 5 ]
check "the message starts at the margin and names ./x.OLD" grep -q '^Fehler: Die Datei ./x.OLD' "$err"

# --- A second writer waits for the first, and gives up after a while with a message.
printf '[A]\r\nk=1\r\n' >busy.cfg
flock busy.cfg.lock sleep 12 &
holder=$!
sleep 0.3
run set busy.cfg A k 2
check "a file locked too long: exit 5" [ "$status" -eq 5 ]
check "the message says another program is changing it" grep -q 'anderen Programm' "$err"
check "and the file is unchanged" grep -q 'k=1' busy.cfg
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null

# --- A line that begins with a CR reads as the line without it.
printf '[A]\r\n\rk=1\r\n' >cr.cfg
run get cr.cfg A k
check "a line beginning with CR" out_is 1

((failures == 0))
