#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test and a short pass of every
# fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
qmvlk_install_missing

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQMVLK_SANITIZE=ON
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# A short pass of every fuzz target, so that a reader that crashes on bad
# input fails here too.
bash scripts/fuzz.sh --short
