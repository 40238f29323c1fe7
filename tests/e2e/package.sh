#!/usr/bin/env bash
# The Debian packages as a newcomer gets them: built with cpack from a build tree (the
# programs, zkgetmachid, and the framework for developers, libzentik-dev), checked by
# lintian, installed with dpkg into a private root (the packages they depend on taken over
# from this machine's package database, so dpkg checks the dependencies), used from there:
# the programs run, their manual pages render, desktop entry and metainfo validate, the
# completions complete, and the framework's example program builds against the installed
# framework alone and runs on the headless display with a scripted user. Then both are
# purged without a trace.
# Without root rights (or with ZK_PACKAGE_NO_DPKG=1) it installs with cmake --install into a
# temporary prefix instead.
# Exits 77 (skipped) when cpack's tools for Debian packages are missing.
# Usage: package.sh BUILD-DIR PROGRAM...   (the programs the build tree has)
set -uo pipefail

build=$1
shift
programs=("$@")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/cli_checks.sh"
for tool in dpkg-deb dpkg-shlibdeps fakeroot; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY ZENTIK_DISPLAY

timeout 300 cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/pkg/zkgetmachid_*.deb)
devdeb=$(ls "$work"/pkg/libzentik-dev_*.deb)
[ -f "$deb" ] && [ -f "$devdeb" ] || { ls "$work/pkg"; echo "FAIL: cpack makes both packages"; exit 1; }
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
dpkg-deb -c "$devdeb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/devcontents"
dpkg-deb -e "$deb" "$work/control"
field() { dpkg-deb -f "$deb" "$1"; }
devfield() { dpkg-deb -f "$devdeb" "$1"; }
version=$(field Version)
libdir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# --- The packages themselves ---
check "package name and section" [ "$(field Package)" = zkgetmachid -a "$(field Section)" = utils ]
check "the framework's package: name, section, the same version" \
  [ "$(devfield Package)" = libzentik-dev -a "$(devfield Section)" = libdevel \
    -a "$(devfield Version)" = "$version" ]
in_package() { grep -qx "/usr/bin/$1" "$work/contents" &&
  grep -qx "/usr/share/man/man1/$1.1.gz" "$work/contents"; }
for program in "${programs[@]}"; do
  check "$program and its manual page are in the package" in_package "$program"
done

# Every shared library a program links directly belongs to a package the package depends on.
linked_libraries() {  # the paths of the NEEDED entries of the programs
  local program
  for program in "${programs[@]}"; do
    ldd "$build/app/$program" | awk -v needed="$(readelf -d "$build/app/$program" |
      sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')" \
      'BEGIN { split(needed, n, " "); for (i in n) want[n[i]] = 1 }
       $2 == "=>" && ($1 in want) { print $3 }'
  done | sort -u | xargs -r realpath
}
dependencies_complete() {
  local depends owner status=0
  depends=$(field Depends | tr ',' '\n' | awk '{print $1}')
  while read -r owner; do
    grep -qx "$owner" <<<"$depends" || { echo "  no dependency on $owner"; status=1; }
  done < <(linked_libraries | xargs -r dpkg -S 2>/dev/null | cut -d: -f1 | sort -u)
  return $status
}
check "the dependencies name the packages of every linked library" dependencies_complete

only_conffiles_in_etc() {
  local file
  for file in $(grep '^/etc/.' "$work/contents" | grep -v '/$'); do
    grep -qx "$file" "$work/control/conffiles" 2>/dev/null || { echo "  $file"; return 1; }
  done
}
check "every file under /etc is a configuration file" only_conffiles_in_etc
in_contents() {  # in_contents LIST PATH...: every path is in the package's list
  local list=$1 path
  shift
  for path; do grep -qx "$path" "$list" || { echo "  missing $path"; return 1; }; done
}
check "licence, metainfo, completions and the display module where they belong" \
  in_contents "$work/contents" "$libdir/zentik/zentik-display-x11.so" \
  /usr/share/doc/zkgetmachid/copyright \
  /usr/share/metainfo/invalid.zentik.zkgetmachid.metainfo.xml \
  /usr/share/bash-completion/completions/zkmachid /usr/share/bash-completion/completions/zkcfg
