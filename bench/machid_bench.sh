#!/usr/bin/env bash
# Builds zkmachid and its benchmark optimised and compares zkmachid with `ip -o link`.
# Usage: bench/machid_bench.sh [RUNS]      (build directory: $BUILD_DIR, default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
if [[ $build == build/bench ]]; then
  cmake --preset bench >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZK_WERROR=ON -DZK_BENCH=ON >/dev/null
fi
cmake --build "$build" -j2 --target zkmachid machid_bench >/dev/null
"$build/bench/machid_bench" "${1:-501}" "$build/app/zkmachid"
