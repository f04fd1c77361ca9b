#!/usr/bin/env bash
# Builds the Debian package: build/package/peerglow_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEERGLOW_BUILD_TESTS=OFF >/dev/null
cmake --build build/package --parallel "$(nproc)"
(cd build/package && cpack -G DEB)
ls build/package/peerglow_*.deb
