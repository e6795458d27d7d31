#!/usr/bin/env bash
# Release day on one machine: N players (default 100) install and update at once, each into its own
# data folder, from one nginx on 127.0.0.1 (quendra-devserver answers the login and hot-update
# queries). Every folder must end exact (each file of the published list with its digest). Prints
# the wall time, the bytes nginx served and the aggregate throughput, against curl fetching the same
# N x files with N transfers in parallel. Not run by CI. FILES sets the small files per update (2000).
# Usage: scripts/bench_fleet.sh [N]
# Exit status: 0 every player ended exact and the figures were printed; 1 otherwise (reason on standard error).
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac
players=${1:-100}
files=${FILES:-2000}
case "$players$files" in *[!0-9]*) echo "bench_fleet: N and FILES are counts" >&2; exit 1 ;; esac
cd "$(dirname "$0")/.."
bin=$(cd "${QUENDRA_BIN:-build/release/bin}" && pwd)
out="$(pwd)/build/bench-fleet"
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx_bin" ] || { echo "bench_fleet: nginx is not installed (scripts/install-deps.sh)" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out/v1/data" "$out/v2/data/small" "$out/v1/Resources" "$out/v2/Resources" "$out/nginx" "$out/players"
scripts/make-demo-assets.sh "$out/assets-src" >/dev/null
for v in 1 2; do
  "$bin/quendra-pack" bundles "$out/assets-src" "$out/v$v" >/dev/null
  "$bin/quendra-pack" lua content/demo/lua "$out/v$v" >/dev/null
  echo "$v" > "$out/v$v/version.txt"
done
for i in $(seq "$files"); do head -c 512 /dev/urandom > "$out/v2/data/small/f$i.bin"; done
"$bin/quendra-pack" update --from "$out/v1" --to "$out/v2" --out "$out/tree" >/dev/null

pids=()
stop_all() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap stop_all EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

nginx_port=$(free_port)
user_line=""
[ "$(id -u)" -eq 0 ] && user_line="user $(id -un);"
cat > "$out/nginx/nginx.conf" <<CONF
$user_line
worker_processes auto;
daemon off;
pid $out/nginx/nginx.pid;
error_log $out/nginx/error.log;
events { worker_connections 4096; }
http {
  log_format sent '\$bytes_sent';
  access_log $out/nginx/access.log sent;
  client_body_temp_path $out/nginx/body;
  proxy_temp_path $out/nginx/proxy;
  fastcgi_temp_path $out/nginx/fastcgi;
  uwsgi_temp_path $out/nginx/uwsgi;
  scgi_temp_path $out/nginx/scgi;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$nginx_port backlog=4096;
    location /update/ { alias $out/tree/; }
  }
}
CONF
"$nginx_bin" -e "$out/nginx/error.log" -p "$out/nginx" -c "$out/nginx/nginx.conf" &
pids+=($!)
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$nginx_port/update/files.txt" && break; sleep 0.05; done
curl -s -o /dev/null "http://127.0.0.1:$nginx_port/update/files.txt" ||
  { echo "bench_fleet: nginx did not start: $(cat "$out/nginx/error.log")" >&2; exit 1; }

http_port=$(free_port)
tcp_port=$(free_port)
cat > "$out/devserver.json" <<JSON
{"port": 0, "login_server": {"web_urls": ["{base}"], "server": 1},
 "hotfix": {"tree": "update", "android_version": "1.0.0", "android_url": "http://127.0.0.1:$nginx_port/update/"},
 "trees": {"update": "$out/tree"},
 "game_http": {"port": $http_port, "commands": {"2001": {"data": "pong"}}},
 "game_tcp": {"port": $tcp_port, "replies": {"1001": [{"id": 1002, "body": "welcome"}]}}}
JSON
"$bin/quendra-devserver" --config "$out/devserver.json" > "$out/devserver.out" 2>"$out/devserver.err" &
pids+=($!)
for _ in $(seq 100); do grep -q "^game_tcp" "$out/devserver.out" 2>/dev/null && break; sleep 0.05; done
grep -q "^game_tcp" "$out/devserver.out" ||
  { echo "bench_fleet: quendra-devserver did not start: $(cat "$out/devserver.err")" >&2; exit 1; }
