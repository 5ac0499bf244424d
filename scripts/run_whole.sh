#!/usr/bin/env bash
# Runs every test program of a build directory whole, as one process: once in
# its own order and once shuffled with a fixed seed. ctest starts one process
# per test case, which hides any state one case leaves behind for the next;
# a whole run shows it.
#
#   scripts/run_whole.sh [build-dir] [jobs]
#
# The programs run in parallel; the output of each failing run is kept in
# <build-dir>/whole-runs/ and its name printed. The exit status is 1 when any
# run failed.
set -uo pipefail
build=${1:-build/rel}
jobs=${2:-$(nproc)}
seed=4242

if [ ! -d "$build" ]; then
  echo "Error: no build directory $build" >&2
  exit 2
fi
build=$(cd "$build" && pwd)
logs="$build/whole-runs"
rm -rf "$logs"
mkdir -p "$logs"

# The test programs are the GoogleTest programs whose cases ctest knows
# (one test per case, each run with a filter naming it).
mapfile -t programs < <(ctest --test-dir "$build" -N -V 2>/dev/null |
  sed -n 's/^[0-9]*: Test command: \([^ ]*\) "--gtest_filter=.*/\1/p' | sort -u)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "Error: ctest lists no test program in $build" >&2
  exit 2
fi

# One run: <mode> <program>. A program runs in its own folder, as ctest runs it.
run_one() {
  local mode=$1 program=$2 name log
  name=$(basename "$program")
  log="$QMVLK_WHOLE_LOGS/$name.$mode.log"
  local args=(--gtest_brief=1)
  if [ "$mode" = shuffled ]; then
    args+=(--gtest_shuffle "--gtest_random_seed=$QMVLK_WHOLE_SEED")
  fi
  if (cd "$(dirname "$program")" && "$program" "${args[@]}") >"$log" 2>&1; then
    rm -f "$log"
  else
    echo "FAILED ($mode): $name  (log: $log)"
  fi
}
export -f run_one
export QMVLK_WHOLE_LOGS=$logs QMVLK_WHOLE_SEED=$seed

echo "Running ${#programs[@]} test programs whole, in order and shuffled (seed $seed), $jobs at a time"
for p in "${programs[@]}"; do
  printf 'ordered\0%s\0shuffled\0%s\0' "$p" "$p"
done | xargs -0 -n 2 -P "$jobs" bash -c 'run_one "$1" "$2"' _ | tee "$logs/failures.txt"

failed=$(wc -l <"$logs/failures.txt")
if [ "$failed" -ne 0 ]; then
  echo "$failed of $((2 * ${#programs[@]})) whole runs failed"
  exit 1
fi
rm -rf "$logs"
echo "All $((2 * ${#programs[@]})) whole runs passed"
