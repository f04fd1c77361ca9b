#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows into build/windows, whose bin/ then runs as it is:
# peerglow.exe beside the Qt and MinGW libraries, the Qt plugins and Qt's own texts it needs.
#   build.sh [DIR [TESTS]]   DIR: the build folder (build/windows); TESTS: ON builds the tests too
# PEERGLOW_UPDATE_PUBLIC_KEY: the minisign public key whose signatures updates must carry.
# PEERGLOW_VK_APP_ID, PEERGLOW_VK_REDIRECT_URI: the maker's VK ID application that users sign in with.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build/windows}
tests=${2:-OFF}
# Qt's translation tools and Qt's own translations come from this machine's Qt, the same version.
bash scripts/install-deps.sh qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
declare -A dep
libraries=$(bash scripts/windows/deps.sh)
while read -r name folder; do dep[$name]=$folder; done <<<"$libraries"
deps=${dep[qt]}
# Each library has a folder of its own; Qt's toolchain file brings in the MinGW one.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEERGLOW_BUILD_TESTS="$tests" \
  -DCMAKE_TOOLCHAIN_FILE="$deps/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DPEERGLOW_UPDATE_PUBLIC_KEY="${PEERGLOW_UPDATE_PUBLIC_KEY:-}" \
  -DPEERGLOW_VK_APP_ID="${PEERGLOW_VK_APP_ID:-}" -DPEERGLOW_VK_REDIRECT_URI="${PEERGLOW_VK_REDIRECT_URI:-}" \
  -Dpugixml_DIR="${dep[pugixml]}/lib/cmake/pugixml" -DSODIUM_ROOT="${dep[sodium]}" \
  -DQt6Keychain_DIR="${dep[qtkeychain]}/lib/cmake/Qt6Keychain" \
  -DQt6LinguistTools_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6LinguistTools \
  -DGTest_DIR="${dep[gtest]}/lib/cmake/GTest" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"

source scripts/windows/runtime.sh
bin=$dir/bin
plugins=("${program_plugins[@]}") plugin_files=()
# The tests draw their windows off-screen.
[ "$tests" = OFF ] || plugins+=(platforms/qoffscreen)
for plugin in "${plugins[@]}"; do
  mkdir -p "$bin/$(dirname "$plugin")"
  cp -u "$deps/plugins/$plugin.dll" "$bin/$plugin.dll"
  plugin_files+=("$bin/$plugin.dll")
done

mkdir -p "$bin/translations"
cp -u "${program_translations[@]}" "$bin/translations/"

# Every library a file imports that is not the system's, found where Qt and MinGW keep theirs.
add_imports "$bin" "$deps/bin" /usr/x86_64-w64-mingw32/bin /usr/x86_64-w64-mingw32/lib \
  "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")" -- \
  "$bin"/*.exe "$bin"/*.dll "${plugin_files[@]}"
echo "$bin"
