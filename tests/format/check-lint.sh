#!/usr/bin/env bash
# Lints the editor page (eslint.config.js at the top of the sources): every name a page file uses is
# declared where the page's assembly makes it visible, and no module declares a global besides its
# namespace. Usage: check-lint.sh SOURCE_DIR NODE
set -euo pipefail
src=${1:?source directory}
node=${2:-}

if [ -z "$node" ] || [ ! -x "$node" ]; then
    echo "page lint: node was not found when the build was configured; run scripts/install-deps.sh" >&2
    exit 1
fi
eslint="$src/node_modules/eslint/bin/eslint.js"
if [ ! -f "$eslint" ]; then
    echo "page lint: eslint is not installed in $src/node_modules; run scripts/install-deps.sh" >&2
    exit 1
fi
cd "$src"
"$node" "$eslint" --no-cache --max-warnings 0 page
echo "page lint: page/ has no undeclared names and no leaked globals"
