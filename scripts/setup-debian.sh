#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need,
# when they are missing. Works as root, or through sudo for a normal user.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev zlib1g-dev
  fonts-liberation2 fonts-dejavu-core
  libcdio-dev libcdio-utils cd-paranoia
  libsndfile1-dev libsamplerate0-dev libsoxr-dev
  xvfb xauth xdotool imagemagick
  sox soundstretch rubberband-cli lame scdoc bash-completion
  pulseaudio pulseaudio-utils ffmpeg python3
  clang libclang-rt-14-dev
  dpkg-dev desktop-file-utils appstream mscompress
  libisal2 whipper
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
