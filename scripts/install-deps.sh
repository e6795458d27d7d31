#!/usr/bin/env bash
# Installs the Debian packages Quendra builds and runs with; does nothing when all are present.
# Exit status: 0 everything is installed; otherwise apt-get's status.
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
esac

PACKAGES=(
  libluajit-5.1-dev luajit lua-cjson-dev lua-socket lua-socket-dev lua-lpeg-dev
  libasio-dev libcurl4-openssl-dev libzip-dev zipcmp zipmerge ziptool
  libssl-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libcpp-httplib-dev
  libpng-dev libjpeg-dev zlib1g-dev pkg-config cmake ninja-build g++
  libgtest-dev libgmock-dev libbenchmark-dev curl unzip openssl libdeflate-dev nginx
  clang lld libclang-rt-14-dev python3
  libsdl2-dev libsdl2-ttf-dev fonts-wqy-microhei libimgui-dev xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
