#!/usr/bin/env bash
# Builds everything and runs every test (native, native under ASan+UBSan, layers, page, end to
# end, the installed package, benchmarks, fuzz, the Windows cross build under wine) under ctest.
# Usage: scripts/test.sh [extra ctest arguments]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
build="${WYSIWYG_BUILD_DIR:-$top/build}"
jobs=$(nproc)
# Every test, benchmark, sanitizer build and the fuzz run are on, whatever the cache says.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWYSIWYG_TESTS=ON -DWYSIWYG_SANITIZERS=ON -DWYSIWYG_PAGE_TESTS=ON -DWYSIWYG_FUZZ=ON \
  -DWYSIWYG_BENCHMARKS=ON -DWYSIWYG_QT=ON -DWYSIWYG_INSTALL=ON -DWYSIWYG_WINDOWS=ON
cmake --build "$build" --parallel "$jobs"
cd "$build"
ctest --output-on-failure --parallel "$jobs" "$@"
