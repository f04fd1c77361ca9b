#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Peerglow on Linux, or, given
# package names, those: install-deps.sh [PACKAGE...]. Installs only what is missing.
set -euo pipefail

packages=("$@")
[ $# -gt 0 ] || packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-image-formats-plugins libqt6sql6-sqlite qt6-translations-l10n qt6-tools-dev qt6-l10n-tools
  qt6-multimedia-dev qt6-webengine-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio
  pulseaudio pulseaudio-utils
  libpugixml-dev libssl-dev zlib1g-dev libsodium-dev minisign qtkeychain-qt6-dev
  gnome-keyring libsecret-tools gcr
  googletest libgtest-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xdotool x11-utils dbus-daemon openbox
  at-spi2-core python3-gi gir1.2-atspi-2.0
  qt6ct adwaita-qt6 imagemagick orca
  clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
