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
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMVLK_TESTS=OFF -DQMVLK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target qmvlkcli

if [ -z "${QMVLK_SIMULATION:-}" ]; then
  QMVLK_SIMULATION="$PWD/$build/demo-topology.json"
  [ -f "$QMVLK_SIMULATION" ] || cp sim/topologies/showcase.json "$QMVLK_SIMULATION"
fi
export QMVLK_SIMULATION

if [ "$#" -eq 0 ]; then set -- ctrl all show config; fi
exec "$build/app/qmvlkcli" "$@"
