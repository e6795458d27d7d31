#!/usr/bin/env bash
# Builds the release tree and runs every benchmark program.
# Exit status: 0 every benchmark ran, otherwise the failing build's or program's status.
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
for b in build/release/bin/*_bench; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
echo "== full update against curl"
scripts/bench_update.sh
