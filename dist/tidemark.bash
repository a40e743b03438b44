# bash completion for tidemark: its options, and where a device is wanted the serial devices of
# the machine as `tidemark --list` names them, then the other forms a port can take. Other paths
# (a link to a pseudo-terminal) complete as files, but not under /dev, whose many ttys that are
# no serial ports --list has already left out.

# The first word of each line of the program's --list (a line that names no device, such as
# "No serial devices found.", does not start with a slash). A --system-root given earlier on the
# command line is passed on.
_tidemark_devices() {
    local program=$1 root=$2 line
    local -a command=("$program")
    [[ -n $root ]] && command+=(--system-root "$root")
    while IFS= read -r line; do
        [[ $line == /* ]] && printf '%s\n' "${line%% *}"
    done < <("${command[@]}" --list 2>/dev/null)
}

_tidemark() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local program=${COMP_WORDS[0]} root="" listing="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --system-root) root=${COMP_WORDS[i + 1]} ;;
            --list) listing=1 ;;
        esac
    done
    COMPREPLY=()

    case $prev in
        --com1 | --com2)
            if [[ $cur == sim:* ]]; then
                mapfile -t COMPREPLY < <(compgen -P sim: -f -- "${cur#sim:}")
            else
                mapfile -t COMPREPLY < <(compgen -W "$(_tidemark_devices "$program" "$root") \
                    sim: tcp: rfc2217:" -- "$cur")
                [[ $cur == [/.~]* && $cur != /dev/* ]] && mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -f -- "$cur")
            fi
            [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *: ]] && compopt -o nospace 2>/dev/null
            return 0
            ;;
        --drive)
            if [[ $cur == ?=* ]]; then
                mapfile -t COMPREPLY < <(compgen -P "${cur:0:2}" -d -- "${cur:2}")
            else
                mapfile -t COMPREPLY < <(compgen -W "A= B= C= D= E=" -- "${cur^^}")
                compopt -o nospace 2>/dev/null
            fi
            return 0
            ;;
        --printer)
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
            ;;
        --system-root)
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return 0
            ;;
        --category-mode)
            mapfile -t COMPREPLY < <(compgen -W "RTTY CW DIGI MIXED" -- "${cur^^}")
            return 0
            ;;
        --contest)
            return 0
            ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--com1 --com2 --drive --printer --no-mouse --list \
            --setup --cabrillo --contest --category-mode --system-root --help --version" -- "$cur")
    elif [[ -n $listing ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_tidemark_devices "$program" "$root")" -- "$cur")
        [[ $cur == [/.~]* && $cur != /dev/* ]] && mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -f -- "$cur")
    else
        mapfile -t COMPREPLY < <(compgen -W "M N MN" -- "$cur")
    fi
    return 0
}

complete -F _tidemark tidemark
