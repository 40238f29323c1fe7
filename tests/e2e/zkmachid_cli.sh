#!/usr/bin/env bash
# zkmachid as a user calls it: output format, exit codes, the terminal's character set.
# Usage: zkmachid_cli.sh PATH-TO-ZKMACHID
set -uo pipefail

zkmachid=$1
program=$zkmachid
source "$(dirname "$0")/cli_checks.sh"
out=$(mktemp)
err=$(mktemp)
text=$(mktemp)
trap 'rm -f "$out" "$err" "$text"' EXIT

no_escape_in() { ! grep -qaF $'\e' "$1"; }

run
check "the ID alone on one line, exit 0" \
  [ "$status" -eq 0 -a "$(wc -l <"$out")" -eq 1 -a ! -s "$err" ]
check "the ID has the machine ID's form" grep -qxE '([1-9A-F]+-)?(-?[1-9][0-9]*|0)' "$out"

LC_ALL=C.UTF-8 run --help
check "--help, exit 0" [ "$status" -eq 0 -a -s "$out" ]
check "--help names both uses" grep -q -- '--explain' "$out"
check "UTF-8 under a UTF-8 locale" has_bytes "$out" 'Gr\xc3\xb6\xc3\x9fe'

LC_ALL=C run --help
check "code page 1252 bytes as they are under the C locale" has_bytes "$out" 'Gr\xf6\xdfe'

run --bogus
check "unknown option: exit 2, message on stderr only" \
  [ "$status" -eq 2 -a ! -s "$out" ]
check "the message names the option" grep -q -- '--bogus' "$err"

run $'--\e[31mred'
check "an option with control characters: exit 2" [ "$status" -eq 2 ]
check "control characters are not echoed" no_escape_in "$err"

run --json
check "--json without --explain: exit 2, the reason on stderr only" \
  [ "$status" -eq 2 -a ! -s "$out" ]
check "... naming --explain" grep -q -- '--json gilt nur zusammen mit --explain' "$err"

# --explain --json on this machine's adapters: JSON that parses, with the adapters and the ID
# of --explain (names compared where they are printable ASCII: --explain shows others as
# code page 1252 text with control characters as "?").
LC_ALL=C.UTF-8 timeout 20 "$zkmachid" --explain >"$text" 2>/dev/null
explain_status=$?
run --explain --json
check "--explain --json: the exit status of --explain" [ "$status" -eq "$explain_status" ]
agrees_with_explain() {
  python3 -c '
import json, re, sys
d = json.load(open(sys.argv[1], encoding="ascii"))
text = open(sys.argv[2], encoding="utf-8").read()
names = re.findall(r"^ +[0-9]+\. (.*)$", text, re.M)
last = text.rstrip("\n").rsplit("\n", 1)[-1]
assert len(names) == len(d["adapters"]), (names, d["adapters"])
for shown, adapter in zip(names, d["adapters"]):
    plain = adapter["name"].isascii() and adapter["name"].isprintable()
    assert not plain or shown == adapter["name"], (shown, adapter["name"])
assert last == "Maschinenkennung: " + (d["id"] or "(leer)"), (last, d["id"])
assert "\n" + d["environment"]["text"] + "\n" in text, d["environment"]
' "$out" "$text"
}
check "... parses and agrees with --explain" agrees_with_explain

timeout 20 "$zkmachid" >/dev/full 2>/dev/null
check "a failed write of the ID is a failure" [ $? -eq 1 ]

((failures == 0))
