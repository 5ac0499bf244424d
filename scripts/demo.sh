#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the tool and runs it on the bundled
# simulated controllers: bash scripts/demo.sh ctrl all show config
#
# The simulated topology is copied once into the build folder, so the
# changes a command makes are seen by the next run and the bundled file
# stays as it is. Set QMVLK_SIMULATION to use another topology file.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
qmvlk_install_missing

build=build/release
# One line says what is being built. On a terminal ninja keeps its own
# one-line status; elsewhere the build log is kept in a file and printed
# only when the build fails.
echo "Building qmvlkcli in $build ..." >&2
mkdir -p "$build"
log="$build/demo-build.log"
if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMVLK_TESTS=OFF -DQMVLK_BENCH=OFF >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
if [ -t 1 ]; then
  cmake --build "$build" -j "$(nproc)" --target qmvlkcli >&2
elif ! cmake --build "$build" -j "$(nproc)" --target qmvlkcli >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

if [ -z "${QMVLK_SIMULATION:-}" ]; then
  QMVLK_SIMULATION="$PWD/$build/demo-topology.json"
  [ -f "$QMVLK_SIMULATION" ] || cp sim/topologies/showcase.json "$QMVLK_SIMULATION"
fi
export QMVLK_SIMULATION

if [ "$#" -eq 0 ]; then set -- ctrl all show config; fi
exec "$build/app/qmvlkcli" "$@"
