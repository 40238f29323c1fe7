#!/usr/bin/env bash
# zkmachid as a user calls it: output format, exit codes, the terminal's character set.
# Usage: zkmachid_cli.sh PATH-TO-ZKMACHID
set -uo pipefail

zkmachid=$1
program=$zkmachid
source "$(dirname "$0")/cli_checks.sh"
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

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

timeout 20 "$zkmachid" >/dev/full 2>/dev/null
check "a failed write of the ID is a failure" [ $? -eq 1 ]

((failures == 0))
