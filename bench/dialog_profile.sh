#!/usr/bin/env bash
# Where ZKGetMachId's time goes before its first frame: runs the dialog RUNS times on a private
# Xvfb with ZK_STARTUP_TRACE (milestones of the X11 display, see platform/user/x11/x11trace.h)
# and LD_DEBUG=statistics (the dynamic loader's own count of cycles), each run with a fresh
# HOME, and prints the median time from the start to each milestone.
# Usage: bench/dialog_profile.sh [RUNS] [ZKGETMACHID]   (default: builds build/bench's)
# DIALOG_BENCH_HOMES=kept: one home for all runs (later starts), as in dialog_bench.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
program=${2:-}
if [[ -z $program ]]; then
  source bench/common.sh
  bench_build ZKGetMachId
  program=$build/app/ZKGetMachId
fi
program=$(realpath "$program")

work=$(mktemp -d)
server=
finish() {
  [[ -n $server ]] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
# -noreset: without it the server resets (and compiles its keymap again) whenever the
# program, its only client, ends, and the next run's connection waits for that.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x800x24 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")

for run in $(seq "$runs"); do
  home=$work/home$run
  [[ ${DIALOG_BENCH_HOMES:-} == kept ]] && home=$work/home  # later starts: one home for all runs
  mkdir -p "$home"/{config,cache,data,runtime}
  chmod 700 "$home/runtime"
  start=$EPOCHREALTIME
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
    XDG_RUNTIME_DIR=$home/runtime ZK_STARTUP_TRACE=1 LD_DEBUG=statistics \
    "$program" 2>"$work/trace$run" &
  pid=$!
  for _ in $(seq 500); do
    grep -q 'icon sent' "$work/trace$run" && break
    sleep 0.01
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v start="$start" '
    /^zk-trace/ { $1 = ""; t = $2; $2 = ""; sub(/^ +/, ""); if (!($0 in seen)) { seen[$0] = 1; printf "%s\t%.2f\n", $0, (t - start) * 1000 } }
    /total startup time in dynamic loader/ { cycles = $(NF - 1) }
    END { printf "dynamic loader (million cycles)\t%.2f\n", cycles / 1e6 }' "$work/trace$run"
  [[ ${DIALOG_BENCH_HOMES:-} == kept ]] || rm -rf "$home"
done | awk -F '\t' '
  { if (!($1 in n)) order[++count] = $1; values[$1, ++n[$1]] = $2 }
  END {
    printf "dialog_profile: %d runs, median (p10 to p90) from just before exec, ms\n", '"$runs"'
    for (i = 1; i <= count; ++i) {
      key = order[i]; m = n[key]
      for (a = 1; a <= m; ++a) v[a] = values[key, a]
      for (a = 1; a <= m; ++a) for (b = a + 1; b <= m; ++b) if (v[b] < v[a]) { t = v[a]; v[a] = v[b]; v[b] = t }
      printf "  %-34s %8.2f  (%.2f to %.2f)\n", key, v[int((m + 1) / 2)], v[int(m * 0.1 + 1)], v[int(m * 0.9 + 0.5)]
    }
  }'
