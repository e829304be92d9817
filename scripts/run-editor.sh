#!/usr/bin/env bash
# Builds wysiwygui and runs the editor on a sample text.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
build="${WYSIWYG_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" --target wysiwyg-demo
"$build/apps/wysiwyg-demo" "$@"
