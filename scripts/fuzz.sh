#!/usr/bin/env bash
# Builds the libFuzzer targets (ASan and UBSan) with clang and runs each for a bounded time on its corpus.
#   FUZZ_SECONDS  seconds per target (default 60)
#   FUZZ_TARGETS  names of the targets to run, blank-separated (default: every fuzz_* target)
#   FUZZ_BUILD_DIR  where they are built (default build-fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DSTRIVELA_FUZZ=ON \
  -DSTRIVELA_TESTS=OFF -DSTRIVELA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_all
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then
    continue
  fi
  corpus="$root/fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "== $name for ${seconds}s"
  log="$work.log"
  # A single input that runs for 30 s counts as a hang and fails the run.
  if ! QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1 "$target" -max_total_time="$seconds" \
      -timeout=30 -rss_limit_mb=4096 "$work" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "FAILED: $name"
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$log" || true
  rm -rf "$work" "$log"
done
