#!/usr/bin/env bash
# Builds bench/string_bench optimised, runs it 9 times per case and prints the medians of
# CPU time with the ratios String / std::string and table / ICU / strcmp; then, when
# valgrind is installed, counts instructions per iteration under callgrind, which the load
# of a shared machine does not disturb.
#
# Usage: bench/run_string_bench.sh [BENCHMARK ARGS...]    e.g. --benchmark_filter=german
#   BUILD_DIR  build directory (default build/bench, configured by the bench preset)
#   ZK_WERROR  ON/OFF for a BUILD_DIR other than build/bench (default ON)
#   CALLGRIND  0 skips the instruction counts
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
bench_build string_bench
prog=$build/bench/string_bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "== string_bench: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
"$prog" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv "$@" >"$out/run.csv" 2>"$out/context.txt"
grep -v '^\*\*\*WARNING' "$out/context.txt" || true

# Medians of CPU time (ns) by case and implementation, then the ratios.
awk -F, '
  /_median"?,/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    split(name, part, "/"); t[part[1], part[2]] = $4; seen[part[1]] = 1
    if (!(part[1] in order)) { order[part[1]] = ++n; cases[n] = part[1] }
  }
  function show(c, a, b) {
    if ((c, a) in t && (c, b) in t)
      printf "  %-14s %-24s %-12s %12.4g %12.4g %8.2f\n", c, a, b, t[c, a], t[c, b], t[c, a] / t[c, b]
  }
  END {
    printf "\nmedian CPU time, ns (9 repetitions)\n"
    printf "  %-14s %-24s %-12s %12s %12s %8s\n", "case", "A", "B", "A", "B", "A/B"
    for (i = 1; i <= n; ++i) {
      c = cases[i]
      show(c, "String", "std_string")
      show(c, "String_cache_empty", "std_string")
      show(c, "String_cache_full", "std_string")
      show(c, "String_cache_large", "std_string")
      show(c, "table", "icu_utf16")
      show(c, "table", "icu_utf8")
      show(c, "table", "strcmp")
    }
  }' "$out/run.csv"

if [[ ${CALLGRIND:-1} == 0 ]]; then exit 0; fi
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: no instruction counts"
  exit 0
fi

# Instructions of one benchmark run with a fixed number of iterations.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" \
    "$prog" --benchmark_filter="^$1/iterations:" --fixed_iterations="$2" >/dev/null 2>&1
  awk '/^(summary|totals):/ { print $2; exit }' "$out/cg.out"
}

# The difference of two runs cancels start-up and set-up: instructions per iteration.
per_iteration() {
  local small=$(instructions "$1" "$2") large=$(instructions "$1" "$3")
  awk -v a="$small" -v b="$large" -v n=$(($3 - $2)) 'BEGIN { printf "%.1f", (b - a) / n }'
}

printf "\ninstructions per iteration (callgrind)\n"
report() {
  local name=$1 small=$2 large=$3
  printf "  %-28s %14s\n" "$name" "$(per_iteration "$name" "$small" "$large")"
}
report temp40/String 20000 120000
report temp40/String_cache_empty 20000 120000
report temp40/String_cache_full 20000 120000
report temp40/String_cache_large 20000 120000
report temp40/std_string 20000 120000
report append1M/String 1 3
report append1M/std_string 1 3
report german_random/table 20000 120000
report german_random/icu_utf16 20000 120000
report german_late/table 20000 120000
report german_late/icu_utf16 20000 120000