check "the framework: headers, libraries, CMake package, pkg-config file, guide, example" \
  in_contents "$work/devcontents" \
  /usr/include/zentik/libsys/csysstr.h /usr/include/zentik/libcfg/ccfgdba.h \
  /usr/include/zentik/libwin/cwindialogokcancel.h /usr/include/zentik/win32/window.h \
  /usr/include/zentik/zkversion.h \
  "$libdir/libzentiksys.a" "$libdir/libzentikcfg.a" "$libdir/libzentikwin.a" \
  "$libdir/libzentikplatform.a" "$libdir/cmake/Zentik/ZentikConfig.cmake" \
  "$libdir/cmake/Zentik/ZentikConfigVersion.cmake" "$libdir/pkgconfig/zentik.pc" \
  /usr/share/doc/libzentik-dev/copyright /usr/share/doc/libzentik-dev/changelog.gz \
  /usr/share/doc/libzentik-dev/framework.md \
  /usr/share/doc/libzentik-dev/examples/settingsview/CMakeLists.txt
check "the layer's own headers stay out of the framework's package" \
  [ -z "$(grep -e '/layer/' -e '/x11/' "$work/devcontents")" ]
check "the packages share no file" \
  [ -z "$(grep -v '/$' "$work/contents" | grep -Fxf - "$work/devcontents")" ]
check "no maintainer scripts" \
  [ ! -e "$work/control/preinst" -a ! -e "$work/control/postinst" -a \
    ! -e "$work/control/prerm" -a ! -e "$work/control/postrm" ]
if command -v lintian >/dev/null; then
  timeout 300 lintian --fail-on error "$deb" "$devdeb" >"$work/lintian.log" 2>&1
  lintian_status=$?
  grep -E '^[EW]:' "$work/lintian.log"
  check "lintian finds no error in either package" [ "$lintian_status" -eq 0 ]
else
  echo "skip: lintian is not installed"
fi

# --- Installed ---
root=$work/root
use_dpkg=false
[ "$(id -u)" -eq 0 -a -z "${ZK_PACKAGE_NO_DPKG:-}" ] && use_dpkg=true
if $use_dpkg; then
  admin=$root/var/lib/dpkg
  mkdir -p "$admin"/{info,updates,triggers}
  for package in $( (field Depends; echo ,; devfield Depends) | tr ',|' '\n\n' |
      awk 'NF {print $1}' | sort -u); do
    dpkg-query -s "$package" >>"$admin/status" 2>/dev/null && echo >>"$admin/status"
  done
  timeout 120 dpkg --root="$root" -i "$deb" "$devdeb" >"$work/dpkg.log" 2>&1
  check "dpkg installs both, their dependencies met" [ $? -eq 0 ] || cat "$work/dpkg.log"
  prefix=$root/usr
else
  echo "note: installing with cmake --install into a temporary prefix, not with dpkg"
  prefix=$root/usr
  timeout 120 cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1
  check "cmake --install" [ $? -eq 0 ] || cat "$work/install.log"
fi

timeout 20 "$prefix/bin/zkmachid" >"$work/out" 2>"$work/err"
check "the installed zkmachid prints the ID" \
  grep -qxE '([1-9A-F]+-)?(-?[1-9][0-9]*|0)' "$work/out"
timeout 20 "$prefix/bin/zkmachid" --explain >"$work/explain" 2>/dev/null
explain_status=$?
timeout 20 "$prefix/bin/zkmachid" --explain --json >"$work/json" 2>/dev/null
check "the installed zkmachid --explain --json: the exit status of --explain" \
  [ $? -eq "$explain_status" ]
check "... JSON that parses" python3 -m json.tool "$work/json" /dev/null
json_matches_explain() {  # the same adapters in the same order, the same ID
  python3 -c '
import json, re, sys
d = json.load(open(sys.argv[1]))
text = open(sys.argv[2], encoding="utf-8").read()
shown = re.findall(r"^ +[0-9]+\. (.*)$", text, re.M)
names = [a["name"] for a in d["adapters"]]
assert len(shown) == len(names), (shown, names)
assert all(s == n for s, n in zip(shown, names) if n.isascii() and n.isprintable()), (shown, names)
assert text.endswith("\nMaschinenkennung: " + (d["id"] or "(leer)") + "\n"), d["id"]
' "$work/json" "$work/explain"
}
check "... with the adapters and the ID of --explain" json_matches_explain
DISPLAY=:nowhere timeout 20 "$prefix/bin/zkmachid" --copy </dev/null >"$work/out" 2>"$work/err"
check "the installed zkmachid --copy loads the installed display module" \
  grep -qF 'Keine Verbindung zum Bildschirm ":nowhere"' "$work/err" || cat "$work/err"
