#!/usr/bin/env bash
# A --fast full update of 2,000 small files, its tree served once by Debian's nginx and once by
# quendra-devserver (both on 127.0.0.1), each against curl fetching the same URLs one after another
# from the same server (one process, connection reuse), measured in one run. The update's time runs
# from its request for files.txt to the content start (the player's log), the rest of the boot aside.
# Prints one line per server:
#   full update of 2000 files from <server>: update <s> s, curl <s> s, throughput ratio <curl/update>
# and one for a --fast run that waits for a reply that never comes (the content current, the demo
# waits 10 real seconds for an SDK login nobody sends), its CPU time (getrusage of the child)
# against its wall time:
#   waiting --fast run: cpu <s> s, wall <s> s, cpu/wall <ratio>
# Exit status: 0 every run completed and its line was printed; 1 a run failed (reason on standard error).
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac
cd "$(dirname "$0")/.."
bin=$(cd "${QUENDRA_BIN:-build/release/bin}" && pwd)
out="$(pwd)/build/bench-update"
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx_bin" ] || { echo "bench_update: nginx is not installed (scripts/install-deps.sh)" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out/v1/data" "$out/v2/data/small" "$out/v1/Resources" "$out/v2/Resources" "$out/nginx"
scripts/make-demo-assets.sh "$out/assets-src" >/dev/null
for v in 1 2; do
  "$bin/quendra-pack" bundles "$out/assets-src" "$out/v$v" >/dev/null
  "$bin/quendra-pack" lua content/demo/lua "$out/v$v" >/dev/null
  echo "$v" > "$out/v$v/version.txt"
done
for i in $(seq 2000); do head -c 512 /dev/urandom > "$out/v2/data/small/f$i.bin"; done
"$bin/quendra-pack" update --from "$out/v1" --to "$out/v2" --out "$out/tree" >/dev/null

pids=()
stop_all() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap stop_all EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_http() {  # <url>: true once it answers
  for _ in $(seq 100); do curl -s -o /dev/null "$1" && return 0; sleep 0.05; done
  return 1
}

# nginx with its own configuration and files, in the foreground of its own process so it stops by PID.
nginx_port=$(free_port)
user_line=""
[ "$(id -u)" -eq 0 ] && user_line="user $(id -un);"
cat > "$out/nginx/nginx.conf" <<CONF
$user_line
worker_processes 1;
daemon off;
pid $out/nginx/nginx.pid;
error_log $out/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $out/nginx/body;
  proxy_temp_path $out/nginx/proxy;
  fastcgi_temp_path $out/nginx/fastcgi;
  uwsgi_temp_path $out/nginx/uwsgi;
  scgi_temp_path $out/nginx/scgi;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$nginx_port;
    location /update/ { alias $out/tree/; }
  }
}
CONF
"$nginx_bin" -e "$out/nginx/error.log" -p "$out/nginx" -c "$out/nginx/nginx.conf" &
pids+=($!)
wait_http "http://127.0.0.1:$nginx_port/update/files.txt" ||
  { echo "bench_update: nginx did not start: $(cat "$out/nginx/error.log")" >&2; exit 1; }

# quendra-devserver: the login and hot-update queries (both runs), the tree (its own run) and the
# game servers the demo content talks to once it has started.
http_port=$(free_port)
tcp_port=$(free_port)
start_devserver() {  # <name> [extra hotfix fields]: sets base
  cat > "$out/devserver-$1.json" <<JSON
{"port": 0, "login_server": {"web_urls": ["{base}"], "server": 1},
 "hotfix": {"tree": "update", "android_version": "1.0.0"${2:-}}, "trees": {"update": "$out/tree"},
 "game_http": {"port": $http_port, "commands": {"2001": {"data": "pong"}}},
 "game_tcp": {"port": $tcp_port, "replies": {"1001": [{"id": 1002, "body": "welcome"}]}}}
JSON
  "$bin/quendra-devserver" --config "$out/devserver-$1.json" > "$out/devserver-$1.out" 2>"$out/devserver-$1.err" &
  devserver=$!
  pids+=($devserver)
  for _ in $(seq 100); do grep -q "^game_tcp" "$out/devserver-$1.out" 2>/dev/null && break; sleep 0.05; done
  grep -q "^game_tcp" "$out/devserver-$1.out" ||
    { echo "bench_update: quendra-devserver did not start: $(cat "$out/devserver-$1.err")" >&2; exit 1; }
  base=$(head -n 1 "$out/devserver-$1.out")
}

