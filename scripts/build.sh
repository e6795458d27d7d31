#!/usr/bin/env bash
# Configures and builds Quendra: `release` (optimised) into build/release, `test` (debug with
# AddressSanitizer and UndefinedBehaviorSanitizer) into build/test. Programs land in build/<kind>/bin/.
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-release}"
case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release -DQUENDRA_SANITIZE=OFF) ;;
  test) flags=(-DCMAKE_BUILD_TYPE=Debug -DQUENDRA_SANITIZE=ON) ;;
  *) echo "usage: scripts/build.sh release|test" >&2; exit 2 ;;
esac
jobs="${QUENDRA_JOBS:-$(nproc)}"
cmake -S . -B "build/$kind" -G Ninja "${flags[@]}" >/dev/null
cmake --build "build/$kind" -j "$jobs"
