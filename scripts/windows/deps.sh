#!/usr/bin/env bash
# Builds what the Windows build links against, for x86_64-w64-mingw32, from Debian's own source
# packages: Qt base (Widgets, Network over Schannel, SQL with SQLite), pugixml and GoogleTest.
# Into a cache outside the tree; does nothing when that cache is complete. The machine's apt
# configuration is left as it is: the sources come through a private sources list.
# Prints the cache's folder as its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
qt_version=6.4.2
# The cache's name changes with this script, its patch and the toolchain file, so a changed recipe
# builds afresh instead of reusing what an older one made.
recipe=$(cat "${BASH_SOURCE[0]}" "$root/scripts/windows/qt-thread-exit.patch" "$root/cmake/mingw-w64-x86_64.cmake" | sha256sum | cut -c1-12)
cache=${PEERGLOW_WINDOWS_CACHE:-$HOME/.cache/peerglow/windows-qt$qt_version-mingw12-$recipe}
if [ -f "$cache/complete" ]; then
  echo "$cache"
  exit 0
fi

bash "$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev tcl perl patch cmake \
  ninja-build qt6-base-dev qt6-base-dev-tools googletest

work=$cache.work
rm -rf "$cache" "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src" "$cache"
# Qt's CMake files remember the toolchain they were built with: a copy that outlives this tree.
toolchain=$cache/mingw-w64-x86_64.cmake
cp "$root/cmake/mingw-w64-x86_64.cmake" "$toolchain"

# A private sources list of Debian's archive, used only by these calls.
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
  >"$work/apt/sources.list"
apt=(apt-get -q -o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o APT::Sandbox::User=root)
"${apt[@]}" update
(cd "$work/src" && "${apt[@]}" source qt6-base sqlite3 pugixml)

jobs=$(nproc)
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cache")

# Debian's Qt source leaves SQLite out; its own SQLite source makes the single file Qt builds in.
sqlite=$(find "$work/src" -maxdepth 1 -type d -name 'sqlite3-*' | head -1)
(cd "$sqlite" && ./configure -q >/dev/null && make -s sqlite3.c >/dev/null)
qtsrc=$(find "$work/src" -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
patch -d "$qtsrc" -p1 -s <"$root/scripts/windows/qt-thread-exit.patch"
mkdir -p "$qtsrc/src/3rdparty/sqlite"
cp "$sqlite/sqlite3.c" "$sqlite/sqlite3.h" "$qtsrc/src/3rdparty/sqlite/"

mkdir -p "$work/qt-build"
(cd "$work/qt-build" && "$qtsrc/configure" -prefix "$cache" -xplatform win32-g++ -qt-host-path /usr \
  -release -shared -nomake tests -nomake examples -no-dbus -no-opengl -no-icu -no-zstd \
  -no-feature-tabletevent -ssl -schannel -no-openssl -sql-sqlite -qt-sqlite -no-sql-mysql -no-sql-psql \
  -no-sql-odbc -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-doubleconversion \
  -gif -ico -- "${cross[@]}" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
cmake --build "$work/qt-build" --parallel "$jobs"
cmake --install "$work/qt-build"

pugixml=$(find "$work/src" -maxdepth 1 -type d -name 'pugixml-*' | head -1)
cmake -S "$pugixml" -B "$work/pugixml-build" "${cross[@]}" -DBUILD_SHARED_LIBS=OFF
cmake --build "$work/pugixml-build" --parallel "$jobs"
cmake --install "$work/pugixml-build"

cmake -S /usr/src/googletest -B "$work/gtest-build" "${cross[@]}" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
cmake --build "$work/gtest-build" --parallel "$jobs"
cmake --install "$work/gtest-build"

rm -rf "$work"
touch "$cache/complete"
echo "$cache"
