#!/usr/bin/env bash
# The folders of src/ stand in layers: a folder's files include headers only from its own folder
# and from folders below it. When the folders' include graph has a cycle, this names each cycle
# it meets, with an include line for every step of it, and fails; otherwise it prints the
# folders from the bottom layer up.
#   check_layers.sh [SOURCE_DIR]   (default: the src/ of this checkout)
set -euo pipefail
root=${1:-$(dirname "$0")/../src}
if [ ! -d "$root" ]; then
    echo "check_layers: no folder $root" >&2
    exit 2
fi

declare -A below  # folder -> the folders it includes from, blank-separated
declare -A why    # "from to" -> the first include line that makes the step
folders=()
for dir in "$root"/*/; do
    [ -d "$dir" ] && folders+=("$(basename "$dir")")
done

# Only quoted includes with a folder in their path count: <...> is the system's, and a bare
# "name.h" is the including file's own folder.
while IFS= read -r hit; do
    path=${hit%%:*}
    rest=${hit#*:}
    number=${rest%%:*}
    text=${rest#*:}
    path=${path#./}
    [[ $path == */* ]] || continue  # a file at the top of the tree is in no folder
    from=${path%%/*}
    [[ $text =~ \"([^\"]*)\" ]] || continue
    included=${BASH_REMATCH[1]}
    to=${included%%/*}
    [ "$from" = "$to" ] && continue
    if [ -z "${why["$from $to"]+set}" ]; then
        why["$from $to"]="$path:$number: #include \"$included\""
        below[$from]+="$to "
    fi
done < <(cd "$root" && grep -rnE --include='*.h' --include='*.cpp' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' . | LC_ALL=C sort)

declare -A state  # unset: not reached; open: on the walk's path; done: all below it seen
path=()
order=()
cycles=0

report_cycle() {  # the path from $1 to the top of the walk, and back to $1
    local start=$1 i names=() steps=()
    for ((i = ${#path[@]} - 1; i >= 0; i--)); do
        names=("${path[i]}" "${names[@]}")
        [ "${path[i]}" = "$start" ] && break
    done
    names+=("$start")
    for ((i = 0; i + 1 < ${#names[@]}; i++)); do
        steps+=("    ${why["${names[i]} ${names[i + 1]}"]}")
    done
    local joined=${names[0]}
    for ((i = 1; i < ${#names[@]}; i++)); do joined+=" -> ${names[i]}"; done
    echo "include cycle: $joined" >&2
    printf '%s\n' "${steps[@]}" >&2
    cycles=$((cycles + 1))
}

walk() {
    local folder=$1 next
    state[$folder]=open
    path+=("$folder")
    for next in $(tr ' ' '\n' <<<"${below[$folder]:-}" | LC_ALL=C sort -u); do
        case ${state[$next]:-} in
        open) report_cycle "$next" ;;
        done) ;;
        *) walk "$next" ;;
        esac
    done
    unset 'path[${#path[@]}-1]'
    state[$folder]=done
    order+=("$folder")
}

for folder in $(printf '%s\n' "${folders[@]}" "${!below[@]}" | LC_ALL=C sort -u); do
    [ -n "${state[$folder]:-}" ] || walk "$folder"
done

if [ "$cycles" -gt 0 ]; then
    echo "check_layers: $cycles include cycle(s) among the folders of $root" >&2
    exit 1
fi
echo "layers, bottom up: ${order[*]}"
