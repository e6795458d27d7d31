#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz and runs each for SECONDS (default 30)
# on its corpus, starting from the seeds in fuzz/corpus/<target>/. New inputs go to
# build/fuzz/corpus/<target>/, crashes to build/fuzz/crashes/<target>/.
# Exit status: 0 no target failed, 1 a target crashed or the build failed, 2 bad arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ $# -gt 1 ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed" >&2; exit 1; }
targets=(code_factory byte_buffer)
CXX=clang++ CC=clang cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDRA_FUZZ=ON \
  -DQUENDRA_TESTS=OFF -DQUENDRA_BENCH=OFF >/dev/null || exit 1
build_targets=()
for t in "${targets[@]}"; do build_targets+=(--target "fuzz_$t"); done
cmake --build build/fuzz -j "${QUENDRA_JOBS:-$(nproc)}" "${build_targets[@]}" || exit 1
status=0
for t in "${targets[@]}"; do
  corpus="build/fuzz/corpus/$t" crashes="build/fuzz/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  echo "fuzz.sh: $t for ${seconds}s"
  if ! "build/fuzz/bin/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$crashes/" \
      "$corpus" "fuzz/corpus/$t" >"build/fuzz/$t.log" 2>&1; then
    echo "fuzz.sh: $t failed; see build/fuzz/$t.log and $crashes/" >&2
    status=1
  fi
done
exit $status
