#!/usr/bin/env bash
# ZKGetMachId on a Wayland compositor (sway, headless), driven as a person would: wtype
# types into the focused window, wl-paste reads the clipboard as another program, swaymsg
# lists the windows, grim takes pictures of the screen.
# Usage: zkgetmachid_sway.sh PATH-TO-ZKGETMACHID PATH-TO-ZKMACHID
# Exits 77 (skipped) when sway or one of the tools is missing or sway cannot start.
# ZK_WAYLAND_SHOTS=DIR keeps the screenshots there.
set -uo pipefail

program=$1
zkmachid=$2
here=$(dirname "$0")
for tool in sway swaymsg wtype wl-paste grim convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

source "$here/cli_checks.sh"
source "$here/wayland_checks.sh"
title='Maschinenkennung auslesen'
prepare_session

socket=wayland-1
start_compositor sway WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c /dev/null
until_ok 10 compgen -G "$runtime/sway-ipc.*.sock"
SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*.sock" | head -n1)

tree() { as_user timeout 5 swaymsg -t get_tree; }
# has_window NAME: a window of that title is shown.
has_window() { tree | grep -qF "\"name\": \"$1\""; }
no_window() { ! has_window "$1"; }
# The program's windows as "title app_id" lines, from the tree.
window_list() {
  tree | python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") is not None or node.get("pid"):
        print(node.get("name"), node.get("app_id"))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
# rect_of NAME: "x,y wxh" of the window's content, logical pixels.
rect_of() {
  tree | python3 -c '
import json, sys
def walk(node):
    if node.get("name") == sys.argv[1] and node.get("app_id"):
        r, w = node["rect"], node["window_rect"]
        print("%d,%d %dx%d" % (r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"]))
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$1"
}
key() { as_user timeout 5 wtype -s 200 -k "$1"; }
clipboard() { as_user timeout 5 wl-paste -n 2>/dev/null | od -An -tx1; }
# shot NAME: the window's picture (device pixels) in $work/NAME.png.
shot() {
  local rect
  rect=$(rect_of "$title")
  as_user timeout 10 grim -g "$rect" "$work/$1.png"
  if [[ -n ${ZK_WAYLAND_SHOTS:-} ]]; then mkdir -p "$ZK_WAYLAND_SHOTS"; cp "$work/$1.png" "$ZK_WAYLAND_SHOTS/"; fi
}
# dominant FILE: the most frequent colour of the picture, as #RRGGBB.
dominant() {
  convert "$1" -format %c histogram:info:- | sort -rn | head -n1 | grep -o '#[0-9A-F]\{6\}' | head -n1
}
width_of() { convert "$1" -format %w info:; }
# inked FILE: the picture has text on it (at least 100 pixels darker than a quarter grey), not
# just a blank face. Anti-aliased text need not reach pure black anywhere.
inked() {
  local dark
  dark=$(convert "$1" -colorspace Gray -threshold 25% -negate -format '%[fx:round(mean*w*h)]' info:)
  [ "${dark:-0}" -ge 100 ]
}
shot_inked() { shot "$1" && inked "$work/$1.png"; }

start() {
  (exec_as_user WAYLAND_DEBUG=1 "$program") >"$out" 2>"$err" &
  pid=$!
  until_ok 10 has_window "$title"
}

id=$("$zkmachid")
expected=$(printf '%s\n' "$id" | od -An -tx1)

start
check "the dialog appears" has_window "$title"
check "... with the desktop entry's app id" grep -qx "$title zkgetmachid" <(window_list)
check "... not resizable (minimum = maximum size)" grep -qE 'xdg_toplevel@[0-9]+\.set_max_size\(560, 144\)' "$err"
check "... with the compositor's decorations" grep -qE 'set_mode\(2\)' "$err"
# The first frame waits for fontconfig, which takes seconds under the sanitizers.
check "the picture at scale 1 shows the dialog's texts" until_ok 20 shot_inked scale1 ||
  tail -5 "$err"
check "... on its face (#F0F0F0 most)" [ "$(dominant "$work/scale1.png")" = "#F0F0F0" ]
check "... 560 pixels wide" [ "$(width_of "$work/scale1.png")" -eq 560 ]

key space
check "Space: the hint box appears" until_ok 10 has_window Zentik
check "... it belongs to the dialog (set_parent)" grep -qE 'xdg_toplevel@[0-9]+\.set_parent\(xdg_toplevel@' "$err"
check "... the clipboard holds the ID and a line feed" until_ok 5 test "$(clipboard)" = "$expected"
check "... offered as UTF-8 text under the usual names" \
  test "$(as_user timeout 5 wl-paste -l | sort | tr '\n' ' ')" = "TEXT UTF8_STRING text/plain text/plain;charset=utf-8 "
key Return
check "Enter: the hint box closes" until_ok 10 no_window Zentik
key Escape
finish
check "Escape ends the program with 0" [ "$status" -eq 0 ]
check "the text is still pasteable after the end" test "$(clipboard)" = "$expected"

as_user timeout 5 wl-copy other
start
key Return
check "a second copy, with Enter, shows its box" until_ok 10 has_window Zentik
check "... and takes the clipboard back" until_ok 5 test "$(clipboard)" = "$expected"
key Return
key Escape
finish
check "... and ends with 0" [ "$status" -eq 0 ]

# The output's scale changes under the shown dialog: it is drawn again, sharp, at scale 2.
start
as_user timeout 5 swaymsg output HEADLESS-1 scale 2 >/dev/null
check "at scale 2 the dialog draws at buffer scale 2" \
  until_ok 5 grep -qE 'wl_surface@[0-9]+\.set_buffer_scale\(2\)' "$err"
# The output is 640 x 360 logical pixels now: the dialog is brought back into it whole.
as_user timeout 5 swaymsg '[app_id=zkgetmachid] move position center' >/dev/null
# Its first frame waits for fontconfig too (seconds under the sanitizers).
check "... with its texts painted again" until_ok 20 shot_inked scale2
check "... its picture is 1120 device pixels wide" [ "$(width_of "$work/scale2.png")" -eq 1120 ]
check "... the dialog's face" [ "$(dominant "$work/scale2.png")" = "#F0F0F0" ]
key Escape
finish
check "... and ends with 0" [ "$status" -eq 0 ]

# The choice of display: ZENTIK_DISPLAY forces one; a WAYLAND_DISPLAY that does not answer
# (and no DISPLAY) is named in the hint; anything else is refused with the names it knows.
choice() {  # choice SETTING...: runs the program with those variables; status and stderr
  as_user "$@" timeout 20 "$program" >"$out" 2>"$err"
  status=$?
}
choice ZENTIK_DISPLAY=x11
check "ZENTIK_DISPLAY=x11 on Wayland alone: status 1" [ "$status" -eq 1 ]
check "... the hint says DISPLAY is missing" grep -qF '(DISPLAY ist nicht gesetzt' "$err"
choice ZENTIK_DISPLAY=fenster
check "ZENTIK_DISPLAY=fenster: status 1" [ "$status" -eq 1 ]
check "... the hint names the choices" grep -qF '"wayland" und "x11"' "$err"
choice WAYLAND_DISPLAY=wayland-nirgends
check "an unreachable WAYLAND_DISPLAY: status 1" [ "$status" -eq 1 ]
check "... the hint names it" grep -qF 'wayland-nirgends' "$err"

as_user timeout 5 wl-copy other
as_user timeout 20 "$zkmachid" --copy >"$out" 2>"$err"
check "zkmachid --copy without a window: status 0" [ $? -eq 0 ]
check "... the clipboard holds the ID" until_ok 5 test "$(clipboard)" = "$expected"

# The compositor goes away under the program: it ends at once with status 1 and says why.
start
kill "$compositor"
wait "$compositor" 2>/dev/null
compositor=
finish
check "a lost compositor ends the program with status 1" [ "$status" -eq 1 ]
check "... and says why" grep -qF 'Verbindung zur Wayland-Anzeige ist abgebrochen' "$err"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