cp -R content/demo/builtin "$out/builtin"
cat > "$out/builtin/QuendraConfig.json" <<JSON
{"firstUrlHost": "127.0.0.1",
 "serverHosts": {"mainServerHost": "127.0.0.1", "mainServerPort": $http_port,
                 "socketServerHost": "127.0.0.1", "socketServerPort": $tcp_port}}
JSON
"$bin/quendra-pack" package --data "$out/v1" --builtin "$out/builtin" --out "$out/game.apk" >/dev/null

stamp() { sed -n 's/^\[\([0-9-]* [0-9:.]*\)\].*/\1/p' | head -n 1 | { read -r d t; date -d "$d $t" +%s.%N; }; }

run() {  # <server name> <update address>
  local name=$1 url=$2 log="$out/player-$1.log"
  rm -rf "$out/data-$name"
  sed "s#http://127.0.0.1:6060/#${base}#; s#http://127.0.0.1:6061/#${base}#" content/demo/host.json > "$out/host-$name.json"
  "$bin/quendra" run --app "$out/game.apk" --data "$out/data-$name" --host "$out/host-$name.json" --fast \
    --timeout 120 --quit-on-failure --log "$log" > "$out/player-$name.out" 2>/dev/null ||
    { echo "bench_update: the $name run failed; see $log" >&2; exit 1; }
  grep -q "full update: downloaded 2001 files" "$out/player-$name.out" ||
    { echo "bench_update: the $name run did not update 2001 files; see $log" >&2; exit 1; }
  local t0 t1
  t0=$(grep "LoadUpdate---->>>.*files.txt" "$log" | stamp)
  t1=$(sed -n '/LoadUpdate---->>>.*files.txt/,$p' "$log" | grep "正在加载lua bundle" | stamp)
  grep -o '^data/small/[^|]*' "$out/tree/files.txt" | sed "s#^#url = ${url}#" | sed 's#$#\noutput = /dev/null#' \
    > "$out/curl-$name.cfg"
  local start peer
  start=$(date +%s.%N)
  curl -s -K "$out/curl-$name.cfg"
  peer=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { print a - b }')
  awk -v s="$(awk -v a="$t1" -v b="$t0" 'BEGIN { print a - b }')" -v p="$peer" -v n="$name" \
    'BEGIN { printf "full update of 2000 files from %s: update %.3f s, curl %.3f s, throughput ratio %.2f\n", n, s, p, p / s }'
}

start_devserver nginx ", \"android_url\": \"http://127.0.0.1:$nginx_port/update/\""
run nginx "http://127.0.0.1:$nginx_port/update/"
# The same data folder again: nothing to update, and the login the demo waits for never comes.
python3 - "$bin/quendra" "$out" <<'PY'
import json, resource, subprocess, sys, time
player, out = sys.argv[1], sys.argv[2]
# The host that never answers the login: the profile without its scripted replies.
host = json.load(open(f"{out}/host-nginx.json"))
host.pop("replies", None)
json.dump(host, open(f"{out}/host-waiting.json", "w"))
before, start = resource.getrusage(resource.RUSAGE_CHILDREN), time.monotonic()
run = subprocess.run([player, "run", "--app", f"{out}/game.apk", "--data", f"{out}/data-nginx",
                      "--host", f"{out}/host-waiting.json", "--fast", "--timeout", "60", "--quit-on-failure",
                      "--log", f"{out}/player-waiting.log"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
wall, after = time.monotonic() - start, resource.getrusage(resource.RUSAGE_CHILDREN)
if run.returncode != 0 or "no SDK login within 10 s" not in run.stdout:
    sys.exit(f"bench_update: the waiting run did not wait for the login; see {out}/player-waiting.log")
cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
print(f"waiting --fast run: cpu {cpu:.3f} s, wall {wall:.3f} s, cpu/wall {cpu / wall:.3f}")
PY
kill "$devserver"; wait "$devserver" 2>/dev/null || true
start_devserver devserver
run devserver "${base}update/"
