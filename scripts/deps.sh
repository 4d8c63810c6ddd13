#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Vontrel need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  googletest libgtest-dev libbenchmark-dev
  dpkg-dev debhelper lintian
  libstb-dev vorbis-tools ffmpeg
  libgif-dev zlib1g-dev
  gettext
  desktop-file-utils appstream
  clang libclang-rt-14-dev
  xvfb
  parallel rsync python3-scipy python3-numpy
  libcpp-httplib-dev libsodium-dev libsqlite3-dev libseccomp-dev libicu-dev
  libpqxx-dev postgresql-15 systemd libcurl4-openssl-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
