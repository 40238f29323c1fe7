#!/usr/bin/env bash
# ZKGetMachId on weston (headless, pixman renderer): a compositor without a seat and without
# server-side decorations. The window must still come up, drawn, in a frame of its own.
# Usage: zkgetmachid_weston.sh PATH-TO-ZKGETMACHID
# Exits 77 (skipped) when weston or a tool is missing or weston cannot start.
# ZK_WAYLAND_SHOTS=DIR keeps the screenshot there.
set -uo pipefail

program=$1
here=$(dirname "$0")
for tool in weston weston-screenshooter convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

source "$here/cli_checks.sh"
source "$here/wayland_checks.sh"
prepare_session

socket=wayland-w
# --debug lets weston-screenshooter take the picture.
start_compositor weston weston --debug --backend=headless-backend.so --use-pixman \
  --socket="$socket" --idle-time=0

(exec_as_user WAYLAND_DEBUG=1 "$program") >"$out" 2>"$err" &
pid=$!
check "the window is configured" until_ok 10 grep -qE 'xdg_surface@[0-9]+\.configure\(' "$err"
check "... and a picture attached to it" \
  until_ok 10 grep -qE 'wl_surface@[0-9]+\.attach\(wl_buffer@' "$err"
# weston draws no frames (no xdg-decoration): libdecor draws them on subsurfaces.
check "... with a frame of its own around it" \
  until_ok 10 grep -qE 'wl_subcompositor@[0-9]+\.get_subsurface\(' "$err"
shots=$runtime/shots
mkdir -p "$shots" && chown --reference="$runtime" "$shots"
# shows_face: a new screenshot in which the dialog (560 x 144) is mostly its face colour;
# the desktop around it has none of it. The compositor draws on its own time: tried again.
shows_face() {
  rm -f "$shots"/*.png
  (cd "$shots" && as_user timeout 10 weston-screenshooter) >/dev/null 2>&1
  picture=$(compgen -G "$shots/*.png" | head -n1)
  [[ -n $picture ]] || return 1
  local face
  face=$(convert "$picture" -format %c histogram:info:- | grep -F '#F0F0F0' |
    grep -o '^ *[0-9]*' | tr -d ' ')
  [ "${face:-0}" -ge 50000 ]
}
check "a screenshot shows the dialog's face over most of its 560 x 144 pixels" \
  until_ok 15 shows_face
if [[ -n ${picture:-} && -n ${ZK_WAYLAND_SHOTS:-} ]]; then
  mkdir -p "$ZK_WAYLAND_SHOTS" && cp "$picture" "$ZK_WAYLAND_SHOTS/weston.png"
fi
kill -TERM "$pid"
finish
check "SIGTERM closes the dialog and ends the program with 0" [ "$status" -eq 0 ]

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
