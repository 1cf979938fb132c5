#!/usr/bin/env bash
# Installs the Debian packages that building and testing Pickwatch need, when
# any is missing. Runs apt-get as root, or through sudo. Arguments name more
# packages (scripts/package.sh adds the Windows toolchain and Wine).
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libx11-dev libmicrohttpd-dev libqrencode-dev flite1-dev
  clang clang-14 libclang-rt-14-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick libxss-dev
  openbox wmctrl pulseaudio pulseaudio-utils chromium nginx curl zbar-tools tesseract-ocr tesseract-ocr-eng
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
