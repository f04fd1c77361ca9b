#!/usr/bin/env bash
# Builds the packages:
#   package.sh             the Debian package: build/package/peerglow_<version>_<arch>.deb
#   package.sh --windows [BUILD [OUT]]   the Windows installer and a portable zip of the same
#                          files: OUT/peerglow-<version>-setup.exe and -portable.zip (OUT:
#                          build/windows-package); from the program in BUILD (a Windows build
#                          folder, tests and all) when given, else from a build of its own.
#                          PEERGLOW_SIGN_PKCS12 (and PEERGLOW_SIGN_PASSWORD) name a code-signing
#                          certificate: the program, the uninstaller and the installer are signed.
# PEERGLOW_VK_APP_ID and PEERGLOW_VK_REDIRECT_URI name the maker's VK ID application, which the
# packaged program signs its users in with (both packages).
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(Peerglow VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# The time every packaged file and archive carries: the commit's, so that a build of one commit
# gives the same bytes wherever and whenever it is made (Qt's rcc and CPack read it too).
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH

if [ "${1:-}" = --windows ]; then
  bash scripts/install-deps.sh nsis zip
  out=${3:-build/windows-package}
  build=${2:-$out}
  sign=()
  if [ -n "${PEERGLOW_SIGN_PKCS12:-}" ]; then
    bash scripts/install-deps.sh osslsigncode
    sign=(-DSIGN="bash $(realpath scripts/windows/sign-code.sh)")
  fi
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
  [ ${#sign[@]} -eq 0 ] || bash scripts/windows/sign-code.sh "$stage/peerglow.exe"
  # The installer and the zip keep each file's time.
  find "$out/stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  makensis -V2 "${sign[@]}" -DVERSION="$version" -DSOURCE="$(realpath "$stage")" \
    -DOUTFILE="$(realpath "$out")/peerglow-$version-setup.exe" packaging/windows/peerglow.nsi
  # The portable layout: UserData is made beside bin/ at the first start.
  # In a fixed order, without the owner's ids.
  (cd "$out/stage" && rm -f "../peerglow-$version-portable.zip" &&
    find Peerglow | LC_ALL=C sort | zip -qX "../peerglow-$version-portable.zip" -@)
  ls "$out/peerglow-$version-setup.exe" "$out/peerglow-$version-portable.zip"
  exit 0
fi

bash scripts/install-deps.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEERGLOW_BUILD_TESTS=OFF \
  -DPEERGLOW_VK_APP_ID="${PEERGLOW_VK_APP_ID:-}" -DPEERGLOW_VK_REDIRECT_URI="${PEERGLOW_VK_REDIRECT_URI:-}" >/dev/null
cmake --build build/package --parallel "$(nproc)"
(cd build/package && cpack -G DEB)
ls build/package/peerglow_*.deb
