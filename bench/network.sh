#!/usr/bin/env bash
# What a COM port on another machine costs against the local line: three tidemarks, one on a
# pseudo-terminal standing in for the KAM, one reaching another such terminal through ser2net
# over loopback with rfc2217:, one through ser2net's raw TCP with tcp:. For each:
#   start  seconds from launch until the KAM's side has the start-up's Ctrl-C X (each program
#          started alone, so that they do not slow each other);
#   idle   CPU share over 10 s after start-up;
#   feed   CPU seconds and peak resident size while 64 KB of mixed text comes in at 38,400
#          baud (about 17 s), fed to all three at the same time with the same bytes.
# With libgensio-dev installed (scripts/setup.sh --bench) a fourth row is gensio, ser2net's own
# library, in a small program that only connects by RFC 2217 and takes what comes
# (bench/gensio_probe.cpp): what the library costs for that part of the work alone.
# Only 127.0.0.1 is used. ser2net is started and ended by this script, by its process id.
# This is a measurement, not a test: nothing is judged.
#
#   bench/network.sh [BUILD_DIR]     (default: build; `make bench` runs it)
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
command -v ser2net >/dev/null 2>&1 || [ -x /usr/sbin/ser2net ] || {
    echo "bench/network.sh: ser2net is not installed (scripts/setup.sh installs it as root)" >&2
    exit 1
}
ser2net_bin=$(command -v ser2net || echo /usr/sbin/ser2net)
for attempt in 1 2 3; do
    cmake --build "$build" --target bench_feeder >/dev/null 2>&1 && break
    [ "$attempt" = 3 ] && { echo "could not build bench_feeder" >&2; exit 1; }
    sleep 2
done

