#!/usr/bin/env bash
# Benchmark of the terminal program on a pseudo-terminal standing in for the KAM:
#   1. tidemark idling for 10 s once its start-up is over: CPU time, share of a core, peak
#      resident size, against the goal that idling takes under 1% of a core;
#   2. 64 KB of mixed text and line ends fed at 38,400 baud (about 17 s) to tidemark and, at the
#      same time and with the same bytes, to picocom: CPU time and peak resident size of each,
#      and the ratio of their CPU times.
# Each program runs in its own tmux session (80x25); CPU is read from /proc/PID/stat of the
# program process itself. This is a measurement, not a test: nothing but the idle goal is judged.
#
#   bench/run.sh [BUILD_DIR]     (default: build; `make bench` runs it)
set -euo pipefail

build=${1:-build}
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
tidemark="$build/tidemark"
feeder="$build/bench/bench_feeder"
idle_seconds=10
feed_bytes=65536
feed_rate=3840 # bytes a second: 38,400 baud, 10 bits a character

[ -x "$tidemark" ] || { echo "no $tidemark: build it first (make build)" >&2; exit 1; }

build_log=$(mktemp)
# The helper is not in the default build; another developer may be building the same tree, so
# try again when the build trips over theirs.
for attempt in 1 2 3; do
    if cmake --build "$build" --target bench_feeder >"$build_log" 2>&1; then break; fi
    if [ "$attempt" = 3 ]; then
        cat "$build_log" >&2
        echo "could not build bench_feeder" >&2
        exit 1
    fi
    sleep 2
done
rm -f "$build_log"

have_picocom=0
if command -v picocom >/dev/null 2>&1; then have_picocom=1; fi
ptys=$((1 + have_picocom))

work=$(mktemp -d)
sock="tidemark-bench-$$"
tm_pid=""
pc_pid=""
FEED_PID=""

cleanup() {
    set +e
    [ -n "$tm_pid" ] && kill -TERM "$tm_pid" 2>/dev/null
    [ -n "$pc_pid" ] && kill -TERM "$pc_pid" 2>/dev/null
    [ -n "$tm_pid$pc_pid" ] && sleep 0.3
    tmux -L "$sock" kill-server 2>/dev/null
    [ -n "$FEED_PID" ] && kill -TERM "$FEED_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "bench: $*" >&2
    exit 1
}

# utime + stime of a process, in clock ticks (fields 14 and 15 of /proc/PID/stat; the name in
# field 2 may hold spaces, so count from the closing parenthesis).
ticks() {
    local stat
    stat=$(<"/proc/$1/stat") || return 1
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    echo $((${12} + ${13}))
}
hwm_kb() { awk '$1 == "VmHWM:" { print $2 }' "/proc/$1/status"; }
hz=$(getconf CLK_TCK)
alive() { [ -n "$1" ] && [ -e "/proc/$1" ] && [ "$(cat "/proc/$1/comm" 2>/dev/null)" = "$2" ]; }

# The feeder: master ends of the pseudo-terminals, one line of its reports at a time.
coproc FEED { exec "$feeder" --ptys "$ptys" --bytes "$feed_bytes" --rate "$feed_rate"; }
feed_in=${FEED[1]}
feed_out=${FEED[0]}
read -r -t 5 tm_pty <&"$feed_out" || fail "the feeder gave no terminal"
pc_pty=""
if [ "$have_picocom" = 1 ]; then
    read -r -t 5 pc_pty <&"$feed_out" || fail "the feeder gave no second terminal"
fi

