#!/usr/bin/env bash
# Runs a variant's tests again and again to find the ones that fail now and then:
#   repeat-tests.sh VARIANT N [FILTER]
# VARIANT is plain, asan or tsan; FILTER a ctest regular expression of test names. Builds the
# variant first, runs its suite (or the tests FILTER names) N times, then prints every test that
# failed at least once, how often, and its first failing output. Fails when any test failed.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 plain|asan|tsan N [FILTER]" >&2
  exit 2
fi
source scripts/variant.sh
variant_setup "$1"
runs=$2
filter=(${3:+-R "$3"})

bash scripts/install-deps.sh
bash scripts/build.sh "$variant_dir" RelWithDebInfo "$variant_sanitize"
report=$(mktemp -d)
trap 'rm -rf "$report"' EXIT
log=$variant_dir/Testing/Temporary

for run in $(seq "$runs"); do
  rm -f "$log/LastTestsFailed.log"
  if ctest --test-dir "$variant_dir" --parallel "$(nproc)" --timeout 300 "${filter[@]}" >"$report/run.out" 2>&1; then
    echo "run $run/$runs: passed"
    continue
  fi
  failed=$(cut -d: -f2- "$log/LastTestsFailed.log" 2>/dev/null || true)
  echo "run $run/$runs: failed: $(echo $failed)"
  [ -n "$failed" ] || { cat "$report/run.out"; exit 1; }
  while read -r name; do
    echo "$name" >>"$report/names"
    # Its first failure's output, from ctest's log of this run.
    first=$report/first.${name//\//_}
    [ -f "$first" ] || awk -v name="$name" '
      $0 ~ "^[0-9]+/[0-9]+ Test: " && substr($0, index($0, ": ") + 2) == name { on = 1 }
      on { print }
      on && index($0, "\"" name "\" end time:") == 1 { exit }' "$log/LastTest.log" >"$first"
  done <<<"$failed"
done

if [ ! -s "$report/names" ]; then
  echo "no test failed in $runs runs"
  exit 0
fi
echo
sort "$report/names" | uniq -c | while read -r count name; do
  echo "=== $name failed $count of $runs runs; its first failure:"
  cat "$report/first.${name//\//_}"
done
exit 1
