#!/usr/bin/env bash
# Builds zkmachid and its benchmark optimised and compares zkmachid with `ip -o link`.
# Usage: bench/machid_bench.sh [RUNS]      (build directory: $BUILD_DIR, default build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
bench_build zkmachid machid_bench
"$build/bench/machid_bench" "${1:-501}" "$build/app/zkmachid"
