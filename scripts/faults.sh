#!/usr/bin/env bash
# Kills the player with SIGKILL at random moments of the content install and both update paths,
# restarts it each time, and checks that the data folder ends up exactly the published content;
# then runs the update against injected server faults (a missing file, a truncated body, a
# stalled server) and checks that each ends in the failure report and that a run after the fault
# is cleared succeeds.
#   scripts/faults.sh [--long]      (short: 4 kills per path; long: 12 per path)
set -euo pipefail
cd "$(dirname "$0")/.."
kills=4
[ "${1:-}" = "--long" ] && kills=12
if [ -z "${QUENDRA_BIN:-}" ]; then
  scripts/install-deps.sh
  scripts/build.sh release >/dev/null
fi
bin=$(cd "${QUENDRA_BIN:-build/release/bin}" && pwd)
out="$(pwd)/build/faults"
rm -rf "$out"
mkdir -p "$out"
fail() { echo "faults: FAIL: $*" >&2; exit 1; }

# Content: the demo plus a bulk of files, so extraction and downloads take long enough to be cut.
scripts/make-demo-assets.sh "$out/assets-src" >/dev/null
cp -R content/demo/builtin "$out/builtin"
# No game server runs here: the demo's connect attempt must still stay on this machine.
printf '{"firstUrlHost": "127.0.0.1", "downloadStallSeconds": 2,
 "serverHosts": {"mainServerHost": "127.0.0.1", "socketServerHost": "127.0.0.1"}}\n' > "$out/builtin/QuendraConfig.json"
for v in 1 2; do
  "$bin/quendra-pack" bundles "$out/assets-src" "$out/v$v" >/dev/null
  "$bin/quendra-pack" lua content/demo/lua "$out/v$v" >/dev/null
  echo "$v" > "$out/v$v/version.txt"
  mkdir -p "$out/v$v/data/bulk"
done
for i in $(seq 200); do
  head -c 24000 /dev/urandom > "$out/v1/data/bulk/f$i.bin"
  cp "$out/v1/data/bulk/f$i.bin" "$out/v2/data/bulk/f$i.bin"
done
for i in $(seq 1 3 120); do head -c 24000 /dev/urandom > "$out/v2/data/bulk/f$i.bin"; done
"$bin/quendra-pack" package --data "$out/v1" --builtin "$out/builtin" --out "$out/game.apk" >/dev/null
"$bin/quendra-pack" update --from "$out/v1" --to "$out/v2" --out "$out/tree-quick" --quick >/dev/null
"$bin/quendra-pack" update --from "$out/v1" --to "$out/v2" --out "$out/tree-full" >/dev/null

server=""
start_server() {  # <tree> <routes json>
  stop_server
  cat > "$out/devserver.json" <<JSON
{"port": 0, "hang_ms": 60000,
 "login_server": {"web_urls": ["{base}"], "server": 1},
 "hotfix": {"tree": "update", "android_version": "1.0.0"},
 "trees": {"update": "$1"}, "routes": $2}
JSON
  "$bin/quendra-devserver" --config "$out/devserver.json" > "$out/devserver.out" 2> "$out/devserver.err" &
  server=$!
  for _ in $(seq 100); do [ -s "$out/devserver.out" ] && break; sleep 0.05; done
  local base
  base=$(head -n 1 "$out/devserver.out")
  [ -n "$base" ] || fail "quendra-devserver did not start: $(cat "$out/devserver.err")"
  sed "s#http://127.0.0.1:6060/#${base}#; s#http://127.0.0.1:6061/#${base}#" content/demo/host.json > "$out/host.json"
}
stop_server() { if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; server=""; fi; }
trap stop_server EXIT

player() {  # <data folder> <log> [extra args]
  local data=$1 log=$2
  shift 2
  # The demo game quits by itself; the time limit only catches a hang.
  timeout 300 "$bin/quendra" run --app "$out/game.apk" --data "$data" --host "$out/host.json" --fast \
    --log "$log" "$@" > "$log.out" 2>/dev/null
}

# Every file "files.txt" lists is there with its digest; nothing else is, but the list files.
verify() {  # <data folder> <tree>
  local root="$1/glimveil" list="$2/files.txt" n=0
  [ -f "$root/files.txt" ] || fail "no files.txt installed in $root"
  while IFS='|' read -r path md5 _; do
    [ -n "$path" ] || continue
    [ -f "$root/$path" ] || fail "$path is missing"
    [ "$(md5sum < "$root/$path" | cut -d' ' -f1)" = "$md5" ] || fail "$path differs from the published file"
    n=$((n + 1))
  done < "$list"
  while IFS= read -r f; do
    rel=${f#"$root/"}
    case "$rel" in files.txt|zip.txt|version.txt|loader.txt|assetBundle.txt) continue ;; esac
    grep -q "^${rel}|" "$list" || fail "$rel is not published content"
  done < <(find "$root" -type f)
  echo "faults: verified $n published files, nothing else"
}

for path in quick full; do
  start_server "$out/tree-$path" '{"/update/*": {"delay_ms": 15}}'
  data="$out/data-$path"
  for k in $(seq "$kills"); do
    delay=$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.3f", 0.01 + rand() * 0.5 }')
    # The player itself is the process killed (no wrapper that would outlive it).
    "$bin/quendra" run --app "$out/game.apk" --data "$data" --host "$out/host.json" --fast \
      --log "$out/$path-kill$k.log" > "$out/$path-kill$k.log.out" 2>/dev/null & pid=$!
    sleep "$delay"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    phase=$(grep -oE "正在拷贝文件|正在copy文件|LoadUpdate|Game.OnInitOK" "$out/$path-kill$k.log" 2>/dev/null | tail -n 1 || true)
    echo "faults: $path path, run $k killed after ${delay}s (last step reached: ${phase:-start-up})"
    # A run that got through keeps nothing to resume: start the next one from a fresh device.
    if [ "$phase" = "Game.OnInitOK" ]; then rm -rf "$data"; fi
  done
  player "$data" "$out/$path-final.log" || fail "the $path run after the kills failed"
  grep -q "the game scripts started" "$out/$path-final.log.out" || fail "the $path run did not start the game"
  verify "$data" "$out/tree-$path"
done

# Injected faults on the full path, each on an installed version 1, then cleared.
fresh="$out/data-v1"
start_server "$out/tree-quick" '{}'
player "$out/data-seed" "$out/seed.log"
stop_server
for fault in '{"status": 404}' '{"truncate": 1000}' '{"stall_after": 1000}'; do
  rm -rf "$fresh"
  cp -R "$out/data-seed" "$fresh"
  # Back to version 1 as the package installed it, so the full update has work to do.
  rm -rf "$fresh/glimveil"
  start_server "$out/tree-full" "{\"/update/data/bulk/f4.bin\": $fault}"
  set +e
  rm -f "$out/fault.log"
  player "$fresh" "$out/fault.log" --quit-on-failure
  status=$?
  set -e
  [ "$status" = 3 ] || fail "fault $fault: the player exited $status, not with the failure status 3"
  grep -q "update failed with no retry left; quitting" "$out/fault.log" || fail "fault $fault: no failure report"
  start_server "$out/tree-full" '{}'
  player "$fresh" "$out/cleared.log" || fail "fault $fault: the run after clearing it failed"
  verify "$fresh" "$out/tree-full"
  echo "faults: $fault reported, then cleared and recovered"
done
echo "faults: all passed"
