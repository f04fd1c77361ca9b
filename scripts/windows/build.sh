#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows into build/windows, whose bin/ then runs as it is:
# peerglow.exe beside the Qt and MinGW libraries and the Qt plugins it needs.
#   build.sh [DIR [TESTS]]   DIR: the build folder (build/windows); TESTS: ON builds the tests too
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build/windows}
tests=${2:-OFF}
declare -A dep
libraries=$(bash scripts/windows/deps.sh)
while read -r name folder; do dep[$name]=$folder; done <<<"$libraries"
deps=${dep[qt]}
# Each library has a folder of its own; Qt's toolchain file brings in the MinGW one.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEERGLOW_BUILD_TESTS="$tests" \
  -DCMAKE_TOOLCHAIN_FILE="$deps/lib/cmake/Qt6/qt.toolchain.cmake" \
  -Dpugixml_DIR="${dep[pugixml]}/lib/cmake/pugixml" -DGTest_DIR="${dep[gtest]}/lib/cmake/GTest" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"

bin=$dir/bin
plugins=(platforms/qwindows styles/qwindowsvistastyle imageformats/qjpeg imageformats/qgif imageformats/qico
  sqldrivers/qsqlite tls/qschannelbackend tls/qcertonlybackend)
# The tests draw their windows off-screen.
[ "$tests" = OFF ] || plugins+=(platforms/qoffscreen)
for plugin in "${plugins[@]}"; do
  mkdir -p "$bin/$(dirname "$plugin")"
  cp -u "$deps/plugins/$plugin.dll" "$bin/$plugin.dll"
done

# Every library a file imports that is not the system's, found where Qt and MinGW keep theirs.
search=("$deps/bin" /usr/x86_64-w64-mingw32/bin /usr/x86_64-w64-mingw32/lib
  "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")")
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
pending=("$bin"/*.exe "$bin"/*.dll)
for plugin in "${plugins[@]}"; do pending+=("$bin/$plugin.dll"); done
while [ ${#pending[@]} -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  [ -f "$file" ] || continue
  for name in $(imports "$file"); do
    [ -f "$bin/$name" ] && continue
    for place in "${search[@]}"; do
      if [ -f "$place/$name" ]; then
        cp "$place/$name" "$bin/$name"
        pending+=("$bin/$name")
        break
      fi
    done
  done
done
echo "$bin"
