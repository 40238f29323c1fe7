#!/usr/bin/env bash
# Builds bench/cfg_bench optimised, runs it 9 times per case and prints the medians of CPU
# time with the ratios CCfgDba / inih; then, when valgrind is installed, the instructions of
# one iteration under callgrind, which the load of a shared machine does not disturb.
#
# Usage: bench/run_cfg_bench.sh [BENCHMARK ARGS...]
#   BUILD_DIR  build directory (default build/bench, configured by the bench preset)
#   ZK_WERROR  ON/OFF for a BUILD_DIR other than build/bench (default ON)
#   CALLGRIND  0 skips the instruction counts
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
bench_build cfg_bench
prog=$build/bench/cfg_bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "== cfg_bench: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
"$prog" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv "$@" >"$out/run.csv" 2>"$out/context.txt"
grep -v '^\*\*\*WARNING' "$out/context.txt" || true

awk -F, '
  /_median"?,/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    split(name, part, "/"); t[part[1], part[2]] = $4
    if (!(part[1] in seen)) { seen[part[1]] = 1; cases[++n] = part[1] }
  }
  END {
    printf "\nmedian CPU time, ms (9 repetitions)\n"
    printf "  %-20s %10s %10s %8s\n", "case", "CCfgDba", "inih", "ratio"
    for (i = 1; i <= n; ++i) {
      c = cases[i]
      if ((c, "CCfgDba") in t && (c, "inih") in t)
        printf "  %-20s %10.1f %10.1f %8.2f\n", c, t[c, "CCfgDba"], t[c, "inih"], t[c, "CCfgDba"] / t[c, "inih"]
    }
  }' "$out/run.csv"

if [[ ${CALLGRIND:-1} == 0 ]]; then exit 0; fi
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: no instruction counts"
  exit 0
fi

# Instructions inside one benchmark function, run for a single iteration.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" --toggle-collect="*::$2(*" \
    "$prog" --benchmark_filter="^$1\$" --benchmark_min_time=0.000001 >/dev/null 2>&1
  awk '/^(summary|totals):/ { print $2; exit }' "$out/cg.out"
}

printf "\ninstructions of one iteration (callgrind), millions\n"
printf "  %-20s %10s %10s %8s\n" case CCfgDba inih ratio
# The lookups cases load their store (or map) inside the function, before their loop: their
# counts include one load, and for the store the building of its index on the first lookup.
for pair in load_lookups:loadLookups load:load lookups:lookups lookups_one_section:lookupsOneSection; do
  name=${pair%%:*} fn=${pair##*:}
  a=$(instructions "$name/CCfgDba" "${fn}Store")
  b=$(instructions "$name/inih" "${fn}Inih")
  awk -v c="$name" -v a="$a" -v b="$b" \
    'BEGIN { printf "  %-20s %10.1f %10.1f %8.2f\n", c, a / 1e6, b / 1e6, a / b }'
done
