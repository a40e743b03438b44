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

# bash cuts a word at the characters of COMP_WORDBREAKS, among them ':' and '=': `sim:world`
# reaches a completion as "sim" ":" "world", `--drive C=/srv` as "C" "=" "/srv". The words are
# put together again where no blank parts them in the line, into words and cword.
_tidemark_words() {
    local line=$COMP_LINE i word rest glued
    words=() cword=-1
    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
        word=${COMP_WORDS[i]}
        rest=${line#"${line%%[![:blank:]]*}"}
        glued=0
        if ((i > 0)) && [[ ${#rest} == "${#line}" ]] &&
            [[ $word == [:=]* || ${words[-1]} == *[:=] ]]; then
            glued=1
        fi
        line=${rest#"$word"}
        if ((glued)); then
            words[-1]+=$word
        else
            words+=("$word")
        fi
        ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))
    done
    ((cword >= 0)) || cword=$((${#words[@]} - 1))
}

# What bash replaces is the part of the word after its last break character: the offers are cut
# to that part ("sim:tncsim.world" becomes "tncsim.world" after `sim:`).
_tidemark_trim_breaks() {
    local cur=$1 breaks=${COMP_WORDBREAKS//[^:=]/}
    [[ -n $breaks ]] || return 0
    local kept=${cur##*["$breaks"]}
    local cut=${cur%"$kept"}
    [[ -n $cut ]] || return 0
    local i
    for i in "${!COMPREPLY[@]}"; do
        COMPREPLY[i]=${COMPREPLY[i]#"$cut"}
    done
}

_tidemark() {
    local -a words
    local cword
    _tidemark_words
    local cur=${words[cword]}
    local prev=${words[cword - 1]}
    local program=${words[0]} root="" listing="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --system-root) root=${words[i + 1]} ;;
            --list) listing=1 ;;
        esac
    done
    COMPREPLY=()
    _tidemark_offer
    _tidemark_trim_breaks "$cur"
    return 0
}

# The offers for the word cur after prev, whole words as the user sees them.
_tidemark_offer() {
    case $prev in
        --com1 | --com2)
            if [[ $cur == sim:* ]]; then
                mapfile -t COMPREPLY < <(compgen -P sim: -f -- "${cur#sim:}")
                compopt -o filenames 2>/dev/null  # a folder of worlds is entered, not ended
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
                compopt -o filenames 2>/dev/null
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
        --rig)
            mapfile -t COMPREPLY < <(compgen -W "localhost:4532 127.0.0.1:4532" -- "$cur")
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
        mapfile -t COMPREPLY < <(compgen -W "--com1 --com2 --drive --printer --rig --no-mouse --list \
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
