#!/usr/bin/env bash
# Installs what is needed, builds and runs every test.
#   test.sh                 the plain build
#   test.sh --asan          the address+undefined sanitizer build
#   test.sh --tsan          the thread sanitizer build
#   test.sh --fuzz          a short run of every fuzz target (scripts/fuzz.sh)
#   test.sh --windows       the Windows build and its tests under Wine (scripts/windows/test.sh)
#   test.sh --all           all five, one after the other
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-layers.sh
bash scripts/check-texts.sh

source scripts/variant.sh
source scripts/phases.sh

run_variant() {
  variant_setup "$1"
  echo "=== $1 build"
  phase "$1-build" bash scripts/build.sh "$variant_dir" RelWithDebInfo "$variant_sanitize"
  phase "$1-tests" ctest --test-dir "$variant_dir" --output-on-failure --parallel "$(nproc)" --timeout 300
}

# The background build of the Windows libraries: its log when it failed.
wait_for_deps() {
  local status=0
  wait "$deps_pid" || status=$?
  deps_pid=
  [ "$status" -eq 0 ] || { tail -n 60 build/windows-deps.log; return "$status"; }
}

case "${1:-}" in
  "") run_variant plain ;;
  --asan) run_variant asan ;;
  --tsan) run_variant tsan ;;
  --fuzz)
    echo "=== fuzz smoke"
    bash scripts/fuzz.sh all 8 ;;
  --windows)
    bash scripts/windows/test.sh ;;
  --all)
    # Each phase's length, printed at the end whether the run passed or not.
    PEERGLOW_PHASES=$(mktemp)
    export PEERGLOW_PHASES
    echo "installs $SECONDS" >>"$PEERGLOW_PHASES"
    deps_pid=
    finish() {
      local status=$?
      [ -z "$deps_pid" ] || kill -- "-$deps_pid" 2>/dev/null || true
      echo "=== phase lengths (s)"
      cat "$PEERGLOW_PHASES"
      echo "all $SECONDS"
      rm -f "$PEERGLOW_PHASES"
      exit "$status"
    }
    trap finish EXIT
    # The Windows libraries, when not cached, build from the start in a process group of their own
    # and at a lower priority: the Linux suites leave much of the machine idle while their tests
    # wait on processes and timers.
    mkdir -p build
    setsid nice -n 10 bash scripts/windows/deps.sh >build/windows-deps.log 2>&1 &
    deps_pid=$!
    bash scripts/test.sh
    bash scripts/test.sh --asan
    bash scripts/test.sh --tsan
    phase fuzz bash scripts/test.sh --fuzz
    echo "=== Windows dependencies"
    phase windows-deps-wait wait_for_deps
    bash scripts/test.sh --windows ;;
  *) echo "usage: $0 [--asan|--tsan|--fuzz|--windows|--all]" >&2; exit 2 ;;
esac
