#!/bin/bash
# A help request reaches the desktop's PDF viewer through zkpdfview, registered by the
# shipped registry file: a stand-in viewer on PATH records its arguments.
# Usage: zkpdfview_e2e.sh <zkpdfview> <help request program> <registry file>
set -u
bridge=$1 request=$2 regfile=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

windows() { printf 'C:%s' "${1//\//\\}"; }
# Waits up to 20 seconds for a file to have content.
await() {
  for _ in $(seq 200); do [[ -s $1 ]] && return 0; sleep 0.1; done
  return 1
}

export HOME=$dir XDG_RUNTIME_DIR=$dir/run XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data
export XDG_CONFIG_DIRS=$dir/none XDG_DATA_DIRS=$dir/none ZKPDFVIEW_IDLE_SECONDS=2
unset ZENTIKDIR ZENTIK QUODRAN XDG_CURRENT_DESKTOP
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$dir/bin" "$dir/docs" "$XDG_CONFIG_HOME/zentik/registry" "$XDG_DATA_HOME/applications"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/viewer.args"\n' "$dir" > "$dir/bin/evince"
chmod +x "$dir/bin/evince"
export PATH=$dir/bin:$PATH
printf '[Desktop Entry]\nType=Application\nName=Viewer\nExec=evince %%U\n' \
  > "$XDG_DATA_HOME/applications/viewer.desktop"
printf '[Default Applications]\napplication/pdf=viewer.desktop;\n' > "$XDG_CONFIG_HOME/mimeapps.list"
program=$(windows "$bridge")
sed "s|C:\\\\\\\\usr\\\\\\\\bin\\\\\\\\zkpdfview|${program//\\/\\\\\\\\}|" "$regfile" \
  > "$XDG_CONFIG_HOME/zentik/registry/zkpdfview.reg"
grep -qF "${program//\\/\\\\}" "$XDG_CONFIG_HOME/zentik/registry/zkpdfview.reg" ||
  fail "the registry file names no program to replace"
echo '%PDF-1.4' > "$dir/docs/Handbuch.pdf"

# The help request starts the bridge, which opens the document at the destination.
"$request" "$(windows "$dir/docs/Handbuch.pdf")" Kap_2 || fail "help request failed"
await "$dir/viewer.args" || fail "no viewer was started"
expected=$(printf -- '--named-dest=Kap5F2\n%s' "$dir/docs/Handbuch.pdf")
[[ $(cat "$dir/viewer.args") == "$expected" ]] || fail "viewer got: $(cat "$dir/viewer.args")"

# The bridge ends when idle; the socket goes with it.
socket=$XDG_RUNTIME_DIR/zentik/dde/acroview@control
for _ in $(seq 100); do [[ -e $socket ]] || break; sleep 0.1; done
[[ ! -e $socket ]] || fail "the bridge did not end when idle"

# Started with a document, the bridge opens it at once.
rm -f "$dir/viewer.args"
"$bridge" "$dir/docs/Handbuch.pdf" || fail "zkpdfview with a document failed"
await "$dir/viewer.args" || fail "no viewer was started for the argument"
[[ $(cat "$dir/viewer.args") == "$dir/docs/Handbuch.pdf" ]] || fail "viewer got: $(cat "$dir/viewer.args")"
echo "ok"