if [[ " ${programs[*]} " == *" ZKGetMachId "* ]]; then
  XDG_RUNTIME_DIR=$work timeout 20 "$prefix/bin/ZKGetMachId" >"$work/out" 2>"$work/err"
  status=$?
  check "the installed ZKGetMachId without a display: exit 1" [ "$status" -eq 1 ]
  check "... and the hint to zkmachid" grep -qF zkmachid "$work/err"
fi

renders_cleanly() {  # a manual page: output, and no warning from man or groff
  local warnings
  warnings=$(MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$warnings"; return 1; }
  MANWIDTH=80 man -l "$1" 2>/dev/null | grep -q "^BEZEICHNUNG"
}
for page in "$prefix"/share/man/man1/*.1.gz; do
  check "man -l $(basename "$page") renders without warnings" renders_cleanly "$page"
done

desktop=$prefix/share/applications/zkgetmachid.desktop
if command -v desktop-file-validate >/dev/null; then
  check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
fi
check "the desktop entry's name is German" grep -qx 'Name=Maschinenkennung auslesen' "$desktop"
icons_match_their_folders() {  # hicolor/NxN/apps/zkgetmachid.png is an N x N image
  local icon size
  for icon in "$prefix"/share/icons/hicolor/*/apps/zkgetmachid.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    file "$icon" | grep -qF "${size/x/ x }," || { echo "  $icon: $(file -b "$icon")"; return 1; }
  done
}
if ls "$prefix"/share/icons/hicolor/*/apps/zkgetmachid.png >/dev/null 2>&1; then
  check "the icons of the desktop entry have the sizes of their folders" icons_match_their_folders
else
  echo "note: no icons in the build yet"
fi

metainfo=$prefix/share/metainfo/invalid.zentik.zkgetmachid.metainfo.xml
if command -v appstreamcli >/dev/null; then
  # --no-net: the screenshot's address is not fetched.
  check "appstreamcli validate accepts the metainfo" \
    timeout 60 appstreamcli validate --no-net "$metainfo"
else
  echo "skip: appstreamcli is not installed"
fi
check "the metainfo launches the desktop entry and carries the package's version" \
  grep -qF '<launchable type="desktop-id">zkgetmachid.desktop</launchable>' "$metainfo" &&
  grep -qF "<release version=\"$version\"" "$metainfo"

# --- The version: one number for the project, the packages and the programs ---
check "the pkg-config file has the package's version" \
  grep -qx "Version: $version" "$root$libdir/pkgconfig/zentik.pc"
check "the version header has the package's version" \
  grep -qF "#define ZK_VERSION \"$version\"" "$prefix/include/zentik/zkversion.h"
says_its_version() {  # the program prints "NAME VERSION" and exits 0
  local output
  output=$(timeout 20 "$prefix/bin/$1" --version 2>&1) || { echo "  exit $?"; return 1; }
  [ "$output" = "$1 $version" ] || { echo "  said: $output"; return 1; }
}
for program in "${programs[@]}"; do
  check "$program --version" says_its_version "$program"
done

# --- Bash completion, as bash loads it for the command ---
complete_line() {  # complete_line PROGRAM WORD...: the completions of the last word, a line each
  PATH=$prefix/bin:$PATH timeout 20 bash --norc --noprofile -c '
    source "$1" || exit 1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    function=$(complete -p "$1" | sed -n "s/.*-F \([^ ]*\).*/\1/p")
    [ -n "$function" ] || exit 1
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' \
    complete "$prefix/share/bash-completion/completions/$1" "$@"
}
printf '[KUNDE]\r\nRoot="c:\\zentik"\r\nName="Muster"\r\n[PFADE]\r\nDaten="d:\\daten"\r\n' \
  >"$work/view.cfg"
check "zkmachid completes its options" [ "$(complete_line zkmachid --ex)" = "--explain" ]
check "zkmachid completes --json" [ "$(complete_line zkmachid --explain --j)" = "--json" ]
check "zkcfg completes a subcommand" \
  [ "$(complete_line zkcfg se | sort | tr '\n' ' ')" = "sections set " ]
check "zkcfg completes the file's sections" \
  [ "$(complete_line zkcfg get "$work/view.cfg" "" | tr '\n' ' ')" = "KUNDE PFADE " ]
check "zkcfg completes the section's keys" \
  [ "$(complete_line zkcfg set "$work/view.cfg" KUNDE N)" = "Name" ]
