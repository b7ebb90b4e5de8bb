#!/usr/bin/env bash
# Sets up, builds, makes a fresh demo schedule and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh hibinote hibinote-cli
demo="${TMPDIR:-/tmp}/hibinote-demo.scd"
./build/cli/hibinote-cli sample "$demo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display to show the window on (DISPLAY is not set)." >&2
  echo "run.sh: the demo schedule is $demo; 'build/cli/hibinote-cli dump $demo' shows it as text," >&2
  echo "run.sh: or run under a virtual display: xvfb-run -a ./scripts/run.sh" >&2
  exit 1
fi
exec ./build/hibinote "$demo"
