#!/usr/bin/env bash
# Builds the release tree, runs every benchmark program (Google Benchmark programs with a short
# minimum time, the others with their own defaults), the update benchmark (scripts/bench_update.sh)
# and prints one table: path, ours, peer, throughput ratio (ours against the peer, higher is better),
# goal and whether it is met. Each program's own output is kept in build/bench/<name>.txt.
# Exit status: 0 every benchmark ran (goals met or not), otherwise the failing build's or program's status.
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
res=build/bench
rm -rf "$res"
mkdir -p "$res"
for b in build/release/bin/*_bench; do
  name=$(basename "$b")
  echo "== $name"
  # Only Google Benchmark programs take its options; the others read their first argument as a count.
  if grep -qE "BENCHMARK_MAIN|benchmark::Initialize|peer_ratio\.h" "bench/$name.cpp" 2>/dev/null; then
    "$b" --benchmark_min_time=0.2 --benchmark_out="$res/$name.json" --benchmark_out_format=json | tee "$res/$name.txt"
  else
    "$b" | tee "$res/$name.txt"
  fi
done
echo "== full update against curl"
scripts/bench_update.sh | tee "$res/update.txt"

python3 - "$res" <<'PY'
import json, os, re, sys
res = sys.argv[1]

def gb(prog):
    path = os.path.join(res, prog + ".json")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        runs = json.load(f).get("benchmarks", [])
    # Benchmarks timed by the wall clock carry a "/real_time" suffix.
    return {r["name"].removesuffix("/real_time"): r for r in runs if r.get("run_type", "iteration") == "iteration"}

def text(name):
    path = os.path.join(res, name + ".txt")
    return open(path).read() if os.path.exists(path) else ""

rows = []  # path, ours, peer, ratio (higher is better), goal text, goal number
def row(path, ours, peer, ratio, goal=None, keep=False):
    rows.append((path, ours, peer, ratio, goal, keep))

def timed(prog, ours, peer, path, goal=None, keep=False):
    b = gb(prog)
    if ours in b and peer in b:
        o, p = b[ours]["real_time"], b[peer]["real_time"]
        unit = b[ours].get("time_unit", "ns")
        row(path, f"{o:.1f} {unit}", f"{p:.1f} {unit}", p / o, goal, keep)
    else:
        row(path, "missing", "missing", None, goal, keep)

timed("call_bridge_bench", "BM_CallMethod", "BM_RawPcall", "Util.CallMethod vs raw lua_pcall", 1 / 1.5)
timed("call_bridge_bench", "BM_CallMethodInto", "BM_RawPcall", "Util.CallMethodInto (caller's buffer) vs raw lua_pcall",
      1 / 1.5)
timed("call_bridge_bench", "BM_RawResolverPcall", "BM_RawPcall", "  the bridge's C calls alone (its floor) vs raw lua_pcall")
b = gb("decoder_bench")
o, p = b.get("BM_Decode/body:4096/max_chunk:8192"), b.get("BM_MemcpyBaseline/body:4096/max_chunk:8192")
if o and p:
    row("packet decode 4 KiB vs memcpy", f"{o['bytes_per_second'] / 1e9:.2f} GB/s",
        f"{p['bytes_per_second'] / 1e9:.2f} GB/s", o["bytes_per_second"] / p["bytes_per_second"], 0.5)
else:
    row("packet decode 4 KiB vs memcpy", "missing", "missing", None, 0.5)
# The bench's own ratio: the median of its interleaved rounds' ratios.
m = re.search(r"^64 B\s+(\S+)\s+(\S+)\s+(\S+)", text("socket_receive_bench"), re.M)
if m and float(m.group(2)) > 0:
    row("TCP receive 64 B vs Asio read loop", f"{float(m.group(1)):.0f} pkt/s", f"{float(m.group(2)):.0f} pkt/s",
        float(m.group(3)), 0.7)
else:
    row("TCP receive 64 B vs Asio read loop", "missing", "missing", None, 0.7)
for m in re.finditer(r"from (\S+): update (\S+) s, curl (\S+) s, throughput ratio", text("update")):
    o, p = float(m.group(2)), float(m.group(3))
    row(f"full update 2000 files ({m.group(1)}) vs curl", f"{o:.3f} s", f"{p:.3f} s", p / o, 0.5)
if "from" not in text("update"):
    row("full update 2000 files vs curl", "missing", "missing", None, 0.5)
m = re.search(r"waiting --fast run: cpu (\S+) s, wall (\S+) s, cpu/wall (\S+)", text("update"))
if m:
    share = float(m.group(3))
    rows.append(("waiting --fast run (10 s, no reply): CPU vs wall", f"{float(m.group(1)):.2f} s", f"{float(m.group(2)):.2f} s",
                 None, "CPU <= 5%", share <= 0.05))
else:
    rows.append(("waiting --fast run (10 s, no reply): CPU vs wall", "missing", "missing", None, "CPU <= 5%", False))
t = text("unzip_bench")
mo, mp = re.search(r"UnZipManager \(3 at a time\)\s+(\S+) ms", t), re.search(r"unzip -P .*?\s(\S+) ms", t)
if mo and mp:
    o, p = float(mo.group(1)), float(mp.group(1))
    row("ZIP extraction (ZipCrypto, 3 at a time) vs unzip -P x3", f"{o:.1f} ms", f"{p:.1f} ms", p / o, 1.5)
else:
    row("ZIP extraction (ZipCrypto, 3 at a time) vs unzip -P x3", "missing", "missing", None, 1.5)
timed("resource_getter_bench", "BM_GetUIPrefab_Cached", "BM_RawBundleLoadAsset_Cached",
      "GetUIPrefab cached vs raw engine lookup", 1 / 1.5)
timed("frame_bench", "BM_Frame_10kObjects_1kUpdates", "BM_PlainLoop_1kUpdates",
      "frame: 10,000 objects, 1,000 with Update, vs plain loop")
timed("actions_bench", "BM_WorldFrameOfOneFixedStep", "BM_PlainLoopOneStep", "frame of one fixed step vs plain loop")
t = text("hand_off_bench")
for m in re.finditer(r"^\s+(download thread|socket thread|unzip pool)\s+\d+ thread\(s\)\s+(\d+)", t, re.M):
    rows.append((f"idle 1 s: {m.group(1)} wake-ups", m.group(2), "0", None, "0 wake-ups", int(m.group(2)) == 0))
t = text("http_queue_bench")
mq, mc = re.search(r"NetWorkMsg queue\s+(\S+)", t), re.search(r"curl --parallel\s+(\S+)", t)
if mq and mc and float(mc.group(1)) > 0:
    row("HTTP queue vs curl --parallel", f"{float(mq.group(1)):.0f} req/s", f"{float(mc.group(1)):.0f} req/s",
        float(mq.group(1)) / float(mc.group(1)), 1.0, True)
timed("md5_bench", "BM_Md5File2000", "BM_Md5sumCommand2000", "md5file vs md5sum (2000 files)", 1.0, True)
timed("map_bench", "BM_FindPath_Fast", "BM_FindPath_PlainLists", "path finding vs plain lists")
timed("debug_gui_bench", "BM_PictureWithPanel", "BM_PictureWithWindowSizedQuad",
      "battle panel picture vs one quad of its size", 1 / 2)
timed("binding_bench", "BM_CppCallsLuaFunction", "BM_CppCallsRawPcall", "C++ calls a Lua function vs raw pcall")
timed("battle_num_bench", "BM_BattleNumFrame", "BM_PlainDigitLoop", "battle numbers 500 x 5 digits, one frame vs plain loop",
      1 / 3.0)

print()
print(f"{'path':<58} {'ours':>14} {'peer':>14} {'ratio':>7}  {'goal':<12} met")
for path, ours, peer, ratio, goal, keep in rows:
    if isinstance(goal, str):  # a count that must be zero
        print(f"{path:<58} {ours:>14} {peer:>14} {'':>7}  {goal:<12} {'yes' if keep else 'no'}")
        continue
    r = "-" if ratio is None else f"{ratio:.2f}"
    g = "-" if goal is None else (">= " + f"{goal:.2f}") + (" (keep)" if keep else "")
    met = "-" if goal is None else ("no" if ratio is None else ("yes" if ratio >= goal else "no"))
    print(f"{path:<58} {ours:>14} {peer:>14} {r:>7}  {g:<12} {met}")
PY
