#!/usr/bin/env bash
# Builds ZKGetMachId and its benchmark optimised and compares the dialog's start with xlogo
# and zenity --info on a private Xvfb (bench/README.md says what is measured).
# Usage: bench/dialog_bench.sh [ROUNDS [OTHER-ZKGETMACHID]]   (build directory: $BUILD_DIR,
# default build/bench; another build of the dialog, an older one say, runs in the same rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
for tool in Xvfb xlogo zenity; do
  command -v "$tool" >/dev/null || { echo "dialog_bench: $tool is not installed" >&2; exit 1; }
done
bench_build ZKGetMachId dialog_bench
"$build/bench/dialog_bench" "${1:-21}" "$build/app/ZKGetMachId" "${@:2}"
