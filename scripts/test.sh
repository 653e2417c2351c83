#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, then the fuzz targets for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
if [ -d "$root/fuzz" ] && command -v clang++ >/dev/null; then
  "$root/scripts/fuzz.sh"
fi
