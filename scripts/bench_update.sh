#!/usr/bin/env bash
# A --fast full update of 2,000 small files from quendra-devserver, against curl fetching the same
# URLs one after another (one process, connection reuse), measured in one run; prints the ratio.
# Exit status: 0 both runs completed and the ratio was printed; 1 a run failed (reason on standard error).
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac
cd "$(dirname "$0")/.."
bin=$(cd "${QUENDRA_BIN:-build/release/bin}" && pwd)
out="$(pwd)/build/bench-update"
rm -rf "$out"
mkdir -p "$out/v1/data" "$out/v2/data/small" "$out/v1/Resources" "$out/v2/Resources"
scripts/make-demo-assets.sh "$out/assets-src" >/dev/null
for v in 1 2; do
  "$bin/quendra-pack" bundles "$out/assets-src" "$out/v$v" >/dev/null
  "$bin/quendra-pack" lua content/demo/lua "$out/v$v" >/dev/null
  echo "$v" > "$out/v$v/version.txt"
done
for i in $(seq 2000); do head -c 512 /dev/urandom > "$out/v2/data/small/f$i.bin"; done
cp -R content/demo/builtin "$out/builtin"
"$bin/quendra-pack" package --data "$out/v1" --builtin "$out/builtin" --out "$out/game.apk" >/dev/null
"$bin/quendra-pack" update --from "$out/v1" --to "$out/v2" --out "$out/tree" >/dev/null
cat > "$out/devserver.json" <<JSON
{"port": 0, "login_server": {"web_urls": ["{base}"], "server": 1},
 "hotfix": {"tree": "update", "android_version": "1.0.0"}, "trees": {"update": "$out/tree"}}
JSON
"$bin/quendra-devserver" --config "$out/devserver.json" > "$out/devserver.out" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$out/devserver.out" ] && break; sleep 0.05; done
base=$(head -n 1 "$out/devserver.out")
sed "s#http://127.0.0.1:6060/#${base}#; s#http://127.0.0.1:6061/#${base}#" content/demo/host.json > "$out/host.json"

start=$(date +%s.%N)
"$bin/quendra" run --app "$out/game.apk" --data "$out/data" --host "$out/host.json" --fast \
  --quit-on-failure --log "$out/player.log" > "$out/player.out" 2>/dev/null
shell=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { print a - b }')
grep -o "full update: downloaded [0-9]* files" "$out/player.out" || { echo "the update did not run" >&2; exit 1; }

grep -o '^data/small/[^|]*' "$out/tree/files.txt" | sed "s#^#url = ${base}update/#" | sed 's#$#\noutput = /dev/null#' > "$out/curl.cfg"
start=$(date +%s.%N)
curl -s -K "$out/curl.cfg"
peer=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { print a - b }')
awk -v s="$shell" -v p="$peer" 'BEGIN { printf "full update of 2000 files: shell %.2f s (whole boot, incl. start-up and extraction), curl %.2f s, ratio %.2f\n", s, p, s / p }'
