#!/usr/bin/env bash
# Installs what is missing, builds, runs the fuzz targets for a bounded time, then every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
if [ -d "$root/fuzz" ] && command -v clang++ >/dev/null; then
  "$root/scripts/fuzz.sh"
fi
# The test summary comes last.
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
