#!/usr/bin/env bash
# docs.architecture-map: every row of the "Where things live" table of docs/architecture.md names a
# file that exists and an entry function that file defines, so that the map leads where it says.
# Usage: check-architecture-map.sh SOURCE_DIR
set -u
source_dir=$1
doc=$source_dir/docs/architecture.md
rows=$(awk '/^## Where things live/ {on = 1; next} /^## / {on = 0} on && /^\| [a-z]/' "$doc")
if [ -z "$rows" ]; then
    echo "docs/architecture.md has no \"Where things live\" table"
    exit 1
fi
failed=0
count=0
while IFS= read -r row; do
    behaviour=$(echo "$row" | awk -F'|' '{gsub(/^ +| +$/, "", $2); print $2}')
    entry=$(echo "$row" | awk -F'|' '{print $3}')
    file=$(echo "$row" | awk -F'|' '{gsub(/^ +| +$/, "", $4); print $4}')
    case $file in
    src/*) path=$source_dir/src/wysiwygui/no/ind/AnnotUI_${file#src/} ;;
    *) path=$source_dir/$file ;;
    esac
    count=$((count + 1))
    if [ ! -f "$path" ]; then
        echo "$behaviour: $file does not exist"
        failed=1
        continue
    fi
    for name in $(echo "$entry" | grep -o '`[^`]*`' | tr -d '`' | tr -d ','); do
        short=${name##*::}
        short=${short##*.}
        if ! grep -Eq "(function ${short}\b|${short} *[:=] *function|\b${short}\(|::${short}\()" "$path"; then
            echo "$behaviour: $file does not define $name"
            failed=1
        fi
    done
done <<<"$rows"
if [ "$count" -lt 10 ]; then
    echo "the table has $count rows, fewer than the ten behaviours it maps"
    failed=1
fi
exit $failed
