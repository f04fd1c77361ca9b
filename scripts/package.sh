#!/usr/bin/env bash
# Builds the packages:
#   package.sh             the Debian package: build/package/peerglow_<version>_<arch>.deb
#   package.sh --windows   the Windows installer and a portable zip of the same files:
#                          build/windows-package/peerglow-<version>-setup.exe and -portable.zip
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(Peerglow VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

if [ "${1:-}" = --windows ]; then
  bash scripts/install-deps.sh nsis zip
  bash scripts/windows/build.sh build/windows-package
  out=build/windows-package
  stage=$out/stage/Peerglow/bin
  rm -rf "$out/stage"
  mkdir -p "$stage"
  cp -r "$out/bin/." "$stage/"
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
