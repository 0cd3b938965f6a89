#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Idempotent: quiet when all are present.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config git
  libace-dev rapidjson-dev libudev-dev libssl-dev umockdev libumockdev-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  socat netcat-openbsd iproute2 python3 jq libxml2-utils procps strace
  clang valgrind
  libcurl4-openssl-dev libsodium-dev python3-pyftpdlib qt6-base-dev xvfb xauth imagemagick poppler-utils x11-utils libxtst6
  libmodbus-dev mbpoll python3-pymodbus python3-serial-asyncio
  python3-scipy python3-pywt
  lighttpd chromium fonts-dejavu-core fonts-liberation2 curl zlib1g-dev
  qt6-charts-dev libqt6opengl6-dev tesseract-ocr python3-numpy python3-iapws
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
