#!/usr/bin/env bash
# The main job: builds the player and the demo package, then boots the demo game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
bin=build/release/bin
out=build/demo
rm -rf "$out"
mkdir -p "$out"
"$bin/quendra-pack" package --builtin content/demo/builtin --out "$out/demo.apk"
"$bin/quendra" run --app "$out/demo.apk" --data "$out/data" --host content/demo/host.json --frames 120 --fast \
  --log "$out/player.log"
echo "demo: log in $out/player.log"
