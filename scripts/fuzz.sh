#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz and runs each for SECONDS (default 30),
# QUENDRA_JOBS of them at a time, on its corpus, starting from the seeds in fuzz/corpus/<target>/. New inputs go to
# build/fuzz/corpus/<target>/, crashes to build/fuzz/crashes/<target>/.
#
# Targets and what they feed:
#   code_factory     socket packet decoder, the stream in random pieces, against a reference decoder
#   byte_buffer      ByteBuffer reads in any order, and write/read round trips
#   zip_reader       ZipReader::FromBytes and every entry read (with and without a password)
#   unzip            UpZipStruct::UnzipFile into a scratch folder: nothing written outside it
#   asset_bundle     AssetBundle::LoadFromMemory, every asset decoded, then unloaded
#   host_profile     DesktopHostBridge::FromText and host calls on what loads
#   object_template  ObjectTemplate::InstantiateText (templates and scenes) in a fresh world
#   bundle_table     ParseAssetBundleTable ("assetBundle.txt")
#   deploy_settings  DeploySettings::Parse
#   update_lists     ParseFileList ("files.txt"), ParseQuickList ("quick.txt"), ParseZipList
#                    ("zip.txt"), ListsQuickPack ("quickList.txt")
#   startup_replies  CIStruct::FromJson (login-server list), ShouldStruct::FromJson (update information)
# Inputs that once failed live in fuzz/regressions/<target>/; tests/fuzz replays them with the seeds.
# Exit status: 0 no target failed, 1 a target crashed or the build failed, 2 bad arguments.
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac
cd "$(dirname "$0")/.."
seconds="${1:-30}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ $# -gt 1 ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed" >&2; exit 1; }
command -v ld.lld >/dev/null || { echo "fuzz.sh: ld.lld is needed (package lld)" >&2; exit 1; }
targets=(code_factory byte_buffer zip_reader unzip asset_bundle host_profile object_template bundle_table
         deploy_settings update_lists startup_replies)
CXX=clang++ CC=clang cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDRA_FUZZ=ON \
  -DQUENDRA_TESTS=OFF -DQUENDRA_BENCH=OFF >/dev/null || exit 1
build_targets=()
for t in "${targets[@]}"; do build_targets+=(--target "fuzz_$t"); done
cmake --build build/fuzz -j "${QUENDRA_JOBS:-$(nproc)}" "${build_targets[@]}" || exit 1
# Targets run side by side, as many at a time as build jobs: each is one process on one core.
parallel="${QUENDRA_JOBS:-$(nproc)}"
run() {
  local t="$1" corpus="build/fuzz/corpus/$1" crashes="build/fuzz/crashes/$1"
  # Only this run's failures are listed below.
  rm -rf "$crashes" "build/fuzz/$t.failed"
  mkdir -p "$corpus" "$crashes"
  # A run that allocates past 2 GiB or spends 10 s on one input counts as failed too.
  "build/fuzz/bin/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus" "fuzz/corpus/$t" >"build/fuzz/$t.log" 2>&1 || touch "build/fuzz/$t.failed"
}
for t in "${targets[@]}"; do
  while (( $(jobs -rp | wc -l) >= parallel )); do wait -n || true; done
  echo "fuzz.sh: $t for ${seconds}s"
  run "$t" &
done
wait
status=0
for t in "${targets[@]}"; do
  if [[ -e "build/fuzz/$t.failed" ]]; then
    echo "fuzz.sh: $t failed; log build/fuzz/$t.log, input(s):" >&2
    ls -1 "build/fuzz/crashes/$t"/* 2>/dev/null | sed 's/^/  /' >&2 || true
    grep -m1 -E "^(==[0-9]+==ERROR|SUMMARY)" "build/fuzz/$t.log" | sed 's/^/  /' >&2 || true
    status=1
  fi
done
exit $status
