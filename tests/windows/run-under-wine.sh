#!/bin/sh
# Runs one Windows program under wine on the display xvfb-run gave it: WINE and WINESERVER name wine's
# programs, WINEPREFIX the prefix (created on first use). Answers the program's exit code.
set -u
if [ ! -d "$WINEPREFIX" ]; then
  "$WINE" wineboot -i >/dev/null 2>&1
  "$WINESERVER" -w
fi
"$WINE" "$@"
result=$?
# The wine server of the prefix ends with this display; the next run starts a fresh one.
"$WINESERVER" -k >/dev/null 2>&1
exit $result
