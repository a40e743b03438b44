#!/usr/bin/env bash
# The bash completion as the shell calls it: the options, the serial devices of a made-up
# machine after --com1 and --list, and the other forms of a port.
#   completion_test.sh SOURCE_DIR TIDEMARK_BINARY
set -uo pipefail
source_dir=$1
program=$2
# shellcheck source=/dev/null
source "$source_dir/dist/tidemark.bash"

root=$(mktemp -d /tmp/tidemark-completion-XXXXXX)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/sys/class/tty/ttyACM0/device" "$root/sys/class/tty/tty1" "$root/dev"
: >"$root/dev/ttyACM0"

mkdir -p "$root/worlds/club" "$root/station"
: >"$root/worlds/tncsim.world"
: >"$root/worlds/hostile.world"

status=0
# The words offered (in sorted order, as bash shows them) for a command line whose last word is being typed. bash hands the line to
# the completion cut into words at blanks and at the break characters ':' and '=' of its
# COMP_WORDBREAKS ("sim:a" as "sim" ":" "a"), and replaces only the part after the last of
# them with what is offered: the completion is given the words as bash makes them.
expect() {
    local want=$1 line=$2 word="" c i
    local breaks=${COMP_WORDBREAKS//[^:=]/}
    COMP_WORDS=()
    for ((i = 0; i < ${#line}; i++)); do
        c=${line:i:1}
        if [[ $c == " " ]]; then
            [[ -n $word ]] && COMP_WORDS+=("$word")
            word=""
        elif [[ -n $breaks && $c == ["$breaks"] ]]; then
            [[ -n $word && $word != ["$breaks"]* ]] && COMP_WORDS+=("$word") && word=""
            word+=$c
        else
            [[ -n $breaks && $word == ["$breaks"]* ]] && COMP_WORDS+=("$word") && word=""
            word+=$c
        fi
    done
    COMP_WORDS+=("$word")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _tidemark 2>/dev/null
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ')
    if [ "$got" != "$want" ]; then
        echo "FAILED: $line: offered \"$got\", wanted \"$want\" (words: ${COMP_WORDS[*]})" >&2
        status=1
    fi
}
COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
expect "--com1 --com2 --contest" "$program --co"
expect "--cabrillo --category-mode" "$program --ca"
expect "DIGI" "$program --cabrillo --category-mode d"
expect "--list" "$program --li"
expect "/dev/ttyACM0 rfc2217: sim: tcp:" "$program --system-root $root --com1 "
expect "/dev/ttyACM0" "$program --system-root $root --com2 /dev/tty"
expect "rfc2217:" "$program --com1 rf"
expect "/dev/ttyACM0" "$program --system-root $root --list "
expect "C=" "$program --drive c"
expect "M MN" "$program M"
# After a colon or an equals sign: the worlds of sim:, the folders of a drive, in the part
# after the break that bash replaces; the words before it are read whole.
cd "$root/worlds"
expect "club hostile.world tncsim.world" "$program --com1 sim:"
expect "tncsim.world" "$program --com1 sim:tn"
expect "/dev/ttyACM0" "$program --com1 sim: --system-root $root --com2 /dev/tt"
cd "$root"
expect "worlds/club" "$program --drive C=worlds/"
expect "station" "$program --drive d=st"
expect "/dev/ttyACM0 rfc2217: sim: tcp:" "$program --com1 sim:world --system-root $root --com2 "
# With ':' and '=' taken out of COMP_WORDBREAKS, bash replaces the whole word.
COMP_WORDBREAKS=$' \t\n'
expect "sim:worlds" "$program --com1 sim:wor"
expect "C=worlds" "$program --drive C=wor"
exit $status
