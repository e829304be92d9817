#!/usr/bin/env bash
# Checks that the C++ and JavaScript sources follow .clang-format. Usage: check-format.sh SOURCE_DIR CLANG_FORMAT
# The sources are the files git tracks when SOURCE_DIR is the top of a git checkout; otherwise every
# such file under SOURCE_DIR, without node_modules and build trees (directories holding a
# CMakeCache.txt). Fails naming each file clang-format would change, with the change it would make.
set -euo pipefail
src=${1:?source directory}
clang_format=${2:-}

if [ -z "$clang_format" ] || [ ! -x "$clang_format" ]; then
    echo "format check: clang-format-14 was not found when the build was configured;" \
        "run scripts/install-deps.sh and configure again (or set WYSIWYG_CLANG_FORMAT)" >&2
    exit 1
fi
# Another major version lays some code out differently: the sources follow version 14.
version=$("$clang_format" --version | head -n 1)
case "$version" in
*" version 14."*) ;;
*)
    echo "format check: $clang_format is not clang-format 14 ($version)" >&2
    exit 1
    ;;
esac

patterns=('*.cpp' '*.hxx' '*.h' '*.js' '*.mjs')
files=()
top=$(git -C "$src" rev-parse --show-toplevel 2>/dev/null || true)
if [ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$(cd "$src" && pwd -P)" ]; then
    while IFS= read -r -d '' f; do
        # A tracked file deleted in the working tree is not checked.
        [ -f "$src/$f" ] && files+=("$f")
    done < <(git -C "$src" ls-files -z -- "${patterns[@]}")
else
    names=()
    for p in "${patterns[@]}"; do
        names+=(-o -name "$p")
    done
    while IFS= read -r -d '' f; do
        files+=("${f#./}")
    done < <(cd "$src" && find . -type d \( -name .git -o -name node_modules -o -exec test -e '{}/CMakeCache.txt' \; \) \
        -prune -o -type f \( "${names[@]:1}" \) -print0)
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "format check: no sources found under $src" >&2
    exit 1
fi

# clang-format over batches of files, a few batches at a time, each batch's diagnostics in a file
# of its own; a file that differs is named in its diagnostics ("FILE:LINE:COLUMN: error: ...").
cd "$src"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0
printf '%s\0' "${files[@]}" |
    FORMAT_LOGS=$logs xargs -0 -n 16 -P 4 \
        sh -c '"$0" --dry-run --Werror "$@" 2>"$(mktemp -p "$FORMAT_LOGS")"' "$clang_format" ||
    status=$?
diagnostics=$(cat "$logs"/*)
differing=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$diagnostics" |
    sort -u)
if [ "$status" -ne 0 ] || [ -n "$differing" ]; then
    if [ -z "$differing" ]; then
        echo "format check: $clang_format failed:" >&2
        echo "$diagnostics" >&2
        exit 1
    fi
    echo "format check: these files do not follow .clang-format (run $clang_format -i on them):" >&2
    echo "$differing" | sed 's/^/  /' >&2
    while IFS= read -r f; do
        "$clang_format" "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" - | head -n 40 >&2 || true
    done <<<"$differing"
    exit 1
fi
echo "format check: ${#files[@]} files follow .clang-format"
