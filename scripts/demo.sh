#!/usr/bin/env bash
# The main job: builds the player, the packer and the development servers, makes demo content
# version 1 (the package) and version 2 (an update tree), starts quendra-devserver on loopback and
# boots the demo game on a fresh data folder: start-up sequence, extraction, the update (a quick
# pack, or file by file with --full), the Lua start, the main scene, until "Game"."OnInitOK", which
# builds the home area (two buildings the script taps through injected pointer input, each tap
# reported back to it, and a unit that walks, one MoveTo per cell, along the path FindPathMsg finds
# to a cell FindRange lists) and opens the demo's Bag panel through the panel manager; then the
# game servers' replies and an SDK login: the host's "LoginBack" (its answer to opening the login
# screen, from the host profile's "replies") verified by
# the development login server, reaching "SDKInterface"."OnLoginSuccess"; then the chat panel
# (bundle "chat") lays out two messages, with faces, a position link and a wrapped coloured span,
# after masking a forbidden word of the word list content/demo/chat/ShieldText.txt (shipped in the
# data folder).
# The first run writes build/demo/loading.png (the loading screen during the update) and
# build/demo/main.png (its last frame, after "OnInitOK": the main screen, the home area with the
# unit on its end cell, the Bag panel, the chat), copied to build/demo/chat.png; the second run's
# last frame is build/demo/home.png. All are
# drawn off-screen at 1280x720.
# A second run on the same data folder finds the content current. A third one, asked for the
# showcases by the file "demo-showcase" in the data folder, runs them after the same boot; each
# showcase's picture is taken when its log line says its screen is up.
#   scripts/demo.sh [--full]
# Exit status: 0 when all three runs did what they are for; 1 with the reason on standard error otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
fail() { echo "demo: FAILED: $*" >&2; exit 1; }
case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac
mode=quick
[ "${1:-}" = "--full" ] && mode=full
scripts/install-deps.sh
if [ -z "${QUENDRA_BIN:-}" ]; then scripts/build.sh release; fi
bin=${QUENDRA_BIN:-build/release/bin}
out=build/demo
rm -rf "$out"
mkdir -p "$out"

echo "demo: packing content version 1 and 2"
scripts/make-demo-assets.sh "$out/assets-src" >/dev/null
cp -R content/demo/lua "$out/lua-v2"
sed -i 's/Game.contentVersion = "1"/Game.contentVersion = "2"/' "$out/lua-v2/Logic/Game.lua"
for v in 1 2; do
  lua=content/demo/lua
  [ "$v" = 2 ] && lua="$out/lua-v2"
  "$bin/quendra-pack" bundles "$out/assets-src" "$out/v$v" >/dev/null
  "$bin/quendra-pack" lua "$lua" "$out/v$v" >/dev/null
  echo "$v" > "$out/v$v/version.txt"
  # The chat's forbidden words, read by the scripts from the data folder.
  cp content/demo/chat/ShieldText.txt "$out/v$v/"
done
quick=()
[ "$mode" = quick ] && quick=(--quick)
"$bin/quendra-pack" update --from "$out/v1" --to "$out/v2" --out "$out/update" "${quick[@]}"

