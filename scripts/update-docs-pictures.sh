#!/usr/bin/env bash
# Renews the README's pictures in docs/ from the current sources: the notes application on the
# sample note after its sample session (docs/wysiwyg-notes-sample.png), every toolbar format applied
# on an empty note at twice the size (docs/wysiwyg-notes-formats.png) and the host shell on the
# sample note (docs/reference-host-sample.png). All headless, with the tests' fonts
# (tests/fonts/fonts.conf), so the pictures do not depend on the machine's fonts. Safe to run again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
build="${WYSIWYG_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" --target wysiwyg-notes wysiwyg-host
notes="$build/apps/wysiwyg-notes/wysiwyg-notes"
shell="$build/apps/wysiwyg-host/wysiwyg-host"
sample="$top/apps/wysiwyg-host/samples/note.txt"
export FONTCONFIG_FILE="$top/tests/fonts/fonts.conf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$sample" "$work/note.txt"
"$notes" --offscreen --sample-session --screenshot "$top/docs/wysiwyg-notes-sample.png" "$work/note.txt" >/dev/null
QT_SCALE_FACTOR=2 "$notes" --offscreen --session "$top/apps/wysiwyg-notes/samples/formats-session.jsonl" \
  --finish ok --screenshot "$top/docs/wysiwyg-notes-formats.png" >/dev/null
printf '%s\n' '{"key": "End", "ctrl": true}' '{"type": " - CHECKED"}' '{"focus": false}' |
  "$shell" --offscreen --style Multiline --text "$sample" --script - \
    --screenshot "$top/docs/reference-host-sample.png" >/dev/null
echo "update-docs-pictures: wrote docs/wysiwyg-notes-sample.png, docs/wysiwyg-notes-formats.png and docs/reference-host-sample.png" >&2
