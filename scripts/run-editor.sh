#!/usr/bin/env bash
# Builds wysiwygui and runs the editor on a sample note in the host shell: in a window when there is
# a display; otherwise headless with a short sample session that prints the resulting application
# text and writes a screenshot. Extra arguments go to the shell (see apps/wysiwyg-host/main.cpp).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
build="${WYSIWYG_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" --target wysiwyg-host
shell="$build/apps/wysiwyg-host/wysiwyg-host"
samples="$top/apps/wysiwyg-host/samples"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$shell" --style Multiline --text "$samples/note.txt" "$@"
fi

screenshot="$build/wysiwyg-host-sample.png"
"$shell" --offscreen --style Multiline --text "$samples/note.txt" --script "$samples/edit.script" \
  --screenshot "$screenshot" "$@"
echo "run-editor: screenshot written to $screenshot" >&2
