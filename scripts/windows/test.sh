#!/usr/bin/env bash
# Cross-builds the Windows program and its tests into build/windows-test, and its installer, and
# runs the tests under Wine on a display of their own, with a Wine prefix of their own and the fake
# VK services and update service running natively on loopback (its tests against the program
# need them). They come from the Linux test build (build/test), whose target it builds.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/phases.sh

bash scripts/install-deps.sh wine wine64 libgnutls30 xvfb xauth pulseaudio pulseaudio-utils sox unzip minisign \
  osslsigncode openssl locales

echo "=== Windows build"
phase windows-build bash scripts/windows/build.sh build/windows-test ON
bin=build/windows-test/bin
echo "=== Windows installer"
phase windows-installer bash scripts/package.sh --windows build/windows-test

# The fake services are a Linux program of the test build.
if [ ! -f build/test/build.ninja ]; then
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build/test --target fake_vk_service --parallel "$(nproc)"

work=$(mktemp -d)
# No .NET, no browser engine, and no menu entries on this machine for what the tests install.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
service_pid= display_pid= sound_pid= record_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  exec 9>&- 2>/dev/null || true
  for pid in $service_pid $display_pid $record_pid $sound_pid; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of their own for the windows the program and the tests open.
display=99
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
display_pid=$!
export DISPLAY=:$display
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

# A sound server for the sound tests' device, whose only output is recorded while they play.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --load="module-null-sink sink_name=nul" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse" >/dev/null 2>&1 &
sound_pid=$!
export PULSE_SERVER=unix:$work/pulse
for _ in $(seq 100); do [ -e "$work/pulse" ] && break; sleep 0.1; done

echo "=== Wine prefix"
wineboot -i >/dev/null 2>&1
# Wine 8 faults when a process that played a sound ends; no debugger is started for it, so the
# process ends there instead of waiting for one.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d '' /f >/dev/null 2>&1