check "zkcfg completes file names" \
  [ "$(complete_line zkcfg keys "$work/view.c")" = "$work/view.cfg" ]

# --- The framework: the example program built against the installed package alone ---
example=$prefix/share/doc/libzentik-dev/examples/settingsview
if command -v c++ >/dev/null && command -v ninja >/dev/null; then
  # The driver of the example's dialog sees the layer's headless display, and nothing else
  # of this tree: a folder holding only layer/.
  mkdir -p "$work/seam"
  ln -s "$source_dir/platform/private/layer" "$work/seam/layer"
  timeout 600 cmake -S "$source_dir/tests/e2e/settingsview" -B "$work/example" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DEXAMPLE_DIR="$example" \
    -DLAYER_INCLUDE="$work/seam" >"$work/example.log" 2>&1 &&
    timeout 600 cmake --build "$work/example" -j2 >>"$work/example.log" 2>&1
  check "the example builds with find_package(Zentik) from the installed package" [ $? -eq 0 ] ||
    tail -40 "$work/example.log"
  outside_paths() {  # paths of the source tree that the example's build uses, but the driver's
    grep -o -e "$source_dir/[^ ]*" "$work/example/build.ninja" |
      grep -v -e "^$source_dir/tests/e2e/settingsview" | sort -u
  }
  check "... against the installed headers and libraries only" [ -z "$(outside_paths)" ] ||
    outside_paths

  timeout 20 "$work/example/example/zksettingsview" "$work/view.cfg" >"$work/out" 2>"$work/err"
  status=$?
  check "the example without a display: exit 1 and its hint" \
    [ "$status" -eq 1 ] && grep -qF "braucht einen Bildschirm" "$work/err"

  run_headless() {  # the example's code with the scripted user, on the file; facts in $work/run
    (cd "$work" && XDG_RUNTIME_DIR=$work timeout 60 "$work/example/settingsview_headless" "$1" \
      >"$work/run" 2>"$work/err")
  }
  run_headless "$work/view.cfg"
  check "the example's dialog runs on the headless display" grep -qx "exit=0" "$work/run" ||
    cat "$work/run" "$work/err"
  check "... titled, with the file's first entry" \
    grep -qx "window=Einstellungen ansehen" "$work/run" &&
    grep -qxF 'drawn=[KUNDE] Root = c:\zentik' "$work/run"
  check "... the sections in its status bar" grep -qx "drawn=Abschnitte: KUNDE, PFADE" "$work/run"
  check "... and its button copies the value, with a hint" \
    grep -qxF 'clipboard=c:\zentik' "$work/run" &&
    grep -qx "box=0x2040|Hinweis: Der Wert von Root wurde in die Zwischenablage kopiert." "$work/run"
  run_headless "$work/missing.cfg"
  check "the example on a missing file: an error box and no dialog" \
    grep -q "^box=0x2010|Fehler: beim Lesen der Einstellungsdatei" "$work/run" &&
    ! grep -q "^window=" "$work/run"

  # pkg-config, for builds without CMake.
  echo '#include <cstdio>
#include "libsys/csysstr.h"
#include "zkversion.h"
int main() { std::printf("%s %s\n", String::fromInt(-42).c_str(), ZkVersion); }' >"$work/pc.cpp"
  # shellcheck disable=SC2046  # the flags are words
  timeout 120 c++ -std=c++20 -o "$work/pcprogram" "$work/pc.cpp" \
    $(PKG_CONFIG_PATH=$root$libdir/pkgconfig pkg-config --cflags --libs zentik) 2>"$work/err"
  check "a program builds with pkg-config --cflags --libs zentik" \
    [ "$("$work/pcprogram" 2>&1)" = "-42 $version" ] || cat "$work/err"
else
  echo "skip: no C++ compiler or ninja for the example"
fi

# --- Removed ---
if $use_dpkg; then
  timeout 120 dpkg --root="$root" --purge zkgetmachid libzentik-dev >"$work/dpkg.log" 2>&1
  check "dpkg purges both" [ $? -eq 0 ] || cat "$work/dpkg.log"
  find "$root" -mindepth 1 \( -path "$root/var" -o -path "$root/var/lib" -o \
    -path "$root/var/lib/dpkg" \) -prune -o -print >"$work/left"
else
  xargs -d '\n' rm -f <"$build/install_manifest.txt"
  find "$root" -mindepth 1 -not -type d >"$work/left"
fi
check "nothing is left behind" [ ! -s "$work/left" ] || cat "$work/left"

((failures == 0))
