#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, and runs each one from its seeds
# in fuzz/corpus/<target>/ with fixed seeds and a fixed run count, split
# into shards that run side by side (shard k has seed k). Any crash, hang,
# leak or sanitizer report fails the script; the input that caused it is in
# build/fuzz/artifacts/.
#
#   scripts/fuzz.sh            100,000 runs of every target, in 4 shards
#   scripts/fuzz.sh --short    a few seconds of every target (scripts/test.sh)
#   scripts/fuzz.sh -runs=N [target ...]
#
# QMVLK_FUZZ_JOBS processes run at once (default 8), QMVLK_FUZZ_SHARDS
# shards per target (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
qmvlk_install_missing

runs=100000
shards="${QMVLK_FUZZ_SHARDS:-4}"
limit=()
targets=()
for arg in "$@"; do
  case "$arg" in
    --short) runs=3000; shards=1; limit=(-max_total_time=4) ;;
    -runs=*) runs="${arg#-runs=}" ;;
    *) targets+=("$arg") ;;
  esac
done

build=build/fuzz
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQMVLK_FUZZ=ON -DQMVLK_TESTS=OFF -DQMVLK_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${QMVLK_JOBS:-$(nproc)}"

if [ "${#targets[@]}" -eq 0 ]; then
  # The slowest target first, so that the others run beside it.
  targets+=(discovery)
  for f in fuzz/*_fuzzer.cpp; do
    name="$(basename "$f" _fuzzer.cpp)"
    [ "$name" = discovery ] || targets+=("$name")
  done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/artifacts" "$build/logs"

# Runs one shard of a target; new inputs go to a scratch corpus, never to
# the seeds.
run_shard() {
  local name="$1" shard="$2"
  local scratch="$build/corpus/$name.$shard" log="$build/logs/$name.$shard.log"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  if "$build/fuzz/qmvlk_fuzz_$name" -seed="$shard" -runs="$((runs / shards))" "${limit[@]}" -timeout=20 \
      -rss_limit_mb=3072 -artifact_prefix="$build/artifacts/$name-" "$scratch" "fuzz/corpus/$name" \
      >"$log" 2>&1; then
    echo "fuzz $name ($shard/$shards): $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -1)s"
  else
    echo "fuzz $name ($shard/$shards): FAILED (see $log)"
    tail -n 40 "$log" >&2
    return 1
  fi
}

# Several shards at once; the script fails when any of them did.
jobs="${QMVLK_FUZZ_JOBS:-8}"
failed=0
running=0
for name in "${targets[@]}"; do
  for shard in $(seq 1 "$shards"); do
    run_shard "$name" "$shard" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
  done
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