# Waits for a report of the feeder matching the pattern; the lines read are kept in $reports.
reports=""
expect() {
    local pattern=$1 limit=$2 line deadline
    deadline=$((SECONDS + limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        if read -r -t 1 line <&"$feed_out"; then
            reports+="$line"$'\n'
            # shellcheck disable=SC2053
            [[ $line == $pattern ]] && return 0
        fi
    done
    return 1
}

# Starts a program in a tmux session of its own and prints the pid of the program itself.
start() {
    local session=$1 dir=$2 name=$3 command=$4 pid="" i
    if tmux -L "$sock" has-session 2>/dev/null; then
        tmux -L "$sock" new-session -d -s "$session" -x 80 -y 25 -c "$dir" "$command"
    else
        tmux -L "$sock" -f /dev/null new-session -d -s "$session" -x 80 -y 25 -c "$dir" "$command"
    fi
    for i in $(seq 50); do
        pid=$(tmux -L "$sock" display -p -t "$session" '#{pane_pid}' 2>/dev/null || true)
        if alive "$pid" "$name"; then
            echo "$pid"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

mkdir -p "$work/tidemark" "$work/picocom"
# The demo configuration, at 38,400 baud (the baud code is line 8).
sed '8s/^[0-9]*/9/' "$root/demo/TMARK.SYS" >"$work/tidemark/TMARK.SYS"

tm_pid=$(start tidemark "$work/tidemark" tidemark \
    "exec '$tidemark' --com1 $tm_pty --com2 /nonexistent N") || fail "tidemark did not start"
if [ "$have_picocom" = 1 ]; then
    pc_pid=$(start picocom "$work/picocom" picocom \
        "exec picocom -b 38400 -q --noreset --nolock $pc_pty") || fail "picocom did not start"
fi

# Start-up is over when tidemark has had its prompt and then sent nothing for a second.
expect "answered 0" 10 || fail "tidemark never asked the TNC for its prompt"
expect "quiet 0" 20 || fail "tidemark did not settle after start-up"
alive "$tm_pid" tidemark || fail "tidemark ended during start-up"

# 1. Idle.
t0=$EPOCHREALTIME
tm_idle0=$(ticks "$tm_pid")
[ -n "$pc_pid" ] && pc_idle0=$(ticks "$pc_pid")
sleep "$idle_seconds"
tm_idle1=$(ticks "$tm_pid") || fail "tidemark ended while idle"
[ -n "$pc_pid" ] && { pc_idle1=$(ticks "$pc_pid") || fail "picocom ended while idle"; }
t1=$EPOCHREALTIME
tm_idle_hwm=$(hwm_kb "$tm_pid")
[ -n "$pc_pid" ] && pc_idle_hwm=$(hwm_kb "$pc_pid")
idle_wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }')

# 2. The feed, to both at once; a second after the last byte for the tail to be shown.
reports=""
t0=$EPOCHREALTIME
tm_feed0=$(ticks "$tm_pid")
[ -n "$pc_pid" ] && pc_feed0=$(ticks "$pc_pid")
echo feed >&"$feed_in"
expect "done *" 90 || fail "the feed did not end"
sleep 1
echo unread >&"$feed_in"
expect "unread $((ptys - 1)) *" 5 || fail "the feeder did not say what is left unread"
tm_feed1=$(ticks "$tm_pid") || fail "tidemark ended during the feed"
[ -n "$pc_pid" ] && { pc_feed1=$(ticks "$pc_pid") || fail "picocom ended during the feed"; }
t1=$EPOCHREALTIME
tm_feed_hwm=$(hwm_kb "$tm_pid")
[ -n "$pc_pid" ] && pc_feed_hwm=$(hwm_kb "$pc_pid")
feed_wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }')
feed_secs=$(awk '$1 == "done" { print $2 }' <<<"$reports")

# What a terminal was short of, or left unread, for the table's notes.
note() {
    local i=$1 short unread text=""
    short=$(awk -v i="$i" '$1 == "short" && $2 == i { print $3 }' <<<"$reports")
    unread=$(awk -v i="$i" '$1 == "unread" && $2 == i { print $3 }' <<<"$reports")
    [ -n "$short" ] && text+=" only $short bytes written"
    [ -n "$unread" ] && [ "$unread" != 0 ] && text+=" $unread bytes left unread"
    echo "$text"
}

row() { # name ticks-before ticks-after wall hwm-kb note
    awk -v name="$1" -v a="$2" -v b="$3" -v wall="$4" -v kb="$5" -v hz="$hz" -v note="$6" 'BEGIN {
        cpu = (b - a) / hz
        printf "  %-10s %8.2f %9.2f %%  %7.1f MB%s\n", name, cpu, 100 * cpu / wall, kb / 1024, note
    }'
}
header() { printf '  %-10s %8s %11s  %10s\n' program "CPU s" "core" "peak RSS"; }

echo
echo "TIDEMARK benchmark: $tidemark in tmux 80x25, pseudo-terminal at 38,400 baud"
echo "(CPU from /proc/PID/stat in 1/$hz s ticks; peak RSS is VmHWM)"
echo
echo "1. Idle for $idle_wall s after start-up"
header
row tidemark "$tm_idle0" "$tm_idle1" "$idle_wall" "$tm_idle_hwm" ""
[ -n "$pc_pid" ] && row "picocom" "$pc_idle0" "$pc_idle1" "$idle_wall" "$pc_idle_hwm" " (for reference)"
awk -v a="$tm_idle0" -v b="$tm_idle1" -v wall="$idle_wall" -v hz="$hz" 'BEGIN {
    share = 100 * (b - a) / hz / wall
    printf "  goal: idle must be under 1%% of a core: %.2f %% ... %s\n", share, share < 1 ? "OK" : "OVER"
}'
echo
echo "2. Feed of $feed_bytes bytes of mixed text at $feed_rate bytes/s (${feed_secs:-?} s;" \
    "window $feed_wall s)"
header
row tidemark "$tm_feed0" "$tm_feed1" "$feed_wall" "$tm_feed_hwm" "$(note 0)"
if [ -n "$pc_pid" ]; then
    row picocom "$pc_feed0" "$pc_feed1" "$feed_wall" "$pc_feed_hwm" "$(note 1)"
    awk -v t0="$tm_feed0" -v t1="$tm_feed1" -v p0="$pc_feed0" -v p1="$pc_feed1" 'BEGIN {
        if (p1 > p0) printf "  CPU ratio tidemark/picocom: %.2f\n", (t1 - t0) / (p1 - p0)
        else printf "  CPU ratio tidemark/picocom: n/a (picocom used less than one tick)\n"
    }'
else
    echo "  picocom    not installed (scripts/setup.sh --bench installs it as root); row skipped"
fi
echo
