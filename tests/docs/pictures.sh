#!/usr/bin/env bash
# The pictures' script runs and makes every picture the documents show, as PNG files of a
# plausible size, into a folder of its own (the committed pictures stay as they are).
set -euo pipefail
src=$1 build=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$src/tools/pictures.sh" "$build" "$out"
status=0
for picture in $(grep -ho 'pictures/[A-Za-z0-9_-]*\.png' "$src/README.md" "$src"/docs/*.md | sort -u); do
    name=${picture#pictures/}
    if [ ! -s "$out/$name" ]; then
        echo "FAIL: the script made no $name, which the documents show" >&2
        status=1
        continue
    fi
    size=$(identify -format '%w %h' "$out/$name")
    read -r w h <<<"$size"
    if [ "$w" -lt 100 ] || [ "$h" -lt 100 ]; then
        echo "FAIL: $name is only ${w}x$h" >&2
        status=1
    fi
done
exit $status
