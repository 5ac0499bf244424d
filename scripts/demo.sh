#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the tool and runs its main job on the
# bundled simulated controllers.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
qmvlk_install_missing

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMVLK_TESTS=OFF -DQMVLK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target qmvlkcli
"$build/qmvlkcli" "$@"