# The update it offers: this program, told apart by what follows it, and one new file, signed for
# the next version with a key of this run, which the tests give the program.
version=$(sed -n 's/^project(Peerglow VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
next=${version%.*}.$((${version##*.} + 1))
mkdir -p "$work/offer/audio"
cat "$bin/peerglow.exe" >"$work/offer/peerglow.exe"
echo "-- the new build" >>"$work/offer/peerglow.exe"
cp "$bin/audio/online.mp3" "$work/offer/audio/new.mp3"
minisign -G -W -p "$work/update.pub" -s "$work/update.key" >/dev/null
bash scripts/sign-update.sh "$work/update.key" "$next" "$work/offer" >/dev/null
PEERGLOW_UPDATE_KEY=$(sed -n 2p "$work/update.pub")

# The second update service's offers, one a check: the signed one spoiled as an attacker would,
# each its own way, then the signed one itself.
spoiled() { cp -r "$work/offer" "$work/bad/$1"; }
mkdir -p "$work/bad"
spoiled 1-unsigned
find "$work/bad/1-unsigned" -name '*.minisig' -delete
spoiled 2-changed
echo changed >>"$work/bad/2-changed/audio/new.mp3"
spoiled 3-other-key
minisign -G -W -p "$work/other.pub" -s "$work/other.key" >/dev/null
bash scripts/sign-update.sh "$work/other.key" "$next" "$work/bad/3-other-key" >/dev/null
spoiled 4-swapped
mv "$work/bad/4-swapped/peerglow.exe.minisig" "$work/bad/4-swapped/swap"
mv "$work/bad/4-swapped/audio/new.mp3.minisig" "$work/bad/4-swapped/peerglow.exe.minisig"
mv "$work/bad/4-swapped/swap" "$work/bad/4-swapped/audio/new.mp3.minisig"
spoiled 5-running
bash scripts/sign-update.sh "$work/update.key" "$version" "$work/bad/5-running" >/dev/null
spoiled 6-older
bash scripts/sign-update.sh "$work/update.key" 1.0.0.0 "$work/bad/6-older" >/dev/null
spoiled 7-mixed
(cd "$work/bad/7-mixed" && minisign -S -s "$work/update.key" -m audio/new.mp3 \
  -t "peerglow ${version%.*}.$((${version##*.} + 2)) audio/new.mp3" >/dev/null)

# The services end when their standard input, a pipe this script holds, closes.
mkfifo "$work/hold"
build/test/bin/fake_vk_service "$work/service" "$work/offer" "$work"/bad/* "$work/offer" <"$work/hold" \
  >"$work/service.log" 2>&1 &
service_pid=$!
exec 9>"$work/hold"
for _ in $(seq 100); do [ -s "$work/service" ] && break; sleep 0.1; done
PEERGLOW_FAKE_VK=$(sed -n 1p "$work/service")
PEERGLOW_FAKE_VK_CA=$(winepath -w "$(sed -n 2p "$work/service")" 2>/dev/null)
PEERGLOW_FAKE_VK_ID=$(sed -n 3p "$work/service")
PEERGLOW_FAKE_OAUTH=$(sed -n 4p "$work/service")
PEERGLOW_FAKE_UPDATES=$(sed -n 5p "$work/service")
PEERGLOW_FAKE_BAD_UPDATES=$(sed -n 6p "$work/service")
PEERGLOW_FAKE_OFFER=$(winepath -w "$work/offer" 2>/dev/null)
PEERGLOW_INSTALLER=$(winepath -w "build/windows-package/peerglow-$version-setup.exe" 2>/dev/null)
unzip -q "build/windows-package/peerglow-$version-portable.zip" -d "$work/portable"
PEERGLOW_PORTABLE=$(winepath -w "$work/portable/Peerglow" 2>/dev/null)
export PEERGLOW_FAKE_VK PEERGLOW_FAKE_VK_CA PEERGLOW_FAKE_VK_ID PEERGLOW_FAKE_OAUTH PEERGLOW_FAKE_UPDATES \
  PEERGLOW_FAKE_BAD_UPDATES PEERGLOW_FAKE_OFFER PEERGLOW_UPDATE_KEY PEERGLOW_INSTALLER PEERGLOW_PORTABLE

# Cases whose subject exists only on Linux.
linux_only=(
  # POSIX permission bits: Windows keeps a file private by its folder's access list.
  IniFile.FilesRoundTripAndErrorsRaise
  ProgramSettingsTest.ServiceChoicesGiveWayToTheDeployment
  # TZ set to a zone name, which Windows' C runtime does not read.
  DateTimeText.TheWrittenFormReadsAsTheParserReadsIt
  # Picture files named with a "?", which Windows cannot name a file.
  UserListStoreTest.PicturesNamedWithAQueryAreRenamedOrDeleted
)
filter=$(IFS=:; echo "-${linux_only[*]}")

# The tests meet the program as a Russian user of Windows does: Wine takes the user's language
# from LC_MESSAGES (under C's, Windows speaks English, and so does the program). Its Russian
# definition is built beside the tests (a machine may have C's only); only Wine is given it.
mkdir -p "$work/locale"
localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8"
russian=(LOCPATH="$work/locale" LC_MESSAGES=ru_RU.UTF-8)

echo "=== Windows tests under Wine"
tests_start=$SECONDS
parec -d nul.monitor --format=s16le --channels=1 --rate=22050 >"$work/heard.raw" 2>/dev/null &
record_pid=$!
failed=0
for suite in base_tests support_tests ui_tests vk_tests windows_tests; do
  echo "--- $suite"
  if ! (cd "$bin" && env "${russian[@]}" timeout 900 wine "$suite.exe" "--gtest_filter=$filter"); then
    echo "*** $suite failed"
    failed=1
  fi
done
# The sound test played the online sound. Reported, not judged: under Wine 8 the same play is
# heard in one run and silent in the next (its device says it played either way).
kill "$record_pid"
loudest=$(sox -t raw -r 22050 -e signed -b 16 -c 1 "$work/heard.raw" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
echo "loudest sound heard: ${loudest:-none}"
echo "=== Signed installer"
if ! bash scripts/windows/check-signing.sh build/windows-test "build/windows-package/peerglow-$version-setup.exe"; then
  echo "*** signing failed"
  failed=1
fi
[ -z "${PEERGLOW_PHASES:-}" ] || echo "windows-tests $((SECONDS - tests_start))" >>"$PEERGLOW_PHASES"
exit $failed
