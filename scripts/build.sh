#!/usr/bin/env bash
# Configures and builds one variant: build.sh DIR BUILD_TYPE [SANITIZER]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1 type=$2 sanitize=${3:-}
# The test builds keep line tables only: all a stack trace or a sanitizer's report reads, at three
# quarters of the compile time. The sanitizers' own advice is -O1, which also compiles faster.
optimize=-O2
[ -z "$sanitize" ] || optimize=-O1
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DPEERGLOW_SANITIZE="$sanitize" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimize -g1 -DNDEBUG" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