# The game servers' addresses go into the package's configuration, so their ports are chosen here.
server=""
trap 'if [ -n "$server" ]; then kill $server 2>/dev/null || true; fi' EXIT
base=""
for attempt in 1 2 3 4 5; do
  http_port=$((20000 + RANDOM % 20000))
  tcp_port=$((http_port + 1))
  cat > "$out/devserver.json" <<JSON
{
  "port": 0,
  "login_server": {"web_urls": ["{base}"], "server": 1, "isExamine": 0, "everyParam": "demo"},
  "hotfix": {"tree": "update", "android_version": "1.0.0", "android_isForce": 0, "notice": "Welcome to the Quendra demo"},
  "login": {"accounts": ["1001"], "error_code": 3001},
  "trees": {"update": "update"},
  "www": "$PWD/tools/devserver/www",
  "game_http": {"port": $http_port, "commands": {"2001": {"data": "pong from the HTTP game server"}}},
  "game_tcp": {"port": $tcp_port, "replies": {"1001": [{"id": 1002, "body": "welcome from the TCP game server"}]}}
}
JSON
  "$bin/quendra-devserver" --config "$out/devserver.json" > "$out/devserver.out" 2> "$out/devserver.err" &
  server=$!
  for _ in $(seq 100); do
    grep -q "^game_tcp" "$out/devserver.out" 2>/dev/null && break
    kill -0 $server 2>/dev/null || break
    sleep 0.1
  done
  if grep -q "^game_tcp" "$out/devserver.out"; then base=$(head -n 1 "$out/devserver.out"); break; fi
  kill $server 2>/dev/null || true
done
[ -n "$base" ] || { echo "demo: quendra-devserver did not start: $(cat "$out/devserver.err")" >&2; exit 1; }
echo "demo: quendra-devserver listening on $base (game servers: HTTP $http_port, TCP $tcp_port)"
cp -R content/demo/builtin "$out/builtin"
cat > "$out/builtin/QuendraConfig.json" <<JSON
{"firstUrlHost": "127.0.0.1",
 "serverHosts": {"mainServerHost": "127.0.0.1", "mainServerPort": $http_port,
                 "socketServerHost": "127.0.0.1", "socketServerPort": $tcp_port}}
JSON
"$bin/quendra-pack" package --data "$out/v1" --builtin "$out/builtin" --out "$out/demo.apk"
sed "s#http://127.0.0.1:6060/#${base}#; s#http://127.0.0.1:6061/#${base}#" content/demo/host.json > "$out/host.json"

# The SDK's answer to the demo's login, as the host sends it: once the login screen is opened
# (the host profile's "replies"), for the account the login server knows, with a token made here.
token="demo-token-$RANDOM$RANDOM"
sed -i "s#{token}#${token}#" "$out/host.json"

