#!/usr/bin/env bash
# zkcfg as an administrator calls it: a real settings file with CR LF line ends round trips
# with its backup, exit codes, refused values, failed writes, the terminal's character set.
# Usage: zkcfg_cli.sh PATH-TO-ZKCFG
set -uo pipefail

zkcfg=$1
program=$zkcfg
source "$(dirname "$0")/cli_checks.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
out=$dir/out
err=$dir/err

same_file() { cmp -s "$1" "$2"; }
only_crlf() {  # every line feed of the file comes after a CR, the last one at the very end
  [ "$(tr -cd '\n' <"$1" | wc -c)" -eq "$(grep -c $'\r$' "$1")" ] &&
    [ "$(tail -c1 "$1" | od -An -tx1 | tr -d ' ')" = 0a ]
}
no_escape_in() { ! grep -qaF $'\e' "$1"; }
out_is() { [ "$(cat "$out")" = "$1" ]; }

printf '# Zentik\r\n[KUNDE]\r\nName = Muster GmbH # Kunde\r\nRoot = "c:\\zentik"\r\n[Pfade]\r\nDaten = d:\\daten\r\n' >zentik.cfg
cp zentik.cfg original.cfg

run get zentik.cfg kunde ROOT
check "get: exit 0" [ "$status" -eq 0 ]
check "get prints the value without its quotes" out_is 'c:\zentik'
run get zentik.cfg KUNDE Name
check "get: the comment is not part of the value" out_is 'Muster GmbH'

run set zentik.cfg Kunde Ort 'Musterstadt'
check "set: exit 0, nothing on stderr" [ "$status" -eq 0 -a ! -s "$err" -a ! -s "$out" ]
check "the backup .OLD holds the file as it was" same_file zentik.OLD original.cfg
check "the new file has CR LF on every line" only_crlf zentik.cfg
check "the new key sits at the end of its section" \
  has_bytes zentik.cfg 'Root = "c:\\zentik"\r\nOrt="Musterstadt"\r\n[Pfade]'
run get zentik.cfg KUNDE ort
check "what was set reads back" out_is 'Musterstadt'
cp zentik.cfg second.cfg
run set zentik.cfg Pfade Daten 'e:\neu'
check "a second set: the backup is the version before it" same_file zentik.OLD second.cfg
run get zentik.cfg pfade daten
check "a replaced value reads back" out_is 'e:\neu'
run get zentik.cfg KUNDE Name
check "other entries are untouched" out_is 'Muster GmbH'

run sections zentik.cfg
check "sections, one per line" out_is $'KUNDE\nPfade'
run keys zentik.cfg kunde
check "keys, one per line, no comment lines" out_is $'Name\nRoot\nOrt'
run keys zentik.cfg Fehlt
check "keys of a missing section: exit 1" [ "$status" -eq 1 -a ! -s "$out" ]

run get zentik.cfg KUNDE Fehlt
check "get of a missing key: exit 1, no output" [ "$status" -eq 1 -a ! -s "$out" ]
run get zentik.cfg Fehlt Name
check "get in a missing section: exit 1" [ "$status" -eq 1 ]

run delete zentik.cfg kunde ORT
check "delete: exit 0" [ "$status" -eq 0 ]
run get zentik.cfg KUNDE Ort
check "a deleted key is gone" [ "$status" -eq 1 ]
run delete zentik.cfg kunde ORT
check "delete of a missing key: exit 1" [ "$status" -eq 1 ]

cp zentik.cfg before-refusal.cfg
cp zentik.OLD before-refusal.OLD
run set zentik.cfg KUNDE Name 'Muster "GmbH"'
check "a value with a double quote is refused: exit 4" [ "$status" -eq 4 ]
check "the refusal says why on stderr" grep -q 'Anf' "$err"
check "a refused value leaves the file alone" same_file zentik.cfg before-refusal.cfg
check "and the backup" same_file zentik.OLD before-refusal.OLD
run set zentik.cfg KUNDE 'a#b' x
check "a key with # is refused: exit 4" [ "$status" -eq 4 -a -s "$err" ]

run get missing.cfg KUNDE Name
check "an unreadable file: exit 3" [ "$status" -eq 3 ]
check "the message names the file" grep -q 'missing.cfg' "$err"
check "get makes no file" [ ! -e missing.cfg ]
run set new.cfg KUNDE Name x
check "set makes a missing file" [ "$status" -eq 0 -a -f new.cfg ]
check "a new file gets no backup" [ ! -e new.OLD ]
run set no/such/dir/x.cfg A k v
check "set where no file can be made: exit 3" [ "$status" -eq 3 -a -s "$err" ]

mkdir -p conf.d
printf '[A]\r\nk=1\r\n' >conf.d/tool
run set conf.d/tool A k 2
check "a path with / and a dot in a directory: backup beside the file" \
  [ "$status" -eq 0 -a -f conf.d/tool.OLD -a ! -e conf.OLD ]

# A write that fails part-way: the file may not grow beyond 1 KB (ulimit -f), the signal
# ignored, so that the write fails as on a full disk.
{
  printf '[Big]\r\n'
  for i in $(seq 1 200); do printf 'key%d = value %d\r\n' "$i" "$i"; done
} >big.cfg
cp big.cfg big-before.cfg
(trap '' XFSZ; ulimit -f 1; exec timeout 20 "$zkcfg" set big.cfg Big key1 changed) >"$out" 2>"$err"
status=$?
check "a failed write: exit 5" [ "$status" -eq 5 ]
check "the failed write is reported" grep -q 'nicht vollst' "$err"
check "after a failed write the file has its previous contents" same_file big.cfg big-before.cfg
run get big.cfg Big key1
check "nothing reads as saved that was not" out_is 'value 1'
if [ "$(id -u)" -ne 0 ]; then
  mkdir locked && cp big.cfg locked/ && chmod a-w locked
  run set locked/big.cfg Big key1 changed
  check "a read-only directory: non-zero exit and a message" [ "$status" -ne 0 -a -s "$err" ]
  check "the file there is untouched" same_file locked/big.cfg big-before.cfg
  chmod u+w locked
fi

LC_ALL=C.UTF-8 run set zentik.cfg KUNDE Ort $'Gr\xc3\xb6\xc3\x9fe'
check "UTF-8 arguments are stored as code page 1252" has_bytes zentik.cfg 'Ort="Gr\xf6\xdfe"'
LC_ALL=C.UTF-8 run get zentik.cfg KUNDE Ort
check "and printed as UTF-8 under a UTF-8 locale" has_bytes "$out" 'Gr\xc3\xb6\xc3\x9fe'
LC_ALL=C run get zentik.cfg KUNDE Ort
check "and as code page 1252 bytes under the C locale" has_bytes "$out" 'Gr\xf6\xdfe'
LC_ALL=C.UTF-8 run get zentik.cfg KUNDE $'ORT'
check "keys ignore case" [ "$status" -eq 0 ]

LC_ALL=C.UTF-8 run --help
check "--help, exit 0" [ "$status" -eq 0 ]
check "--help names the exit codes" grep -q 'Exit-Status' "$out"
check "--help in UTF-8 under a UTF-8 locale" has_bytes "$out" 'SCHL\xc3\x9cSSEL'
run bogus
check "unknown command: exit 2, usage on stderr" [ "$status" -eq 2 -a ! -s "$out" -a -s "$err" ]
run get zentik.cfg KUNDE
check "too few arguments: exit 2" [ "$status" -eq 2 ]
run $'\e[31mred'
check "control characters are not echoed" no_escape_in "$err"

((failures == 0))
