#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
# A test that hangs fails after two minutes instead of holding up the run.
ctest --test-dir build --output-on-failure --timeout 120 -j "$(nproc)"