# Each run must show in its summary what it is for; a run that merely exits 0 proves nothing.
run() {  # <name> [player options]
  local status=0 name=$1
  shift
  "$bin/quendra" run --app "$out/demo.apk" --data "$out/data" --host "$out/host.json" --fast --timeout 120 --quit-on-failure \
    --auto-retry 2 --log "$out/$name.log" "$@" | tee "$out/$name.out" || status=$?
  set -- "$name"
  [ "$status" = 0 ] || fail "the $1 run exited $status ($(status_text "$status")); see $out/$1.log"
  summary=$(grep '^summary: ' "$out/$1.out" | tail -n 1)
  [ -n "$summary" ] || fail "the $1 run printed no summary; see $out/$1.log"
  case "$summary" in *"the game scripts started"*) ;; *) fail "the $1 run did not start the game scripts: $summary" ;; esac
  grep -q "demo: the game servers answered; quitting" "$out/$1.log" ||
    fail "the $1 run did not hear back from the game servers; see $out/$1.log"
  local line
  for line in "demo: BagPanel.Awake with BagPanel" "demo: BagPanel registered a click on CloseButton" \
              "demo: the panel manager opened BagPanel" "StartCreatePanel------>>>>Bag" "demo: BagPanel.Start"; do
    grep -qF "$line" "$out/$1.log" || fail "the $1 run did not open the Bag panel (no \"$line\"); see $out/$1.log"
  done
  grep -qF "demo: the home area is built: 2 buildings and a unit" "$out/$1.log" ||
    fail "the $1 run did not build the home area; see $out/$1.log"
  for line in Cottage Tower; do
    grep -qF "demo: the home reported a tap on $line" "$out/$1.log" ||
      fail "the $1 run's tap on the home's $line was not reported to the script; see $out/$1.log"
  done
  # The walk's announced path and its end must agree: as many MoveTo steps as cells walked, ending
  # on the path's last cell.
  local walk end steps cell
  walk=$(grep -oE "demo: the unit walks [0-9]+ cells along the path( \([0-9]+,[0-9]+\))+" "$out/$1.log" | tail -n 1)
  [ -n "$walk" ] || fail "the $1 run's unit found no path to walk; see $out/$1.log"
  steps=$(echo "$walk" | sed -E 's/.* walks ([0-9]+) cells.*/\1/')
  cell=$(echo "$walk" | grep -oE "\([0-9]+,[0-9]+\)$")
  [ "$steps" -gt 0 ] || fail "the $1 run's unit had no cell to walk to: $walk"
  end="demo: the unit's walk ended at cell $cell after $steps MoveTo steps"
  grep -qF "$end" "$out/$1.log" ||
    fail "the $1 run's unit did not finish its walk along the path (no \"$end\"); see $out/$1.log"
  if grep -q "template refers to a missing" "$out/$1.log"; then
    fail "the $1 run's content refers to a missing asset: $(grep -m 1 "template refers to a missing" "$out/$1.log")"
  fi
  grep -q "host call SDKHelper.OpenLoginUI()" "$out/$1.log" || fail "the $1 run did not open the SDK login; see $out/$1.log"
  grep -q "palloMult 登陆服返回 result = 0" "$out/$1.log" ||
    fail "the $1 run's SDK login was not verified by the login server; see $out/$1.log"
  grep -q "demo: SDK login verified by the login server: OnLoginSuccess" "$out/$1.log" ||
    fail "the $1 run's SDK login did not reach OnLoginSuccess; see $out/$1.log"
  # The chat after the login: the word list loaded, the forbidden word masked (and shown nowhere),
  # a first message on one line with its position link and two faces, a second one wrapped.
  grep -qF "demo: the chat loaded 3 forbidden words from ShieldText.txt" "$out/$1.log" ||
    fail "the $1 run's chat did not load its word list; see $out/$1.log"
  grep -qE "demo: the chat masked a forbidden word in message 1: .*谁是\*\*#\{3\}#" "$out/$1.log" ||
    fail "the $1 run's chat did not mask the forbidden word; see $out/$1.log"
  if grep -q "坏蛋" "$out/$1.log"; then fail "the $1 run's chat let the forbidden word through"; fi
  line="demo: chat message 1 laid out: 1 lines, height 30, "
  grep -F "$line" "$out/$1.log" | grep -qF "2 faces, position link (12,345) at 12,345" ||
    fail "the $1 run's chat did not lay out its first message (face, position link) on one line; see $out/$1.log"
  grep -F "demo: chat message 2 laid out: 2 lines, height 58, " "$out/$1.log" | grep -qF "1 faces" ||
    fail "the $1 run's chat did not wrap its second message onto two lines; see $out/$1.log"
  grep -qF "demo: the chat laid out 2 messages" "$out/$1.log" ||
    fail "the $1 run's chat did not lay out both messages; see $out/$1.log"
  if grep -q "ChatLabel: no \|ChatScrollView: no \|the chat failed" "$out/$1.log"; then
    fail "the $1 run's chat went wrong: $(grep -m 1 "ChatLabel: no \|ChatScrollView: no \|the chat failed" "$out/$1.log")"
  fi
  if grep -q "$token" "$out/$1.log" "$out/$1.out"; then fail "the $1 run logged the account's token"; fi
}
status_text() {
  case "$1" in
    2) echo "bad arguments or package" ;;
    3) echo "the install or update failed" ;;
    4) echo "the time limit ran out before the game scripts started" ;;
    5) echo "the application quit before the game scripts started" ;;
    6) echo "a screenshot could not be taken or written" ;;
    *) echo "unexpected status" ;;
  esac
}

