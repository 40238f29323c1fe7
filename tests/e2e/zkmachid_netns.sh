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

# --explain --json: the same adapters and ID as --explain, as JSON that parses. Names are
# outside input: a quote, a backslash, UTF-8 and a byte that is no UTF-8 still give JSON
# that parses, with the name's bytes kept in nameHex.
quoted=$'zk"\\\xc3\xa4' broken=$'zk\xff'
in_ns ip link add "$quoted" type veth peer name "$broken"
if (($(ifindex "$quoted") < $(ifindex "$broken"))); then
  weird_names="$quoted "$'zk\xef\xbf\xbd'
else
  weird_names=$'zk\xef\xbf\xbd '"$quoted"
fi
json_field() {  # json_field PYTHON-EXPRESSION-OF-d: evaluated on --explain --json's object
  in_ns "$zkmachid" --explain --json |
    PYTHONIOENCODING=utf-8 python3 -c \
      'import json, sys; d = json.load(sys.stdin); print(eval(sys.argv[1]))' "$1" 2>&1
}
explain=$(LC_ALL=C.UTF-8 in_ns "$zkmachid" --explain)
check "--explain --json is ASCII" "" \
  "$(in_ns "$zkmachid" --explain --json | LC_ALL=C tr -d '\11\12\40-\176')"
check "--json lists as many adapters as --explain" \
  "$(grep -cE '^ +[0-9]+\. ' <<<"$explain")" "$(json_field 'len(d["adapters"])')"
check "... in the same order, names as characters" "zkbr zktap0 $weird_names" \
  "$(json_field '" ".join(a["name"] for a in d["adapters"])')"
check "... the bytes of a name that is no UTF-8" $'zk\xef\xbf\xbd' \
  "$(json_field '[a["name"] for a in d["adapters"] if a["nameHex"] == "7a6bff"][0]')"
check "... the first is used, none is a hardware device" "True False False False / False" \
  "$(json_field '(" ".join(str(a["used"]) for a in d["adapters"]) + " / " +
                  str(any(a["hardwareBacked"] for a in d["adapters"])))')"
check "... the same ID" "$(in_ns "$zkmachid")" "$(json_field 'd["id"]')"
check "... the first address" 02:00:00:00:00:01 "$(json_field 'd["adapters"][0]["address"]')"
in_ns ip link delete "$broken"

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
spoiled "$unreadable_address" --explain --json
check "unreadable address: --json exits as --explain" 1 "$status"
check "unreadable address: --json gives JSON without an ID, naming the adapter" \
  "None False Netzwerkadapter zkbr: Hardwareadresse nicht lesbar (Zugriff verweigert)." \
  "$(python3 -c 'import json, sys; d = json.load(sys.stdin)
print(d["id"], d["adaptersReadable"], d["problems"][-1])' <<<"$out" 2>&1)"

# A list of adapters that cannot be read is an error too, not the drive's number alone.
spoiled "mount -t tmpfs zk /sys/class && touch /sys/class/net"
check "unreadable list: status 1" 1 "$status"
check "unreadable list: nothing on stdout" "" "$out"
check "unreadable list: the reason names the list" \
  "Die Liste der Netzwerkadapter ist nicht lesbar (nicht vorhanden)." "$(tail -n 1 <<<"$err")"

((failures == 0)) || exit 1
echo "all namespace checks passed"
