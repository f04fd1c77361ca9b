#!/usr/bin/env bash
# Builds what the Windows build links against, for x86_64-w64-mingw32, from Debian's own source
# packages: Qt base (Widgets, Network over Schannel, SQL with SQLite), pugixml, libsodium,
# QtKeychain and GoogleTest.
# Each library goes to a cache folder of its own, named after its own recipe, so that a changed or
# added library costs only its own build; a complete folder is used as it is. The machine's apt
# configuration is left as it is: the sources come through a private sources list made from the
# machine's own Debian lines.
# Prints one line per library on standard output, "NAME FOLDER"; everything else goes to stderr.
set -euo pipefail
exec 3>&1 1>&2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/phases.sh"
cache_root=${PEERGLOW_WINDOWS_CACHE:-$HOME/.cache/peerglow/windows}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)
work=

cleanup() { [ -z "$work" ] || rm -rf "$work"; }
trap cleanup EXIT

# The Debian archive lines of the machine's apt configuration (whatever mirror it uses), as deb-src
# lines of a private list, and the source packages fetched through it into $work/src.
fetch_sources() {
  local apt_dir=$work/apt codename
  if [ ! -f "$apt_dir/sources.list" ]; then
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$work/src"
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
      awk -v c="$codename" '$2 == c || index($2, c "-") == 1' | sort -u |
      while read -r uri suite component; do
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite $component"
      done >"$apt_dir/sources.list"
    if [ ! -s "$apt_dir/sources.list" ]; then
      echo "deps.sh: no Debian $codename archive in the machine's apt sources" >&2
      exit 1
    fi
    apt_get update
  fi
  (cd "$work/src" && apt_get source "$@")
}
apt_get() {
  local apt_dir=$work/apt
  apt-get -q -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root "$@"
}
source_dir() { find "$work/src" -maxdepth 1 -type d -name "$1-*" | head -1; }
cross() {
  echo -G Ninja -DCMAKE_TOOLCHAIN_FILE="$1" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2"
}

