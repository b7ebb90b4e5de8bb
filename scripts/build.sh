#!/usr/bin/env bash
# Configures and builds the project into build/ (after installing what is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHIBINOTE_WERROR=ON >/dev/null
cmake --build build -j "$(nproc)"
