#!/bin/bash
# The rooms of ui/ keep to their order: fails when rooms include each other in a circle, when a
# file of ui/ lies outside every room, or when a room includes ui/ itself (a file in the folder
# above it, or any path through ../). Reads the quoted include lines only.
#   ui_rooms.sh ROOT    ROOT holds the ui/ folder to check
set -u
cd "${1:?usage: ui_rooms.sh ROOT}" || exit 2
[[ -d ui ]] || { echo "no ui/ folder in $PWD" >&2; exit 2; }

faults=0
fault() {
    echo "$*"
    faults=1
}

for file in ui/*; do
    [[ -f $file && $file != ui/CMakeLists.txt ]] && fault "$file lies in no room: move it into one of ui/'s folders"
done

# "from to" for every include from one room into another, and the include line that makes it.
declare -A example
edges=""
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    lineno=${rest%%:*}
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"${rest#*:}")
    from=$(cut -d/ -f2 <<<"$file")
    [[ $file == ui/*/* ]] || continue  # a loose file, reported above
    case $target in
    ../* | */../* | ./*)
        fault "$file:$lineno includes \"$target\": name other rooms from the top, as ui/ROOM/FILE"
        ;;
    ui/*/*)
        to=$(cut -d/ -f2 <<<"$target")
        if [[ $to != "$from" ]]; then
            edges+="$from $to"$'\n'
            example["$from $to"]+="  $file:$lineno includes $target"$'\n'
        fi
        ;;
    ui/*)
        fault "$file:$lineno includes $target, a file in ui/ above the rooms"
        ;;
    esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' ui --include='*.h' --include='*.cpp')

# tsort names the rooms of one circle when there is one.
loop=$(sort -u <<<"$edges" | tsort 2>&1 >/dev/null | sed -n 's/^tsort: //p' | grep -v 'input contains a loop')
if [[ -n $loop ]]; then
    fault "include circle between the rooms $(echo $loop):"
    for from in $loop; do
        for to in $loop; do
            [[ -n ${example["$from $to"]:-} ]] && printf '%s' "${example["$from $to"]}"
        done
    done
fi
exit $faults