# Qt base with only what the program uses (no XML, print support, concurrency or Vulkan).
build_qt() {
  local prefix=$1
  fetch_sources qt6-base sqlite3
  # Qt's CMake files remember the toolchain they were built with: a copy that outlives this run.
  cp "$toolchain" "$prefix/mingw-w64-x86_64.cmake"
  # Debian's Qt source leaves SQLite out; its own SQLite source makes the single file Qt builds in.
  local sqlite qtsrc
  sqlite=$(source_dir sqlite3)
  (cd "$sqlite" && ./configure -q >/dev/null && make -s sqlite3.c >/dev/null)
  qtsrc=$(source_dir qt6-base)
  patch -d "$qtsrc" -p1 -s <"$root/scripts/windows/qt-thread-exit.patch"
  mkdir -p "$qtsrc/src/3rdparty/sqlite" "$work/qt-build"
  cp "$sqlite/sqlite3.c" "$sqlite/sqlite3.h" "$qtsrc/src/3rdparty/sqlite/"
  (cd "$work/qt-build" && "$qtsrc/configure" -prefix "$prefix" -xplatform win32-g++ -qt-host-path /usr \
    -release -shared -nomake tests -nomake examples -no-dbus -no-opengl -no-icu -no-zstd \
    -no-feature-tabletevent -no-feature-xml -no-feature-printsupport -no-feature-concurrent \
    -no-feature-vulkan -ssl -schannel -no-openssl -sql-sqlite -qt-sqlite -no-sql-mysql -no-sql-psql \
    -no-sql-odbc -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-doubleconversion \
    -gif -ico -- $(cross "$prefix/mingw-w64-x86_64.cmake" "$prefix") \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
  cmake --build "$work/qt-build" --parallel "$jobs"
  cmake --install "$work/qt-build"
}

build_pugixml() {
  local prefix=$1
  fetch_sources pugixml
  cmake -S "$(source_dir pugixml)" -B "$work/pugixml-build" $(cross "$toolchain" "$prefix") -DBUILD_SHARED_LIBS=OFF
  cmake --build "$work/pugixml-build" --parallel "$jobs"
  cmake --install "$work/pugixml-build"
}

# Static, and only what checking a signature needs. Its configure adds -D_FORTIFY_SOURCE=2 on every
# host, which MinGW cannot link, unless the flags already name it; and its stack protector would
# need MinGW's libssp in every program. The same version is in the release's own archive when a
# mirror does not serve the security archive's sources.
build_sodium() {
  local prefix=$1 src
  fetch_sources libsodium || fetch_sources "libsodium/$(. /etc/os-release && echo "$VERSION_CODENAME")"
  src=$(source_dir libsodium)
  # Debian's source has no generated configure.
  (cd "$src" && autoreconf -fi >/dev/null 2>&1 && ./configure -q --host=x86_64-w64-mingw32 --prefix="$prefix" --disable-shared --enable-static \
    --enable-minimal --disable-ssp --disable-pie CFLAGS="-O2" CPPFLAGS="-D_FORTIFY_SOURCE=0" >/dev/null)
  make -C "$src" -s -j"$jobs" >/dev/null
  make -C "$src" -s install >/dev/null
}

# The password store's library, static, over the Credential Manager, against the Qt built above.
# Its source is the tarball of Debian's archive, checked against its sum: the mirrors this builds
# on serve no other (Debian 12's own 0.13.2 source is missing from them).
qtkeychain_version=0.15.0
qtkeychain_sha256=f4254dc8f0933b06d90672d683eab08ef770acd8336e44dfa030ce041dc2ca22
build_qtkeychain() {
  local prefix=$1 archive tarball=$work/qtkeychain.tar.gz
  archive=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' | grep -v security | head -1)
  curl -fsSL -o "$tarball" "${archive%/}/pool/main/q/qtkeychain/qtkeychain_${qtkeychain_version}.orig.tar.gz"
  echo "$qtkeychain_sha256  $tarball" | sha256sum -c --quiet
  tar -xzf "$tarball" -C "$work"
  # Its Windows flags are MSVC's: GCC reads "/utf-8" as a file (and takes UTF-8 sources anyway).
  sed -i 's|add_definitions( /utf-8 -DUNICODE )|add_definitions( -DUNICODE )|' \
    "$work/qtkeychain-$qtkeychain_version/qtkeychain/CMakeLists.txt"
  cmake -S "$work/qtkeychain-$qtkeychain_version" -B "$work/qtkeychain-build" \
    $(cross "$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" "$prefix") \
    -DBUILD_WITH_QT6=ON -DBUILD_SHARED_LIBS=OFF -DBUILD_TRANSLATIONS=OFF -DBUILD_TESTING=OFF \
    -DUSE_CREDENTIAL_STORE=ON
  cmake --build "$work/qtkeychain-build" --parallel "$jobs"
  cmake --install "$work/qtkeychain-build"
}

build_gtest() {
  local prefix=$1
  cmake -S /usr/src/googletest -B "$work/gtest-build" $(cross "$toolchain" "$prefix") \
    -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
  cmake --build "$work/gtest-build" --parallel "$jobs"
  cmake --install "$work/gtest-build"
}

# One library: its folder is named after its recipe (the function above, the toolchain and the
# files given), built when not complete.
dependency() {
  local name=$1 version=$2 recipe prefix
  shift 2
  recipe=$({ declare -f "build_$name"; cat "$toolchain" "$@"; } | sha256sum | cut -c1-12)
  prefix=$cache_root/$name-$version-mingw12-$recipe
  if [ ! -f "$prefix/complete" ]; then
    echo "=== Windows dependency: $name $version" >&2
    rm -rf "$prefix"
    mkdir -p "$prefix"
    # One folder for the sources and builds of this run, removed at its end.
    [ -n "$work" ] || work=$(mktemp -d "${TMPDIR:-/tmp}/peerglow-deps.XXXXXX")
    phase "windows-deps-$name" "build_$name" "$prefix"
    touch "$prefix/complete"
  fi
  echo "$name $prefix" >&3
  declare -g "${name}_prefix=$prefix"
}

bash "$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev tcl perl patch cmake \
  autoconf automake libtool curl ninja-build qt6-base-dev qt6-base-dev-tools googletest
dependency qt 6.4.2 "$root/scripts/windows/qt-thread-exit.patch"
dependency pugixml 1.13
dependency sodium 1.0.18
# Built against that Qt: a new Qt is a new recipe.
dependency qtkeychain "$qtkeychain_version" <(echo "$qt_prefix $qtkeychain_sha256")
dependency gtest 1.12
