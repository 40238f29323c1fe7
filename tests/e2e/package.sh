#!/usr/bin/env bash
# The Debian package as a newcomer gets it: built with cpack from a build tree, checked by
# lintian, installed with dpkg into a private root (the libraries it depends on taken over
# from this machine's package database, so dpkg checks the dependencies), used from there,
# its manual pages rendered and its desktop entry validated, then purged without a trace.
# Without root rights (or with ZK_PACKAGE_NO_DPKG=1) it installs with cmake --install into a
# temporary prefix instead.
# Exits 77 (skipped) when cpack's tools for Debian packages are missing.
# Usage: package.sh BUILD-DIR PROGRAM...   (the programs the build tree has)
set -uo pipefail

build=$1
shift
programs=("$@")
source "$(dirname "$0")/cli_checks.sh"
for tool in dpkg-deb dpkg-shlibdeps fakeroot; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
unset DISPLAY

timeout 300 cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/pkg/*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
dpkg-deb -e "$deb" "$work/control"
field() { dpkg-deb -f "$deb" "$1"; }

# --- The package itself ---
check "package name and section" [ "$(field Package)" = zkgetmachid -a "$(field Section)" = utils ]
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
check "no maintainer scripts" \
  [ ! -e "$work/control/preinst" -a ! -e "$work/control/postinst" -a \
    ! -e "$work/control/prerm" -a ! -e "$work/control/postrm" ]
if command -v lintian >/dev/null; then
  timeout 300 lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1
  lintian_status=$?
  grep -E '^[EW]:' "$work/lintian.log"
  check "lintian finds no error" [ "$lintian_status" -eq 0 ]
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
  for package in $(field Depends | tr ',' '\n' | awk '{print $1}'); do
    dpkg-query -s "$package" >>"$admin/status" 2>/dev/null && echo >>"$admin/status"
  done
  timeout 120 dpkg --root="$root" -i "$deb" >"$work/dpkg.log" 2>&1
  check "dpkg installs it, its dependencies met" [ $? -eq 0 ] || cat "$work/dpkg.log"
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

# --- Removed ---
if $use_dpkg; then
  timeout 120 dpkg --root="$root" --purge zkgetmachid >"$work/dpkg.log" 2>&1
  check "dpkg purges it" [ $? -eq 0 ] || cat "$work/dpkg.log"
  find "$root" -mindepth 1 \( -path "$root/var" -o -path "$root/var/lib" -o \
    -path "$root/var/lib/dpkg" \) -prune -o -print >"$work/left"
else
  xargs -d '\n' rm -f <"$build/install_manifest.txt"
  find "$root" -mindepth 1 -not -type d >"$work/left"
fi
check "nothing is left behind" [ ! -s "$work/left" ] || cat "$work/left"

((failures == 0))