echo "demo: first run on a fresh data folder ($mode update)"
# Frame 524 of the --fast boot falls in the update stage, its bar on the way.
run first --size 1280x720 --screenshot "524:$out/loading.png" --screenshot-at-end "$out/main.png"
for picture in loading main; do
  [ -s "$out/$picture.png" ] || fail "the first run wrote no $out/$picture.png"
done
# The last frame waits for the chat, so it shows it too.
cp "$out/main.png" "$out/chat.png"
case "$summary" in
  *"$mode update: downloaded "*) ;;
  *) fail "the first run did not apply the $mode update: $summary" ;;
esac
grep -q "demo: Game.OnInitOK ran with content version 2" "$out/first.log" ||
  fail "the first run did not run content version 2; see $out/first.log"
echo "demo: second run on the same data folder"
run second --size 1280x720 --screenshot-at-end "$out/home.png"
[ -s "$out/home.png" ] || fail "the second run wrote no $out/home.png"
case "$summary" in
  *"no (content current)"*) ;;
  *) fail "the second run did not find the content current: $summary" ;;
esac
# The showcases: each adds the picture it takes (--screenshot-on-log "TEXT:FILE") and the lines
# its run must log.
showcase_shots=(--screenshot-on-log "demo: the ranking panel is up:$out/rank.png"
                --screenshot-on-log "demo: the card wheel is up:$out/roller.png")
showcase_lines=("demo: the ranking loaded row 10 (秋水) into a recycled item"
                "demo: the ranking shows 9 of 9 avatars, each its row's player"
                "demo: the ranking panel is up: the drag loaded rows 10 to"
                "demo: the card wheel is up: 9 cards on an arc of radius 800"
                "hangs under the pointer"
                "demo: after the release the wheel scrolls again: true")
# The battle: to the scene "Battle" behind the loading screen, numbers over two units, and back.
battle_numbers="demo: the battle numbers are on screen over both units"
showcase_shots+=(--screenshot-on-log "$battle_numbers:$out/battle.png")
showcase_lines+=("demo: switching to the battle scene" "demo: EnterBattle: the battle scene is ready"
                 "demo: hit: effect, camera shake, damage 1234 and heal 256" "$battle_numbers"
                 "demo: the knight's attack reached its hit event (1)"
                 "demo: GotoMap: the main scene is back" "demo: showcase battle is done")
echo "demo: third run on the same data folder, with the showcases"
touch "$out/data/demo-showcase"
run showcase --size 1280x720 ${showcase_shots[@]+"${showcase_shots[@]}"}
grep -qF "demo: the showcases are done" "$out/showcase.log" || fail "the showcase run did not finish its showcases; see $out/showcase.log"
if grep -q "demo: showcase .* failed" "$out/showcase.log"; then
  fail "a showcase failed: $(grep -m 1 "demo: showcase .* failed" "$out/showcase.log")"
fi
for line in ${showcase_lines[@]+"${showcase_lines[@]}"}; do
  grep -qF "$line" "$out/showcase.log" || fail "the showcase run did not log \"$line\"; see $out/showcase.log"
done
for picture in rank roller battle; do
  [ -s "$out/$picture.png" ] || fail "the showcase run wrote no $out/$picture.png"
done
# From the switch to the battle until the main scene is back, nothing goes wrong.
battle_errors=$(sed -n '/demo: switching to the battle scene/,/demo: showcase battle is done/p' "$out/showcase.log" | grep -F "[error]" || true)
[ -z "$battle_errors" ] || fail "the battle showcase logged errors: $(echo "$battle_errors" | head -n 1)"
echo "demo: passed: the update was applied, the game scripts started, built the home area (both taps reported, the unit's walk ended on its path's last cell), opened the Bag panel, talked to the game servers, had an SDK login verified and laid out the chat (the forbidden word masked), a second run found the content current and a third ran the showcases"
echo "demo: logs in $out/first.log, $out/second.log and $out/showcase.log; pictures in $out/loading.png, $out/main.png, $out/chat.png, $out/home.png, $out/rank.png, $out/roller.png and $out/battle.png"
