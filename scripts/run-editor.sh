#!/usr/bin/env bash
# Builds wysiwygui with the host shell wysiwyg-host and runs the notes application wysiwyg-notes on
# the sample note: in a window when there is a display; otherwise headless with a short sample edit
# that prints the resulting application text and writes a screenshot. The note is a copy in the build directory, so that
# saving never changes the sample. Extra arguments go to wysiwyg-notes (see wysiwyg-notes --help).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
build="${WYSIWYG_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" --target wysiwyg-notes wysiwyg-host
notes="$build/apps/wysiwyg-notes/wysiwyg-notes"
sample="$top/apps/wysiwyg-host/samples/note.txt"
note="$build/sample-note.txt"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # The copy keeps what was saved in it last time.
  [ -e "$note" ] || cp "$sample" "$note"
  exec "$notes" "$note" "$@"
fi

cp "$sample" "$note"
screenshot="$build/wysiwyg-notes-sample.png"
"$notes" --offscreen --sample-session --screenshot "$screenshot" "$note" "$@"
echo "run-editor: screenshot written to $screenshot" >&2
