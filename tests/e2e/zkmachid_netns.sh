#!/usr/bin/env bash
# zkmachid against real interfaces: a fresh network namespace gets veth, bridge and tun
# interfaces with known hardware addresses, and zkmachid run inside it must print the ID
# computed here from those addresses and from `stat -f /`; with an adapter or the adapter
# list made unreadable it must fail and say what it could not read.
# Usage: zkmachid_netns.sh PATH-TO-ZKMACHID
# Exit status 77 (skipped) where no network namespace can be made.
set -euo pipefail

zkmachid=$(realpath "$1")
ns=zkmachid-e2e-$$
failures=0

skip() {
  echo "SKIP: $*"
  exit 77
}

[[ $(id -u) -eq 0 ]] || skip "creating a network namespace needs root"
command -v ip >/dev/null || skip "iproute2 (ip) is not installed"

work=$(mktemp -d)
cleanup() {
  ip netns delete "$ns" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
ip netns add "$ns" 2>/dev/null || skip "this system does not allow network namespaces here"
if ! ip netns exec "$ns" true 2>/dev/null; then
  skip "cannot enter a network namespace (no mount namespace for /sys?)"
fi

in_ns() { timeout 20 ip netns exec "$ns" "$@"; }

# The machine ID's MAC part of a hardware address: bytes in hex without leading zeros,
# joined by "-", then every "-" and "0" removed.
mac_part() {
  local -a bytes
  local text="" i
  IFS=: read -ra bytes <<<"$1"
  for ((i = 0; i < 6; i++)); do
    ((i == 0)) || text+="-"
    text+=$(printf '%X' "0x${bytes[i]}")
  done
  text=${text//-/}
  echo "${text//0/}"
}

# Sectors of / as the machine ID writes them: 512-byte sectors, fragments as clusters,
# the product taken modulo 2^32 and read as a signed number.
disk_number() {
  local fragment blocks per_cluster product
  read -r fragment blocks < <(in_ns stat -f -c '%S %b' /)
  per_cluster=$((fragment / 512))
  ((per_cluster >= 1)) || per_cluster=1
  product=$(((per_cluster * blocks) & 0xFFFFFFFF))
  ((product < 2147483648)) || product=$((product - 4294967296))
  echo "$product"
}

ifindex() { in_ns cat "/sys/class/net/$1/ifindex"; }

check() {  # check WHAT EXPECTED ACTUAL
  if [[ $2 == "$3" ]]; then
    echo "ok: $1 ($3)"
  else
    echo "FAIL: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}

expect_id() {  # expect_id WHAT MAC-PART
  local want=$2
  [[ -z $want ]] || want+="-"
  want+=$(disk_number)
  check "$1" "$want" "$(in_ns "$zkmachid")"
}

# Only loopback and a tun device (no hardware address, not Ethernet): no adapter at all.
in_ns ip tuntap add mode tun name zktun0
expect_id "no adapters: loopback and tun are not adapters" ""

# A veth pair; the kernel numbers the peer first, so look the order up.
in_ns ip link add zka type veth peer name zkb
in_ns ip link set zka address 02:00:5e:10:0a:ff
in_ns ip link set zkb address 0a:1b:00:00:00:0c
in_ns ip link set zkb up
if (($(ifindex zka) < $(ifindex zkb))); then
  first=zka first_address=02:00:5e:10:0a:ff second=zkb
else
  first=zkb first_address=0a:1b:00:00:00:0c second=zka
fi
expect_id "veth pair: the lower interface index comes first, up or down" \
  "$(mac_part $first_address)"

# A bridge and a tap device come later in index order and change nothing; the same
# address twice changes nothing either.
in_ns ip link add zkbr type bridge
in_ns ip link set zkbr address 02:00:00:00:00:01
in_ns ip tuntap add mode tap name zktap0
in_ns ip link set "$second" address "$first_address"
expect_id "bridge, tap and a duplicate address behind the first adapter" \
  "$(mac_part $first_address)"

# The ID follows the first adapter's address as it is now.
in_ns ip link set "$first" address 02:fc:00:00:00:01
expect_id "changed address of the first adapter" "$(mac_part 02:fc:00:00:00:01)"

# With the pair gone the bridge is first.
in_ns ip link delete zka
expect_id "bridge after the pair is gone" "$(mac_part 02:00:00:00:00:01)"

# --explain names every adapter in order, none of them backed by hardware here, and
# ends with the same ID.
explain=$(LC_ALL=C.UTF-8 in_ns "$zkmachid" --explain)
plain=$(in_ns "$zkmachid")
check "--explain ends with the ID" "Maschinenkennung: $plain" "$(tail -n 1 <<<"$explain")"
names=$(grep -oE '^ +[0-9]+\. [a-z0-9]+' <<<"$explain" | awk '{print $2}' | paste -sd ' ')
check "--explain lists the adapters in order" "zkbr zktap0" "$names"
check "--explain says none is a hardware device" 2 \
  "$(grep -c 'Hardware-Ger'$'\xc3\xa4''t: nein' <<<"$explain" || true)"

# spoiled SETUP [ARGS...]: zkmachid in the namespace after the shell commands SETUP, whose
# mounts stay private to this one run; sets status, out and err.
spoiled() {
  local setup=$1
  shift
  status=0
  out=$(LC_ALL=C.UTF-8 in_ns sh -c "$setup"' && exec "$0" "$@"' "$zkmachid" "$@" \
    2>"$work/err") || status=$?
  err=$(<"$work/err")
}

# An adapter that is there but cannot be read is an error that names it, never the next
# adapter's ID. Root reads any file whatever its mode, so a FIFO bound over the first
# adapter's address stands for an unreadable one (a reader that waited on it would hang).
mkfifo "$work/fifo"
unreadable_address="mount --bind $work/fifo /sys/class/net/zkbr/address"
spoiled "$unreadable_address"
check "unreadable address: status 1" 1 "$status"
check "unreadable address: nothing on stdout" "" "$out"
check "unreadable address: the reason names the adapter" \
  "Netzwerkadapter zkbr: Hardwareadresse nicht lesbar (Zugriff verweigert)." \
  "$(tail -n 1 <<<"$err")"
spoiled "$unreadable_address" --explain
check "unreadable address: --explain shows it" 1 \
  "$(grep -c '^    Netzwerkadapter zkbr: Hardwareadresse nicht lesbar' <<<"$out" || true)"
check "unreadable address: --explain lists no other adapter" 0 \
  "$(grep -c zktap0 <<<"$out" || true)"
check "unreadable address: --explain ends without an ID" "Maschinenkennung: (leer)" \
  "$(tail -n 1 <<<"$out")"

# A list of adapters that cannot be read is an error too, not the drive's number alone.
spoiled "mount -t tmpfs zk /sys/class && touch /sys/class/net"
check "unreadable list: status 1" 1 "$status"
check "unreadable list: nothing on stdout" "" "$out"
check "unreadable list: the reason names the list" \
  "Die Liste der Netzwerkadapter ist nicht lesbar (nicht vorhanden)." "$(tail -n 1 <<<"$err")"

((failures == 0)) || exit 1
echo "all namespace checks passed"
