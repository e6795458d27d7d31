#!/usr/bin/env bash
# Builds the release tree and runs every benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
for b in build/release/bin/*_bench; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
echo "== full update against curl"
scripts/bench_update.sh
