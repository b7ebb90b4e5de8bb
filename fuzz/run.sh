#!/usr/bin/env bash
# Builds the libFuzzer target with clang into build-fuzz/, writes the seed
# corpus and fuzzes the file reader for SECONDS (default 60). Further
# arguments go to libFuzzer and override the defaults (e.g. -jobs=8
# -workers=8). Inputs are at most 64 KiB unless asked otherwise; a file that
# makes the reader build far more than it holds only shows in large inputs,
# so run now and then with e.g. -max_len=1500000 -len_control=0 (such an
# input then trips the 2 GB memory limit and is kept as a finding).
# usage: fuzz/run.sh [SECONDS] [LIBFUZZER-FLAGS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHIBINOTE_BUILD_FUZZ=ON -DHIBINOTE_BUILD_TESTS=OFF -DHIBINOTE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target hibinote_fuzz_archive hibinote_fuzz_seeds

mkdir -p "$root/fuzz/corpus" "$root/fuzz/regressions"
"$build/fuzz/hibinote_fuzz_seeds" "$root/fuzz/corpus"

# New inputs go to the first folder (corpus); findings to regressions/.
cd "$build"
exec "$build/fuzz/hibinote_fuzz_archive" \
  -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict="$root/fuzz/archive.dict" -artifact_prefix="$root/fuzz/regressions/" \
  "$@" "$root/fuzz/corpus" "$root/fuzz/regressions"
