# Sourced by the tests that read the program over AT-SPI: the pieces of the stack, a private
# session bus with its own Xvfb, and the accessibility bus on it.
atspi_launcher=/usr/libexec/at-spi-bus-launcher

# atspi_require PROGRAM: exits 77 (skipped) when a piece of the stack is missing.
atspi_require() {
  local tool
  for tool in Xvfb dbus-run-session xdotool xclip xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  [[ -x $atspi_launcher ]] ||
    { echo "skipped: $atspi_launcher (at-spi2-core) is not installed"; exit 77; }
  [[ -n $(find "$(dirname "$1")/.." -name zentik-atspi.so -print -quit) ]] ||
    { echo "skipped: the program was built without its AT-SPI module"; exit 77; }
}

# atspi_enter SCRIPT ARG...: runs the test script again on a private session bus and its own
# Xvfb; inside that session it returns at once.
atspi_enter() {
  [[ -n ${ZK_ATSPI_INSIDE:-} ]] && return 0
  ZK_ATSPI_INSIDE=1 exec dbus-run-session -- bash "$(dirname "$1")/../support/with-xvfb.sh" \
    bash "$@"
}

# atspi_work: inside the session, the shared checks and a work folder: work, out and err, the
# dialog's title, and pids, the processes the test ends.
atspi_work() {
  source "$(dirname "${BASH_SOURCE[0]}")/cli_checks.sh"
  source "$(dirname "${BASH_SOURCE[0]}")/x11_checks.sh"
  work=$(mktemp -d)
  out=$work/out
  err=$work/err
  title='Maschinenkennung auslesen'
  pids=()
}

# atspi_bus_up DIR: starts the accessibility bus (its log and XDG_RUNTIME_DIR in DIR, its pid
# in pids) and waits for it; false when it does not come up in 10 s. Needs x11_checks.sh.
atspi_bus_up() {
  export XDG_RUNTIME_DIR=$1/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  "$atspi_launcher" --launch-immediately >"$1/launcher.log" 2>&1 &
  pids+=($!)
  until_ok 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress
}
