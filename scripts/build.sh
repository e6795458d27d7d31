#!/usr/bin/env bash
# Configures and builds Quendra: `release` (optimised) into build/release, `test` (debug with
# AddressSanitizer and UndefinedBehaviorSanitizer) into build/test. Programs land in build/<kind>/bin/.
# `tsan` builds with ThreadSanitizer into build/tsan only what the net, update, scripting and engine
# (engine, assets, lua) tests need, and runs those tests (exit status: the build's, else ctest's).
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac
cd "$(dirname "$0")/.."
kind="${1:-release}"
targets=()
case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release -DQUENDRA_SANITIZE=OFF) ;;
  test) flags=(-DCMAKE_BUILD_TYPE=Debug -DQUENDRA_SANITIZE=ON) ;;
  tsan)
    # Assertions on, light optimisation and line tables only: quick to build, quick enough to run.
    flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1"
           -DQUENDRA_SANITIZE=OFF -DQUENDRA_TSAN=ON -DQUENDRA_BENCH=OFF)
    # The engine's threaded parts are tested in engine/, assets/ (asynchronous bundles) and lua/.
    tsan_tests=(net update scripting engine assets lua)
    # Each test program pulls in the programs it runs.
    for t in "${tsan_tests[@]}"; do targets+=(--target "test_$t"); done
    ;;
  *) echo "usage: scripts/build.sh release|test|tsan" >&2; exit 2 ;;
esac
jobs="${QUENDRA_JOBS:-$(nproc)}"
cmake -S . -B "build/$kind" -G Ninja "${flags[@]}" >/dev/null
cmake --build "build/$kind" -j "$jobs" "${targets[@]}"
if [[ "$kind" == tsan ]]; then
  # Inherited by the programs the tests start.
  export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan-suppressions.txt second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
  cd build/tsan
  pattern="^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
  ctest --output-on-failure -j "$jobs" -R "$pattern"
fi
