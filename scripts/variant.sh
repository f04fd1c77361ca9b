# Sourced by test.sh and repeat-tests.sh: one Linux test variant's build folder, sanitizer and
# environment. variant_setup plain|asan|tsan sets $variant_dir and $variant_sanitize and exports
# what the variant's tests run with.
variant_setup() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  export QT_QPA_PLATFORM=offscreen
  case "$1" in
    plain) variant_dir=build/test variant_sanitize= ;;
    asan)
      variant_dir=build/asan variant_sanitize=address
      export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ;;
    tsan)
      variant_dir=build/tsan variant_sanitize=thread
      # Qt starts programs with vfork semantics, which the sanitizer takes for a fork of a
      # multi-threaded process; the child only goes on to exec.
      export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$root/tests/tsan/suppressions.supp" ;;
    *) echo "unknown variant: $1 (plain, asan or tsan)" >&2; return 2 ;;
  esac
}
