#!/usr/bin/env bash
# The rooms of src/ stand in the layers that scripts/layers declares, bottom up. A file may
# include headers of its own room and of the rooms of lower layers; an include that goes up, or
# sideways into another room of the same layer, fails, named by its line. So does a folder that
# is in no layer, or an include of one. When all is in order it prints the layers bottom up.
#   check_layers.sh [SOURCE_DIR [LAYERS]]   (default: the src/ and scripts/layers of this checkout)
set -euo pipefail
here=$(dirname "$0")
root=${1:-$here/../src}
layers=${2:-$here/layers}
for need in "$root" "$layers"; do
    if [ ! -e "$need" ]; then
        echo "check_layers: no $need" >&2
        exit 2
    fi
done

declare -A layer_of  # room -> the number of its layer, 0 at the bottom
names=()             # the layers bottom up, their rooms blank-separated
number=0
while read -r line; do
    line=${line%%#*}
    read -ra rooms <<<"$line"
    [ ${#rooms[@]} -gt 0 ] || continue
    for room in "${rooms[@]}"; do
        room=${room%/}
        if [ -n "${layer_of[$room]+set}" ]; then
            echo "check_layers: $layers names $room twice" >&2
            exit 2
        fi
        layer_of[$room]=$number
    done
    names+=("${rooms[*]}")
    number=$((number + 1))
done <"$layers"

# room_of DIR: sets room to the deepest declared room that DIR is or lies in, or to nothing.
room_of() {
    local dir=$1
    room=
    while [ -n "$dir" ] && [ "$dir" != . ]; do
        if [ -n "${layer_of[$dir]+set}" ]; then
            room=$dir
            return
        fi
        [[ $dir == */* ]] || return 0
        dir=${dir%/*}
    done
}

faults=0
fault() {
    echo "$1" >&2
    faults=$((faults + 1))
}

# Every folder that holds a source file is in some room.
declare -A seen
while IFS= read -r file; do
    dir=$(dirname "${file#./}")
    [ "$dir" != . ] || continue  # a file at the top of the tree is in no folder
    [ -z "${seen[$dir]+set}" ] || continue
    seen[$dir]=1
    room_of "$dir"
    [ -n "$room" ] || fault "$dir/ is in no layer of $layers"
done < <(cd "$root" && find . \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)

# Only quoted includes with a folder in their path count: <...> is the system's, and a bare
# "name.h" is the including file's own folder.
while IFS= read -r hit; do
    path=${hit%%:*}
    rest=${hit#*:}
    line_number=${rest%%:*}
    text=${rest#*:}
    path=${path#./}
    [[ $path == */* ]] || continue
    [[ $text =~ \"([^\"]*)\" ]] || continue
    included=${BASH_REMATCH[1]}
    room_of "${path%/*}"
    from=$room
    room_of "${included%/*}"
    to=$room
    [ -n "$from" ] || continue  # already named as a folder in no layer
    where="$path:$line_number: #include \"$included\""
    if [ -z "$to" ]; then
        fault "$where: ${included%/*}/ is in no layer"
    elif [ "$from" = "$to" ]; then
        continue
    elif [ "${layer_of[$to]}" -gt "${layer_of[$from]}" ]; then
        fault "$where: $from includes from $to, a layer above it"
    elif [ "${layer_of[$to]}" -eq "${layer_of[$from]}" ]; then
        fault "$where: $from includes from $to, beside it in its layer"
    fi
done < <(cd "$root" && grep -rnE --include='*.h' --include='*.cpp' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' . | LC_ALL=C sort)

if [ "$faults" -gt 0 ]; then
    echo "check_layers: $faults fault(s) against the layers of $layers" >&2
    exit 1
fi
shown=()
for layer in "${names[@]}"; do
    [[ $layer == *" "* ]] && layer="[$layer]"
    shown+=("$layer")
done
echo "layers, bottom up: ${shown[*]}"
