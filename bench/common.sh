# Sourced by the benchmark scripts: builds the named targets optimised and sets $build.
#   BUILD_DIR  build directory (default build/bench, configured by the bench preset)
#   ZK_WERROR  ON/OFF for a BUILD_DIR other than build/bench (default ON)
bench_build() {
  build=${BUILD_DIR:-build/bench}
  if [[ $build == build/bench ]]; then
    cmake --preset bench >/dev/null
  else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZK_BENCH=ON \
      -DZK_WERROR="${ZK_WERROR:-ON}" >/dev/null
  fi
  cmake --build "$build" -j2 --target "$@" >/dev/null
}
