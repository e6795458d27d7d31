#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
# Exit status: 0 the build succeeded and every test passed; otherwise the build's or ctest's status.
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh test
cd build/test
ctest --output-on-failure -j "${QUENDRA_JOBS:-$(nproc)}"
