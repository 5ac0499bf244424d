#!/usr/bin/env bash
# Runs every test program of a build directory whole, as one process: once in
# its own order and twice shuffled, with two seeds. ctest starts one process
# per test case, which hides any state one case leaves behind for the next;
# a whole run shows it.
#
#   scripts/run_whole.sh [build-dir] [jobs]
#
# The first seed follows the checked-out commit, so each commit tries another
# order; the second is fixed. Both are printed, and QMVLK_WHOLE_SEEDS="a b"
# runs with the seeds given instead (to rerun a failed order). The programs
# run in parallel; the output of each failing run is kept in
# <build-dir>/whole-runs/ and its name printed. The exit status is 1 when any
# run failed.
set -uo pipefail
build=${1:-build/rel}
jobs=${2:-$(nproc)}

# GoogleTest takes seeds 1 - 99999 (0 would mean the clock).
commit_seed() {
  local head
  head=$(git -C "$(dirname "$0")" rev-parse --short=7 HEAD 2>/dev/null) || head=0
  echo $(((16#$head) % 99999 + 1))
}
read -r -a seeds <<<"${QMVLK_WHOLE_SEEDS:-$(commit_seed) 4242}"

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

# One run: <mode> <program>, the mode "ordered" or "seed-N" (shuffled with
# seed N). A program runs in its own folder, as ctest runs it.
run_one() {
  local mode=$1 program=$2 name log
  name=$(basename "$program")
  log="$QMVLK_WHOLE_LOGS/$name.$mode.log"
  local args=(--gtest_brief=1)
  if [ "$mode" != ordered ]; then
    args+=(--gtest_shuffle "--gtest_random_seed=${mode#seed-}")
  fi
  if (cd "$(dirname "$program")" && "$program" "${args[@]}") >"$log" 2>&1; then
    rm -f "$log"
  else
    echo "FAILED ($mode): $name  (log: $log)"
  fi
}
export -f run_one
export QMVLK_WHOLE_LOGS=$logs

modes=(ordered)
for seed in "${seeds[@]}"; do modes+=("seed-$seed"); done
runs=$((${#modes[@]} * ${#programs[@]}))
echo "Running ${#programs[@]} test programs whole, in order and shuffled (seeds ${seeds[*]}), $jobs at a time"
for p in "${programs[@]}"; do
  for mode in "${modes[@]}"; do printf '%s\0%s\0' "$mode" "$p"; done
done | xargs -0 -n 2 -P "$jobs" bash -c 'run_one "$1" "$2"' _ | tee "$logs/failures.txt"

failed=$(wc -l <"$logs/failures.txt")
if [ "$failed" -ne 0 ]; then
  echo "$failed of $runs whole runs failed (rerun a shuffled one with --gtest_shuffle --gtest_random_seed=N)"
  exit 1
fi
rm -rf "$logs"
echo "All $runs whole runs passed"