base=$(head -n 1 "$out/devserver.out")
sed "s#http://127.0.0.1:6060/#${base}#; s#http://127.0.0.1:6061/#${base}#" content/demo/host.json > "$out/host.json"
cp -R content/demo/builtin "$out/builtin"
cat > "$out/builtin/QuendraConfig.json" <<JSON
{"firstUrlHost": "127.0.0.1",
 "serverHosts": {"mainServerHost": "127.0.0.1", "mainServerPort": $http_port,
                 "socketServerHost": "127.0.0.1", "socketServerPort": $tcp_port}}
JSON
"$bin/quendra-pack" package --data "$out/v1" --builtin "$out/builtin" --out "$out/game.apk" >/dev/null

: > "$out/nginx/access.log"
start=$(date +%s.%N)
players_pids=()
for i in $(seq "$players"); do
  "$bin/quendra" run --app "$out/game.apk" --data "$out/players/$i" --host "$out/host.json" --fast --timeout 600 \
    --quit-on-failure --log "$out/players/$i.log" > "$out/players/$i.out" 2>/dev/null &
  players_pids+=($!)
done
failed=0
for i in "${!players_pids[@]}"; do wait "${players_pids[$i]}" || { echo "bench_fleet: player $((i + 1)) failed" >&2; failed=1; }; done
wall=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { print a - b }')
served=$(awk '{ s += $1 } END { print s + 0 }' "$out/nginx/access.log")

# Every player's folder holds each listed file with its listed digest.
python3 - "$out/tree/files.txt" "$out/players" "$players" <<'PY' || failed=1
import hashlib, os, sys
listing, root, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
entries = [l.split("|")[:2] for l in open(listing).read().splitlines() if "|" in l]
bad = 0
for i in range(1, n + 1):
    apps = [d for d in os.listdir(os.path.join(root, str(i))) if os.path.isdir(os.path.join(root, str(i), d))]
    folder = os.path.join(root, str(i), apps[0]) if len(apps) == 1 else None
    for path, digest in entries:
        try:
            ok = folder is not None and hashlib.md5(open(os.path.join(folder, path), "rb").read()).hexdigest() == digest
        except OSError:
            ok = False
        if not ok:
            bad += 1
            if bad <= 5:
                print(f"bench_fleet: player {i}: {path} is missing or differs", file=sys.stderr)
sys.exit(1 if bad else 0)
PY
[ "$failed" -eq 0 ] || { echo "bench_fleet: not every player ended exact (logs in $out/players)" >&2; exit 1; }

grep -o '^data/small/[^|]*' "$out/tree/files.txt" | sed "s#^#url = http://127.0.0.1:$nginx_port/update/#" |
  sed 's#$#\noutput = /dev/null#' > "$out/curl-one.cfg"
for _ in $(seq "$players"); do cat "$out/curl-one.cfg"; done > "$out/curl.cfg"
: > "$out/nginx/access.log"
start=$(date +%s.%N)
curl -s --no-progress-meter --parallel --parallel-max "$players" -K "$out/curl.cfg"
peer=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { print a - b }')
peer_served=$(awk '{ s += $1 } END { print s + 0 }' "$out/nginx/access.log")
awk -v n="$players" -v f="$files" -v w="$wall" -v s="$served" -v p="$peer" -v ps="$peer_served" 'BEGIN {
  printf "fleet of %d players, %d files each: wall %.2f s, nginx served %.1f MB, %.2f MB/s\n", n, f, w, s / 1e6, s / 1e6 / w
  printf "curl --parallel (%d at a time, same %d x %d files): %.2f s, %.1f MB, %.2f MB/s\n", n, n, f, p, ps / 1e6, ps / 1e6 / p
  printf "aggregate throughput ratio fleet/curl: %.2f\n", (s / w) / (ps / p)
}'
