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

status=0
# The words offered for a command line whose last word is being typed.
expect() {
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tidemark 2>/dev/null
    local got="${COMPREPLY[*]}"
    if [ "$got" != "$want" ]; then
        echo "FAILED: ${COMP_WORDS[*]}: offered \"$got\", wanted \"$want\"" >&2
        status=1
    fi
}
expect "--com1 --com2 --contest" "$program" --co
expect "--cabrillo --category-mode" "$program" --ca
expect "DIGI" "$program" --cabrillo --category-mode d
expect "--list" "$program" --li
expect "/dev/ttyACM0 sim: tcp: rfc2217:" "$program" --system-root "$root" --com1 ""
expect "/dev/ttyACM0" "$program" --system-root "$root" --com2 /dev/tty
expect "rfc2217:" "$program" --com1 rf
expect "/dev/ttyACM0" "$program" --system-root "$root" --list ""
expect "C=" "$program" --drive c
expect "M MN" "$program" M
exit $status
