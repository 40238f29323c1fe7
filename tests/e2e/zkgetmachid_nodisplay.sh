#!/usr/bin/env bash
# ZKGetMachId started where there is no display (a terminal over SSH, a service): the
# framework's own message and a hint on standard error, and exit status 1, whatever the
# arguments.
# Usage: zkgetmachid_nodisplay.sh PATH-TO-ZKGETMACHID
set -uo pipefail

program=$1
source "$(dirname "$0")/cli_checks.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$dir/out
err=$dir/err
export XDG_RUNTIME_DIR=$dir/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

for args in "" "--help" "x y" "'mit Leerzeichen'"; do
  eval "run $args"
  check "[$args] exit status 1" [ "$status" -eq 1 ]
  check "[$args] nothing on standard output" [ ! -s "$out" ]
  check "[$args] the dialog could not be made" has_bytes "$err" 'can`t create dialog\n'
  check "[$args] says why" has_bytes "$err" 'Kein Bildschirm gefunden'
  check "[$args] names the command-line tool" has_bytes "$err" '"zkmachid"'
done

DISPLAY=:99999 run
check "a display that cannot be opened: exit status 1" [ "$status" -eq 1 ]
check "a display that cannot be opened: the dialog could not be made" \
  has_bytes "$err" 'can`t create dialog\n'

echo "$failures failed"
[ "$failures" -eq 0 ]
