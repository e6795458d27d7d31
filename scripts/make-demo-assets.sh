#!/usr/bin/env bash
# Makes the demo's asset bundle sources ready for `quendra-pack bundles`: copies content/demo/assets
# to <out folder> and writes the placeholder images and sounds listed in its generated.txt, so no
# binary file needs to live in the repository.
#   scripts/make-demo-assets.sh <out folder>
# Exit status: 0 the folder is ready; 1 a file could not be written; 2 bad usage.
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac
if [ $# -ne 1 ]; then
  echo "usage: $0 <out folder>" >&2
  exit 2
fi
src="$(cd "$(dirname "$0")/.." && pwd)/content/demo/assets"
out="$1"
mkdir -p "$out"
cp -R "$src"/. "$out"/
rm -f "$out/generated.txt"

# A 64x64 opaque white RGBA PNG: every atlas page and skeleton texture of the demo.
png64='iVBORw0KGgoAAAANSUhEUgAAAEAAAABACAYAAACqaXHeAAAAYElEQVR42u3QAQ0AAAwCIPuX1hzfIQLpcxEgQIAAAQIECBAgQIAAAQIECBAgQIAAAQIECBAgQIAAAQIECBAgQIAAAQIECBAgQIAAAQIECBAgQIAAAQIECBAgQIAAAQLuG0bQw7Ko2TvAAAAAAElFTkSuQmCC'

# Little-endian bytes of an unsigned number.
le() {
  local value=$1 bytes=$2 i
  for ((i = 0; i < bytes; i++)); do
    printf "\\x$(printf %02x $(((value >> (8 * i)) & 255)))"
  done
}

# Silent 16-bit mono PCM at 8 kHz.
wav() {
  local file=$1 seconds=$2 rate=8000 frames size
  frames=$(awk -v s="$seconds" -v r="$rate" 'BEGIN { printf "%d", s * r }')
  size=$((frames * 2))
  {
    printf 'RIFF'; le $((36 + size)) 4; printf 'WAVEfmt '
    le 16 4; le 1 2; le 1 2; le $rate 4; le $((rate * 2)) 4; le 2 2; le 16 2
    printf 'data'; le $size 4
    head -c "$size" /dev/zero
  } >"$file"
}

while read -r kind file seconds; do
  case "$kind" in
    ''|'#'*) continue ;;
    png) mkdir -p "$(dirname "$out/$file")"; printf '%s' "$png64" | base64 -d >"$out/$file" ;;
    wav) mkdir -p "$(dirname "$out/$file")"; wav "$out/$file" "$seconds" ;;
    *) echo "$0: unknown kind '$kind' in generated.txt" >&2; exit 1 ;;
  esac
done <"$src/generated.txt"
echo "demo asset sources ready in $out"
