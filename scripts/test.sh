#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh test
cd build/test
ctest --output-on-failure -j "${QUENDRA_JOBS:-$(nproc)}"
