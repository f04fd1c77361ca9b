#!/usr/bin/env bash
# Builds the packages:
#   package.sh             the Debian package: build/package/peerglow_<version>_<arch>.deb
#   package.sh --windows [BUILD]   the Windows installer and a portable zip of the same files:
#                          build/windows-package/peerglow-<version>-setup.exe and -portable.zip;
#                          from the program in BUILD (a Windows build folder, tests and all) when
#                          given, else from a build of its own
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(Peerglow VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

if [ "${1:-}" = --windows ]; then
  bash scripts/install-deps.sh nsis zip
  out=build/windows-package
  build=${2:-$out}
  [ $# -ge 2 ] || bash scripts/windows/build.sh "$out"
  # The program, its sounds, Qt's texts and plugins, and what they import: none of a test build's
  # extras.
  source scripts/windows/runtime.sh
  stage=$out/stage/Peerglow/bin
  rm -rf "$out/stage"
  mkdir -p "$stage"
  cp -r "$build/bin/peerglow.exe" "$build/bin/peerglow-sound.dll" "$build/bin/audio" "$build/bin/translations" "$stage/"
  for plugin in "${program_plugins[@]}"; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$build/bin/$plugin.dll" "$stage/$plugin.dll"
  done
  add_imports "$stage" "$build/bin" -- "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll
  find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
  makensis -V2 -DVERSION="$version" -DSOURCE="$(realpath "$stage")" \
    -DOUTFILE="$(realpath "$out")/peerglow-$version-setup.exe" packaging/windows/peerglow.nsi
  # The portable layout: UserData is made beside bin/ at the first start.
  (cd "$out/stage" && rm -f "../peerglow-$version-portable.zip" && zip -qr "../peerglow-$version-portable.zip" Peerglow)
  ls "$out/peerglow-$version-setup.exe" "$out/peerglow-$version-portable.zip"
  exit 0
fi

bash scripts/install-deps.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEERGLOW_BUILD_TESTS=OFF >/dev/null
cmake --build build/package --parallel "$(nproc)"
(cd build/package && cpack -G DEB)
ls build/package/peerglow_*.deb
