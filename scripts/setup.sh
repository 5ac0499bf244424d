#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the build needs and that are
# not installed yet (clang for the fuzz targets). Sourced by test.sh, fuzz.sh
# and demo.sh.
set -euo pipefail

qmvlk_packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev
                libbenchmark-dev zlib1g-dev libminizip-dev nlohmann-json3-dev
                libgoogle-perftools-dev clang libclang-rt-14-dev nodejs)

qmvlk_install_missing() {
  local missing=()
  local p
  for p in "${qmvlk_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
      echo "Error: missing packages and not running as root: ${missing[*]}" >&2
      exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
