#!/usr/bin/env bash
# Kills the player with SIGKILL at random moments of the content install and both update paths and
# at the moments that matter (while an archive is unpacked, after the last download of a full
# update), restarts it each time, and checks that the data folder ends up exactly the published
# content; then runs the update against injected server faults (a missing, truncated, stalled,
# wrong or dripped file, a dripped list, a garbage version.txt, an overlong path, an unreadable
# update information, hostile quick pack archives) and checks that each ends in the failure report
# or in exact content, and that a run after the fault is cleared succeeds.
#   scripts/faults.sh [--long]      (short: 4 kills per path; long: 12 per path, more archive damage)
# Exit status: 0 every kill and fault ended in exact content or the failure report; 1 otherwise,
# with the reason on standard error.
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac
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
  # Up to a minute on a busy machine, while the server lives.
  for _ in $(seq 1200); do
    [ -s "$out/devserver.out" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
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

# Every entry of the published "files.txt" (the last line too, with or without a line feed) is
# installed with its digest; the installed list is the published one; nothing else is there (no
# stray file, folder or link); the settings say no update is in progress.
verify() {  # <data folder> <tree>
  local root="$1/glimveil" list="$2/files.txt" n=0 paths="$out/published-paths"
  [ -f "$root/files.txt" ] || fail "no files.txt installed in $root"
  cmp -s "$root/files.txt" "$list" || fail "the installed files.txt differs from the published one"
  : > "$paths"
  while IFS='|' read -r path md5 _ || [ -n "$path" ]; do
    path=${path%$'\r'}
    [ -n "$path" ] || continue
    printf '%s\n' "$path" >> "$paths"
    [ -f "$root/$path" ] || fail "$path is missing"
    [ "$(md5sum < "$root/$path" | cut -d' ' -f1)" = "${md5%$'\r'}" ] || fail "$path differs from the published file"
    n=$((n + 1))
  done < "$list"
  [ -z "$(find "$root" -type l)" ] || fail "symbolic links in $root: $(find "$root" -type l | head -n 3)"
  while IFS= read -r f; do
    rel=${f#"$root/"}
    # The list itself, and the package's archive list that the first-run extraction installs.
    case "$rel" in files.txt|zip.txt) continue ;; esac
    grep -qxF -- "$rel" "$paths" || fail "$rel is not published content"
  done < <(find "$root" -type f)
  while IFS= read -r d; do
    rel=${d#"$root/"}
    awk -v p="$rel/" 'index($0, p) == 1 { found = 1; exit } END { exit !found }' "$paths" ||
      fail "the folder $rel holds no published file"
  done < <(find "$root" -mindepth 1 -type d)
  tr -d ' \n' < "$1/settings.json" | grep -qF '"UpdateResource":{"t":"i","v":0}' ||
    fail "the settings of $1 do not say UpdateResource 0"
  echo "faults: verified $n published files, the list and the settings, nothing else"
}

# Kills the player once `ready` (a command) succeeds, after a short random delay: the moments
# that matter are found by what the server was asked or what is on disk, not guessed.
kill_when() {  # <data folder> <log> <ready command...>
  local data=$1 log=$2 pid
  shift 2
  "$bin/quendra" run --app "$out/game.apk" --data "$data" --host "$out/host.json" --fast \
    --log "$log" > "$log.out" 2>/dev/null & pid=$!
  for _ in $(seq 3000); do
    "$@" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  sleep "$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.3f", rand() * 0.05 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
# An archive is in the data folder: it is being unpacked (first-run extraction or a quick pack).
archive_present() { [ -n "$(find "$1/glimveil" -maxdepth 1 -name '*.zip' 2>/dev/null | head -n 1)" ]; }
# The last download of a full update (the new version.txt, after the version check's own fetch).
last_download_asked() { [ "$(grep -cF "GET /update/version.txt?v=" "$out/devserver.out")" -ge "$1" ]; }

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
  # Aimed kills: while an archive is unpacked, and between the last download and the list.
  kill_when "$data" "$out/$path-unpack.log" archive_present "$data"
  echo "faults: $path path, killed while unpacking"
  if [ "$path" = full ]; then
    asked=$(grep -cF "GET /update/version.txt?v=" "$out/devserver.out" || true)
    kill_when "$data" "$out/$path-list.log" last_download_asked $((asked + 2))
    echo "faults: $path path, killed after the last download"
  fi
  player "$data" "$out/$path-final.log" || fail "the $path run after the kills failed"
  grep -q "the game scripts started" "$out/$path-final.log.out" || fail "the $path run did not start the game"
  verify "$data" "$out/tree-$path"
done

# Injected faults on the full path, each on an installed version 1, then cleared.
fresh="$out/data-v1"
start_server "$out/tree-quick" '{}'
player "$out/data-seed" "$out/seed.log"
stop_server
# Injected faults on the full path, each on an installed version 1, then cleared. Each ends in
# the failure report within the time limit; the healthy run after it ends exact.
long_name="data/$(printf 'n%.0s' $(seq 300)).bin"
printf '%s|%s\n' "$long_name" "$(md5sum < "$out/v2/data/bulk/f4.bin" | cut -d' ' -f1)" > "$out/long-entry"
inject() {  # <description> <routes json> [files.txt to serve instead]
  local what=$1 routes=$2 tree="$out/tree-full"
  if [ -n "${3:-}" ]; then
    rm -rf "$out/tree-hostile"
    cp -R "$out/tree-full" "$out/tree-hostile"
    cp "$3" "$out/tree-hostile/files.txt"
    tree="$out/tree-hostile"
  fi
  rm -rf "$fresh"
  cp -R "$out/data-seed" "$fresh"
  # Back to version 1 as the package installed it, so the full update has work to do.
  rm -rf "$fresh/glimveil"
  start_server "$tree" "$routes"
  set +e
  rm -f "$out/fault.log"
  player "$fresh" "$out/fault.log" --quit-on-failure --timeout 120
  status=$?
  set -e
  [ "$status" = 3 ] || fail "$what: the player exited $status, not with the failure status 3"
  grep -qF "update failed with no retry left; quitting" "$out/fault.log" || fail "$what: no failure report"
  start_server "$out/tree-full" '{}'
  player "$fresh" "$out/cleared.log" || fail "$what: the run after clearing it failed"
  verify "$fresh" "$out/tree-full"
  echo "faults: $what: reported, then cleared and recovered"
}
f4='"/update/data/bulk/f4.bin"'
inject "a missing file" "{$f4: {\"status\": 404}}"
inject "a truncated file" "{$f4: {\"truncate\": 1000}}"
inject "a stalled file" "{$f4: {\"stall_after\": 1000}}"
inject "wrong bytes for a listed file" "{$f4: {\"body\": \"00000000\"}}"
inject "a file dripped at 1 byte/s" "{$f4: {\"drip_bytes_per_second\": 1}}"
inject "the file list dripped at 1 byte/s" '{"/update/files.txt": {"drip_bytes_per_second": 1}}'
inject "a garbage version.txt" '{"/update/version.txt": {"body": "<html>37</html>"}}'
cat "$out/long-entry" "$out/tree-full/files.txt" > "$out/files-long.txt"
inject "an overlong path" '{}' "$out/files-long.txt"

# Hostile archives in place of a quick pack's, each on an installed version 1 (as the package
# installs it, verified against a version 1 tree): an archive without folder entries must unpack
# them; a zip-slip entry is skipped with its line and the rest unpacked; an empty or damaged one
# fails the update naming the archive, and a healthy run afterwards ends exact.
"$bin/quendra-pack" update --to "$out/v1" --out "$out/tree-v1" >/dev/null
start_server "$out/tree-v1" '{}'
player "$out/data-v1seed" "$out/v1seed.log" || fail "the version 1 run failed"
verify "$out/data-v1seed" "$out/tree-v1"
stop_server
pack=$(tail -n 1 "$out/tree-quick/quickList.txt")
archive=$(grep -m 1 '^data_' "$out/tree-quick/$pack/quick.txt" | tr -d '\r')
[ -n "$archive" ] || fail "the quick pack $pack holds no data archive"
# Rewrites a pack archive with Python's zipfile from the new content: file entries only, stored
# unencrypted (libzip reads such entries whatever the password), then the hostile part.
hostile() {  # <mode: nofolders|slip|badcrc:<entry index>> <archive in the pack> <out file>
  python3 - "$1" "$out/tree-quick/$pack/$2" "$out/v2" "$3" <<'PY'
import os, struct, sys, zipfile
mode, src, root, dst = sys.argv[1:5]
group = os.path.basename(src).rsplit("_", 1)[0]
prefix = {"data": "data/", "Resources": "Resources/"}.get(group, "")
names = [i.filename for i in zipfile.ZipFile(src).infolist() if not i.filename.endswith("/")]
with zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as z:
    if mode == "slip":
        for escape in ("../escaped.txt", "../../escaped.txt", "data/../../escaped.txt"):
            z.writestr(zipfile.ZipInfo(escape), b"outside the data folder")
    for name in names:
        z.write(os.path.join(root, prefix + name.lstrip("/")), name)
if mode.startswith("badcrc:"):
    # One entry's CRC, in its local header and in the central directory, off by one.
    with open(dst, "r+b") as f:
        data = bytearray(f.read())
        end = data.rfind(b"PK\x05\x06")
        central = struct.unpack_from("<I", data, end + 16)[0]
        for _ in range(int(mode.split(":")[1]) % len(names)):
            lengths = struct.unpack_from("<HHH", data, central + 28)
            central += 46 + sum(lengths)
        local = struct.unpack_from("<I", data, central + 42)[0]
        crc = (struct.unpack_from("<I", data, central + 16)[0] + 1) & 0xFFFFFFFF
        struct.pack_into("<I", data, central + 16, crc)
        struct.pack_into("<I", data, local + 14, crc)
        f.seek(0)
        f.write(data)
PY
}
hostile nofolders "$archive" "$out/nofolders.zip"
hostile slip "$archive" "$out/slip.zip"
hostile badcrc:0 "$archive" "$out/badcrc.zip"
[ -z "$(python3 -c 'import sys, zipfile; print("".join(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if n.endswith("/")))' "$out/nofolders.zip")" ] ||
  fail "the archive without folder entries has some"
route="\"/update/$pack/$archive\""
inject_archive() {  # <description> <route fault json> <exact|fail>
  local what=$1
  rm -rf "$fresh"
  cp -R "$out/data-v1seed" "$fresh"
  start_server "$out/tree-quick" "{$route: $2}"
  rm -f "$out/archive.log"
  set +e
  player "$fresh" "$out/archive.log" --quit-on-failure --timeout 120
  status=$?
  set -e
  grep -qF "/$pack/quick.txt" "$out/archive.log" || fail "$what: the run did not take the quick path"
  [ -z "$(find "$out" -name escaped.txt)" ] || fail "$what: a file was written outside the data folder"
  if [ "$3" = exact ]; then
    [ "$status" = 0 ] || fail "$what: the player exited $status, not 0"
    verify "$fresh" "$out/tree-quick"
  else
    [ "$status" = 3 ] || fail "$what: the player exited $status, not with the failure status 3"
    grep -qF "update failed with no retry left; quitting" "$out/archive.log" || fail "$what: no failure report"
    grep -F "$archive" "$out/archive.log" | grep -qiE "error|fail|empty|crc" || fail "$what: no error line names $archive"
    # The list and version are the old ones and the update is still to be resumed; archives of the
    # pack other than the damaged one may be in, so each file is whole, old or new.
    cmp -s "$fresh/glimveil/files.txt" "$out/tree-v1/files.txt" || fail "$what: the installed list changed"
    cmp -s "$fresh/glimveil/version.txt" "$out/v1/version.txt" || fail "$what: the installed version changed"
    tr -d ' \n' < "$fresh/settings.json" | grep -qF '"UpdateResource":{"t":"i","v":1}' ||
      fail "$what: the settings no longer say the update is to be resumed"
    while IFS='|' read -r path md5 _ || [ -n "$path" ]; do
      got=$(md5sum < "$fresh/glimveil/$path" | cut -d' ' -f1)
      [ "$got" = "$md5" ] || grep -qxF "$path|$got" "$out/tree-quick/files.txt" || fail "$what: $path is neither old nor new"
    done < "$out/tree-v1/files.txt"
    start_server "$out/tree-quick" '{}'
    player "$fresh" "$out/cleared.log" || fail "$what: the run after clearing it failed"
    verify "$fresh" "$out/tree-quick"
  fi
  echo "faults: $what: $([ "$3" = exact ] && echo "unpacked exact" || echo "reported, then cleared and recovered")"
}
inject_archive "an archive without folder entries" "{\"body_file\": \"$out/nofolders.zip\"}" exact
inject_archive "a zip-slip entry in a quick pack archive" "{\"body_file\": \"$out/slip.zip\"}" exact
grep -qF "escaped.txt: the entry lies outside" "$out/archive.log" || fail "the zip-slip entry has no error line"
inject_archive "an empty quick pack archive" '{"body": ""}' fail
inject_archive "a quick pack archive with a bad CRC" "{\"body_file\": \"$out/badcrc.zip\"}" fail
if [ "$kills" -gt 4 ]; then
  # Damage further in: entries before it are already written when the CRC check fails.
  for entry in 1 -1; do
    hostile "badcrc:$entry" "$archive" "$out/badcrc.zip"
    inject_archive "a quick pack archive with a bad CRC at entry $entry" "{\"body_file\": \"$out/badcrc.zip\"}" fail
  done
  inject_archive "a quick pack archive cut short" "{\"body_file\": \"$out/badcrc.zip\", \"content_length\": 4096}" fail
fi

# An update-information reply that does not parse: the start asks again every 15 real seconds
# (never a hang after one error line) and never starts the scripts on it.
rm -rf "$fresh"
cp -R "$out/data-seed" "$fresh"
start_server "$out/tree-full" '{"/LoginServer/GetHotfixURL": {"body": "<html>busy</html>"}}'
set +e
player "$fresh" "$out/hotfix.log" --quit-on-failure --timeout 20
status=$?
set -e
[ "$status" = 4 ] || fail "unreadable update information: the player exited $status, not 4 (time limit)"
grep -qF "the update-information answer is unreadable" "$out/hotfix.log" || fail "unreadable update information: no error line"
[ "$(grep -cF "GET /LoginServer/GetHotfixURL" "$out/devserver.out")" -ge 2 ] ||
  fail "unreadable update information: not asked again"
echo "faults: an unreadable update-information reply is asked again, the scripts never start on it"
echo "faults: all passed"
