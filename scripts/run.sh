#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
#   run.sh [ARGS...]   the program, with its own data beside build/release
#   run.sh --demo      the program against a simulated VK service of twenty people, with its
#                      data in build/demo; no account and no network needed
#   run.sh --demo --live   the same service speaking today's JSON API, with a VK ID sign-in
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ "${1:-}" = "--demo" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release --parallel "$(nproc)" --target peerglow peerglow-login peerglow_demo
  exec build/release/bin/peerglow_demo build/release/bin/peerglow build/demo "${@:2}"
fi
bash scripts/build.sh build/release Release
exec build/release/bin/peerglow "$@"
