#!/usr/bin/env bash
# Sets up, builds, makes a fresh demo schedule and shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
demo="${TMPDIR:-/tmp}/hibinote-demo.scd"
./build/cli/hibinote-cli sample "$demo"
./build/cli/hibinote-cli dump "$demo"
