#!/usr/bin/env bash
# Where the dialog's start differs from xlogo's: both run in turn on a private Xvfb, and the
# kernel's probes on libX11 (uprobes, through perf) time each start from exec to the call of
# XOpenDisplay, the connection itself, and from the connection to the request that maps the
# window. No program is changed or rebuilt for it, and both are timed alike. Needs root (perf
# probe); DIALOG_BENCH_HOMES=kept measures later starts, as in dialog_bench.
# Usage: bench/dialog_timeline.sh [ROUNDS [OTHER-ZKGETMACHID]]   (another build of the dialog,
# an older one say, runs in the same rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-31}
for tool in perf Xvfb xlogo; do
  command -v "$tool" >/dev/null || { echo "dialog_timeline: $tool is not installed" >&2; exit 1; }
done
[[ $(id -u) -eq 0 ]] || { echo "dialog_timeline: perf probe needs root" >&2; exit 1; }
source bench/common.sh
bench_build ZKGetMachId
program=$(realpath "$build/app/ZKGetMachId")
other=${2:+$(realpath "$2")}
libx11=$(ldconfig -p | awk '/libX11\.so\.6 .*x86-64/ {print $NF; exit}')

work=$(mktemp -d)
server=
finish() {
  [[ -n $server ]] && kill "$server" 2>/dev/null
  perf probe -q -d 'zk_timeline:*' 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
for point in open=XOpenDisplay opened=XOpenDisplay%return map=XMapWindow raise=XMapRaised; do
  perf probe -q -x "$libx11" -a "zk_timeline:$point" >/dev/null
done
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x800x24 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")

# one NAME COMMAND...: one start, printed as "NAME exec-to-open open-itself open-to-map" (ms).
one() {
  local name=$1 home=$work/home
  shift
  [[ ${DIALOG_BENCH_HOMES:-} == kept ]] || home=$work/home-$RANDOM$RANDOM
  mkdir -p "$home"/{config,cache,data,runtime} && chmod 700 "$home/runtime"
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
    XDG_RUNTIME_DIR=$home/runtime perf record -q -o "$work/data" \
    -e sched:sched_process_exec -e 'zk_timeline:*' -- timeout 0.5 "$@" >/dev/null 2>&1 || true
  perf script -i "$work/data" -F comm,time,event 2>/dev/null | awk -v name="$name" '
    $1 != "timeout" && /sched_process_exec/ { exec = $2 + 0 }
    /zk_timeline:open:/ && !open { open = $2 + 0 }
    /zk_timeline:opened/ && !opened { opened = $2 + 0 }
    /zk_timeline:(map|raise):/ && !mapped { mapped = $2 + 0 }
    END { if (exec && mapped) printf "%s %.3f %.3f %.3f\n", name, (open - exec) * 1000,
                                      (opened - open) * 1000, (mapped - opened) * 1000 }'
  [[ ${DIALOG_BENCH_HOMES:-} == kept ]] || rm -rf "$home"
}

one warm-up "$program" >/dev/null
one warm-up xlogo >/dev/null
[[ -n $other ]] && one warm-up "$other" >/dev/null
for round in $(seq "$rounds"); do
  if ((round % 2)); then one ZKGetMachId "$program"; one xlogo xlogo
  else one xlogo xlogo; one ZKGetMachId "$program"; fi
  [[ -z $other ]] || one other "$other"
done >"$work/times"
echo "dialog_timeline: $rounds rounds, medians in ms (p25 to p75), Xvfb without a window manager," \
  "${DIALOG_BENCH_HOMES:-fresh} homes"
for name in ZKGetMachId xlogo ${other:+other}; do
  printf '%-12s' "$name"
  for column in 2 3 4; do
    awk -v n="$name" -v c="$column" '$1 == n { print $c }' "$work/times" | sort -n | awk -v c="$column" '
      { v[NR] = $1 }
      END { split("exec-to-XOpenDisplay XOpenDisplay XOpenDisplay-to-map", what, " ")
            printf "  %s %6.2f (%.2f to %.2f)", what[c - 1], v[int((NR + 1) / 2)],
                   v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
  done
  echo
done
