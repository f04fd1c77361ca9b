#!/usr/bin/env bash
# The README's screenshot: the demo on a virtual screen with a tray and a notification daemon,
# taken when the first notice is up. Writes docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
for tool in trayer dunst import; do
  command -v "$tool" >/dev/null || { "${as_root[@]}" apt-get install -y -q --no-install-recommends trayer dunst imagemagick; break; }
done
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --parallel "$(nproc)" --target peerglow peerglow_demo
mkdir -p docs
display=:77
Xvfb "$display" -screen 0 1024x640x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display dbus-run-session -- bash -c '
  trayer --edge top --align right >/dev/null 2>&1 &
  dunst >/dev/null 2>&1 &
  build/release/bin/peerglow_demo build/release/bin/peerglow build/demo-shot >/dev/null 2>&1 &
  demo=$!
  sleep 18   # the window is up and the simulated people have come and gone a few times
  import -window root docs/screenshot.png
  pkill -f build/demo-shot/bin/peerglow || true
  wait $demo || true
'
echo docs/screenshot.png
