#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test and a short pass of every
# fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
qmvlk_install_missing

# Every include points down the layers the README lists.
bash scripts/check_layers.sh

# A compiler cache, where the machine has one, makes a second build cheap.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQMVLK_SANITIZE=ON "${launcher[@]}"
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# Every test program once more as one process, in its own order and
# shuffled with two seeds (one that follows the commit, one fixed, both
# printed): state that one test case leaves behind for the next shows only
# so.
bash scripts/run_whole.sh "$build" "$(nproc)"

# ThreadSanitizer: a second build of the test programs whose code runs on
# more than one thread (the device tree, re-enumeration, tree events, the
# command executor, the read cache, mutexes, events, threads, the
# synchronous worker, lock files, the transport state of live devices,
# the report walk's worker).
# The controller-lock tests fork while other threads run, which can hang a
# ThreadSanitizer process; they run in the ASan/UBSan build above.
tsan_build=build/tsan
tsan_tests=(
  qmvlk_common_event_test qmvlk_common_global_lock_test
  qmvlk_common_mutex_test qmvlk_common_named_semaphore_test
  qmvlk_common_synchronous_process_test qmvlk_common_thread_test
  qmvlk_common_timer_test
  qmvlk_core_device_test qmvlk_core_reenumerate_test
  qmvlk_command_read_cache_test qmvlk_command_concrete_devices_test
  qmvlk_core_events_test qmvlk_cli_command_executor_test
  qmvlk_report_library_walk_worker_test
)
cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQMVLK_TSAN=ON -DQMVLK_BENCH=OFF "${launcher[@]}"
cmake --build "$tsan_build" -j "$(nproc)" --target "${tsan_tests[@]}"
# Only these programs are built here, so they are run directly rather than
# through ctest (which would list every other program as not built).
for t in "${tsan_tests[@]}"; do
  echo "ThreadSanitizer: $t"
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    "$(find "$tsan_build" -type f -name "$t" -perm -u+x | head -n 1)" \
    --gtest_brief=1
done

# The foundation library's tests once more, optimised and without a
# sanitizer: a fault that only the optimiser turns into a wrong result (an
# object read through a type it does not have) shows here.
opt_build=build/opt
cmake -S . -B "$opt_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMVLK_BENCH=OFF "${launcher[@]}"
opt_tests=()
for f in common/tests/*_test.cpp; do opt_tests+=("qmvlk_common_$(basename "$f" .cpp)"); done
cmake --build "$opt_build" -j "$(nproc)" --target "${opt_tests[@]}"
for t in "${opt_tests[@]}"; do
  "$opt_build/common/$t" --gtest_brief=1
done
# Where copies of a secret stay in memory is the optimiser's choice: the
# tests that look for them run on the build users run too.
cmake --build "$opt_build" -j "$(nproc)" --target qmvlkcli qmvlk_cli_argument_values_process_test
"$opt_build/cli/qmvlk_cli_argument_values_process_test" --gtest_brief=1

# A short pass of every fuzz target, so that a reader that crashes on bad
# input fails here too.
bash scripts/fuzz.sh --short