work=$(mktemp -d)
sock="tidemark-netbench-$$"
pids=()
ser2net_pid=""
FEED_PID=""
cleanup() {
    set +e
    for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done
    [ -n "$ser2net_pid" ] && kill -TERM "$ser2net_pid" 2>/dev/null
    sleep 0.3
    tmux -L "$sock" kill-server 2>/dev/null
    [ -n "$FEED_PID" ] && kill -TERM "$FEED_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
fail() { echo "bench: $*" >&2; exit 1; }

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
# Whether something listens on 127.0.0.1:PORT (the kernel's table: no connection is made).
listening() { grep -q "0100007F:$(printf '%04X' "$1") [0-9A-F:]* 0A" /proc/net/tcp; }
free_port() {
    local p
    for _ in $(seq 50); do
        p=$((20000 + RANDOM % 40000))
        listening "$p" || { echo "$p"; return 0; }
    done
    return 1
}

count=3
if [ -e /usr/include/gensio/gensio.h ] &&
    g++ -O2 -std=c++20 -o "$work/gensio_probe" "$here/gensio_probe.cpp" -lgensio -lgensioosh \
        2>"$work/probe.log"; then
    count=4
fi
last=$((count - 1))

coproc FEED { exec "$feeder" --ptys "$count" --bytes "$feed_bytes" --rate "$feed_rate"; }
feed_in=${FEED[1]}
feed_out=${FEED[0]}
ptys=()
for i in $(seq 0 $last); do
    read -r -t 5 "ptys[$i]" <&"$feed_out" || fail "the feeder gave no terminal $i"
done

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

# ser2net in front of terminals 1 to 3, as it would run on the machine with the KAM.
ports=()
for i in 1 2 3; do ports[$i]=$(free_port) || fail "no free port"; done
accepters=("" "telnet(rfc2217),tcp" "tcp" "telnet(rfc2217),tcp")
: >"$work/ser2net.yaml"
for i in $(seq 1 $last); do
    printf 'connection: &c%d\n  accepter: %s,127.0.0.1,%d\n  connector: serialdev,%s,38400n81,local\n' \
        "$i" "${accepters[$i]}" "${ports[$i]}" "${ptys[$i]}" >>"$work/ser2net.yaml"
done
"$ser2net_bin" -n -u -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >"$work/ser2net.log" 2>&1 &
ser2net_pid=$!
all_listening() {
    local i
    for i in $(seq 1 $last); do listening "${ports[$i]}" || return 1; done
}
for _ in $(seq 100); do all_listening && break; sleep 0.05; done
all_listening || fail "ser2net did not listen: $(cat "$work/ser2net.log")"

names=(local rfc2217 tcp gensio)
lines=("${ptys[0]}" "rfc2217:127.0.0.1:${ports[1]}" "tcp:127.0.0.1:${ports[2]}")
starts=()
for i in $(seq 0 $last); do
    t0=$EPOCHREALTIME
    if [ "$i" = 3 ]; then
        "$work/gensio_probe" "telnet(rfc2217),tcp,127.0.0.1,${ports[3]}" >"$work/probe.out" 2>&1 &
        pid=$!
        name=gensio_probe
    else
        mkdir -p "$work/$i"
        sed '8s/^[0-9]*/9/' "$root/demo/TMARK.SYS" >"$work/$i/TMARK.SYS" # 38,400 baud
        command="exec '$tidemark' --com1 ${lines[$i]} --com2 /nonexistent N"
        if tmux -L "$sock" has-session 2>/dev/null; then
            tmux -L "$sock" new-session -d -s "t$i" -x 80 -y 25 -c "$work/$i" "$command"
        else
            tmux -L "$sock" -f /dev/null new-session -d -s "t$i" -x 80 -y 25 -c "$work/$i" "$command"
        fi
        pid=""
        name=tidemark
    fi
    expect "answered $i" 15 || fail "${names[$i]}: no Ctrl-C X came"
    t1=$EPOCHREALTIME
    starts[$i]=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
    [ -n "$pid" ] || pid=$(tmux -L "$sock" display -p -t "t$i" '#{pane_pid}')
    alive "$pid" "$name" || fail "${names[$i]}: $name is not running"
    pids[$i]=$pid
    [ "$i" = 3 ] || expect "quiet $i" 20 || fail "${names[$i]}: tidemark did not settle"
done

idle0=() idle1=() feed0=() feed1=() hwm=()
for i in $(seq 0 $last); do idle0[$i]=$(ticks "${pids[$i]}"); done
t0=$EPOCHREALTIME
sleep "$idle_seconds"
t1=$EPOCHREALTIME
for i in $(seq 0 $last); do
    idle1[$i]=$(ticks "${pids[$i]}") || fail "${names[$i]} ended while idle"
done
idle_wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')

for i in $(seq 0 $last); do feed0[$i]=$(ticks "${pids[$i]}"); done
echo feed >&"$feed_in"
expect "done *" 90 || fail "the feed did not end"
sleep 1
for i in $(seq 0 $last); do
    feed1[$i]=$(ticks "${pids[$i]}") || fail "${names[$i]} ended during the feed"
    hwm[$i]=$(hwm_kb "${pids[$i]}")
done
echo unread >&"$feed_in"
expect "unread $last *" 5 || true
feed_secs=$(awk '$1 == "done" { print $2 }' <<<"$reports")

echo
echo "TIDEMARK over the network: the local pseudo-terminal against ser2net on 127.0.0.1"
echo "(38,400 baud; CPU from /proc/PID/stat in 1/$hz s ticks; peak RSS is VmHWM)"
echo
printf '  %-9s %9s %10s %11s %10s  %s\n' line "start s" "idle core" "feed CPU s" "peak RSS" note
for i in $(seq 0 $last); do
    unread=$(awk -v i="$i" '$1 == "unread" && $2 == i { print $3 }' <<<"$reports")
    short=$(awk -v i="$i" '$1 == "short" && $2 == i { print $3 }' <<<"$reports")
    note=""
    [ "$i" = 3 ] && note+="(connect and Ctrl-C X only: no start-up exchange) "
    [ -n "$short" ] && note+="only $short bytes written "
    [ -n "$unread" ] && [ "$unread" != 0 ] && note+="$unread bytes left unread"
    awk -v name="${names[$i]}" -v start="${starts[$i]}" -v i0="${idle0[$i]}" -v i1="${idle1[$i]}" \
        -v wall="$idle_wall" -v f0="${feed0[$i]}" -v f1="${feed1[$i]}" -v kb="${hwm[$i]}" \
        -v hz="$hz" -v note="$note" 'BEGIN {
        printf "  %-9s %9.3f %9.2f %% %11.2f %7.1f MB  %s\n", name, start,
            100 * (i1 - i0) / hz / wall, (f1 - f0) / hz, kb / 1024, note
    }'
done
echo "  (feed: $feed_bytes bytes in ${feed_secs:-?} s to each)"
[ "$count" = 3 ] && echo "  gensio    not measured: libgensio-dev is not installed (scripts/setup.sh --bench)"
echo
