#!/usr/bin/env bash
# The display's libraries come with the display module only: zkmachid without --copy (and
# every program before it connects a display) maps none of them, zkmachid --copy on a display
# loads the module, and a module that is missing, unloadable or of another kind means "no
# display" with a reason that names it.
# Usage: zkmachid_display_module.sh ZKMACHID ZKGETMACHID MODULE
set -uo pipefail

zkmachid=$1
zkgetmachid=$2
module=$3
program=$zkmachid
source "$(dirname "$0")/cli_checks.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$dir/out
err=$dir/err
unset DISPLAY WAYLAND_DISPLAY TMUX STY
export LC_ALL=C.UTF-8

# Libraries of the display, by the start of their file names.
display_libraries='lib(X11|X11-xcb|xcb|Xau|Xdmcp|Xft|Xrender|Xrandr|Xext|fontconfig|freetype|bsd|md)\.so'

needs_none() {  # needs_none PROGRAM: no display library among its NEEDED entries
  ! readelf -d "$1" | grep 'NEEDED' | grep -E "$display_libraries"
}
maps_none() {  # maps_none FILE: no display library and no display module among its lines
  ! grep -E -e "$display_libraries" -e zentik-display "$1"
}
loaded_by() {  # loaded_by ARG...: the libraries zkmachid's run maps, one a line
  LD_DEBUG=libs LD_DEBUG_OUTPUT=$dir/ld timeout 20 "$program" "$@" >"$out" 2>"$err" </dev/null
  status=$?
  cat "$dir"/ld.* | sed -n 's/.*calling init: //p'
  rm -f "$dir"/ld.*
}

for each in "$zkmachid" "$zkgetmachid"; do
  check "$(basename "$each") links no display library" needs_none "$each"
done
loaded_by >"$dir/plain"
check "zkmachid prints the ID" [ "$status" -eq 0 -a -s "$out" ]
check "... and maps neither a display library nor the display module" maps_none "$dir/plain"
loaded_by --explain >"$dir/plain"
check "zkmachid --explain maps neither" maps_none "$dir/plain"

# On a display that does not answer, the module and Xlib are loaded and Xlib's answer told.
DISPLAY=:nowhere loaded_by --copy >"$dir/copy"
check "zkmachid --copy on a display loads the module" grep -qF "$(basename "$module")" "$dir/copy"
check "... and Xlib with it" grep -qE 'libX11\.so' "$dir/copy"
check "... and reports the display that does not answer" \
  grep -qF 'Keine Verbindung zum Bildschirm ":nowhere"' "$err"

# The program in a folder of its own: no module beside it nor in ../lib.
installed=$(find /usr/lib /usr/local/lib -path '*/zentik/zentik-display-x11.so' 2>/dev/null)
if [ -n "$installed" ]; then
  echo "skip: an installed module ($installed) would be found; the missing module is not tested"
else
  mkdir -p "$dir/alone/bin"
  cp "$zkmachid" "$zkgetmachid" "$dir/alone/bin/"
  program=$dir/alone/bin/$(basename "$zkmachid")
  gui=$dir/alone/bin/$(basename "$zkgetmachid")

  DISPLAY=:nowhere run --copy </dev/null
  check "without the module: zkmachid --copy exits 3, the ID still printed" \
    [ "$status" -eq 3 -a -s "$out" ]
  check "... and names the missing module" grep -qF 'zentik-display-x11.so fehlt' "$err"
  DISPLAY=:nowhere XDG_RUNTIME_DIR=$dir timeout 20 "$gui" >"$out" 2>"$err"
  check "without the module: ZKGetMachId exits 1 with the reason and the hint" \
    [ $? -eq 1 ] && grep -qF 'zentik-display-x11.so fehlt' "$err" && grep -qF zkmachid "$err"

  echo "not a shared object" >"$dir/alone/bin/zentik-display-x11.so"
  DISPLAY=:nowhere run --copy </dev/null
  check "a module that does not load: exit 3 and the loader's reason" \
    [ "$status" -eq 3 ] && grep -qF 'zentik-display-x11.so l' "$err" &&
    grep -qF 'nicht laden' "$err"

  # A shared object of another kind under the module's name: zlib's, which has no entry.
  zlib=$(ldconfig -p 2>/dev/null | awk '$1 == "libz.so.1" {print $NF; exit}')
  if [ -n "$zlib" ]; then
    cp "$zlib" "$dir/alone/bin/zentik-display-x11.so"
    DISPLAY=:nowhere run --copy </dev/null
    check "a shared object without the entry: exit 3 and that it does not fit" \
      [ "$status" -eq 3 ] && grep -qF 'passt nicht zu diesem Programm' "$err"
  else
    echo "skip: no zlib to stand in for a module without the entry"
  fi
fi

((failures == 0))
