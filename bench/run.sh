#!/usr/bin/env bash
# Benchmark of the terminal program on pseudo-terminals: one stands in for the KAM on the
# serial line, the other for the user's 80 x 25 terminal (bench_feeder holds both, plays the
# KAM's start-up answers and watches what the program writes to its terminal).
#
#   1. tidemark idling for 10 s once its start-up is over: share of a core;
#   2. 64 KB of mixed text at 38,400 baud (about 17 s), to tidemark, picocom, tio and minicom
#      in turn (those installed: scripts/setup.sh --bench), interleaved five times, in two
#      delivery patterns: 30 bytes every 8 ms, and about 64 bytes every 16 ms as a USB serial
#      adapter hands them over. CPU time in nanoseconds from /proc/PID/schedstat (median, minimum
#      and maximum of each program in each pattern, and each one's median against tidemark's);
#      for the 8 ms pattern also the ratio round by round, bytes written to the terminal per byte received,
#      the streaming latency (from a line's marker written to the serial line to the moment it
#      appears in the program's terminal output: median and 90th percentile), the worst of ten
#      isolated bursts, and the peak resident size;
#   3. with strace installed, one more run of each under strace -c -f, attached for the feed
#      only: system calls per KB received.
# This is a measurement, not a test: the goals are printed beside the figures.
#
#   bench/run.sh [BUILD_DIR]     (default: build; `make bench` runs it; ROUNDS=n for fewer)
set -euo pipefail

build=${1:-build}
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
tidemark="$build/tidemark"
feeder="$build/bench/bench_feeder"
rounds=${ROUNDS:-5}
bytes=65536
rate=3840 # bytes a second: 38,400 baud, 10 bits a character
idle_seconds=10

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
command -v picocom >/dev/null 2>&1 && have_picocom=1
programs=(tidemark)
for p in picocom tio minicom; do command -v "$p" >/dev/null 2>&1 && programs+=("$p"); done
ticks=(8000 16000) # microseconds between the feeder's writes
have_strace=0
command -v strace >/dev/null 2>&1 && have_strace=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tidemark" "$work/picocom" "$work/tio" "$work/minicom"
# The demo configuration, at 38,400 baud (the baud code is line 8).
sed '8s/^[0-9]*/9/' "$root/demo/TMARK.SYS" >"$work/tidemark/TMARK.SYS"

run_tidemark() {
    "$feeder" --bytes "$bytes" --rate "$rate" --dir "$work/tidemark" "$@" -- \
        "$tidemark" --com1 @TNC --com2 /nonexistent N
}
run_picocom() {
    "$feeder" --bytes "$bytes" --rate "$rate" --dir "$work/picocom" "$@" -- \
        picocom -b 38400 -q --noreset --nolock @TNC
}
run_tio() {
    "$feeder" --bytes "$bytes" --rate "$rate" --dir "$work/tio" "$@" -- tio -b 38400 @TNC
}
run_minicom() {
    HOME="$work/minicom" "$feeder" --bytes "$bytes" --rate "$rate" --dir "$work/minicom" "$@" -- \
        minicom -D @TNC -b 38400 -o -c off
}

echo
echo "TIDEMARK benchmark: $tidemark, terminal 80x25, pseudo-terminal at 38,400 baud"
echo "(feed: $bytes bytes at $rate bytes/s, $rounds rounds, ${programs[*]} in turn, every 8 and 16 ms)"
for round in $(seq "$rounds"); do
    printf '  round %d:' "$round"
    for tick in "${ticks[@]}"; do
        for p in "${programs[@]}"; do
            printf ' %s/%dms' "$p" $((tick / 1000))
            extra=()
            [ "$round" = 1 ] && [ "$p" = tidemark ] && [ "$tick" = 8000 ] && extra=(--idle "$idle_seconds")
            "run_$p" --tick "$tick" "${extra[@]}" >>"$work/$p.$tick.txt" || { echo " failed" >&2; exit 1; }
        done
    done
    echo
done
cp "$work/tidemark.8000.txt" "$work/tm.txt"
[ "$have_picocom" = 1 ] && cp "$work/picocom.8000.txt" "$work/pc.txt"
if [ "$have_strace" = 1 ]; then
    printf '  strace: tidemark'
    run_tidemark --strace "$work/tm.strace" >"$work/tm_strace.txt" 2>/dev/null || true
    if [ "$have_picocom" = 1 ]; then
        printf ', picocom'
        run_picocom --strace "$work/pc.strace" >"$work/pc_strace.txt" 2>/dev/null || true
    fi
    echo
fi

# The values of one field, one a line, in the order of the rounds.
field() { sed -n "s/.*\b$2=\([-0-9]*\).*/\1/p" "$1"; }
minimum() { sort -n | head -1; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print -1; else if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo
echo "CPU during the feed, ms: median (minimum - maximum) of the rounds; x: median against tidemark's"
printf '  %-10s' program
for tick in "${ticks[@]}"; do printf ' %28s' "every $((tick / 1000)) ms"; done
echo
for p in "${programs[@]}"; do
    printf '  %-10s' "$p"
    for tick in "${ticks[@]}"; do
        f="$work/$p.$tick.txt"
        med=$(field "$f" cpu_ns | median)
        lo=$(field "$f" cpu_ns | minimum)
        hi=$(field "$f" cpu_ns | sort -n | tail -1)
        base=$(field "$work/tidemark.$tick.txt" cpu_ns | median)
        awk -v m="$med" -v l="$lo" -v h="$hi" -v b="$base" \
            'BEGIN { printf " %7.1f (%5.1f - %5.1f) x%5.2f", m / 1e6, l / 1e6, h / 1e6, m / b }'
    done
    echo
done


tm_cpu_min=$(field "$work/tm.txt" cpu_ns | minimum)
tm_cpu_med=$(field "$work/tm.txt" cpu_ns | median)
tm_idle=$(field "$work/tm.txt" idle_ns | awk '$1 >= 0' | head -1)
tm_fed=$(field "$work/tm.txt" fed | median)
tm_out=$(field "$work/tm.txt" term_bytes | median)
tm_p50=$(field "$work/tm.txt" lat_med_us | median)
tm_p90=$(field "$work/tm.txt" lat_p90_us | median)
tm_burst=$(field "$work/tm.txt" burst_max_us | sort -n | tail -1)
tm_rss=$(field "$work/tm.txt" hwm_kb | median)

echo
echo "CPU during the feed every 8 ms (ns, from /proc/PID/schedstat)"
printf '  %-10s %14s %14s\n' program minimum median
printf '  %-10s %14s %14s\n' tidemark "$tm_cpu_min" "$tm_cpu_med"
ratio_med=""
if [ "$have_picocom" = 1 ]; then
    pc_cpu_min=$(field "$work/pc.txt" cpu_ns | minimum)
    pc_cpu_med=$(field "$work/pc.txt" cpu_ns | median)
    pc_out=$(field "$work/pc.txt" term_bytes | median)
    pc_p50=$(field "$work/pc.txt" lat_med_us | median)
    pc_p90=$(field "$work/pc.txt" lat_p90_us | median)
    pc_rss=$(field "$work/pc.txt" hwm_kb | median)
    printf '  %-10s %14s %14s\n' picocom "$pc_cpu_min" "$pc_cpu_med"
    paste -d' ' <(field "$work/tm.txt" cpu_ns) <(field "$work/pc.txt" cpu_ns) |
        awk '$2 > 0 { printf "%.3f\n", $1 / $2 }' >"$work/ratios.txt"
    ratio_min=$(minimum <"$work/ratios.txt")
    ratio_med=$(sort -n "$work/ratios.txt" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    printf '  %-10s %14s %14s   (tidemark/picocom, round by round)\n' ratio "$ratio_min" "$ratio_med"
else
    echo "  picocom    not installed (scripts/setup.sh --bench installs it as root): no ratio"
fi

goal() { # text value-ok
    if [ "$2" = 1 ]; then echo "  goal: $1 ... OK"; else echo "  goal: $1 ... OVER"; fi
}
echo
echo "Figures (medians of the rounds)"
awk -v o="$tm_out" -v f="$tm_fed" 'BEGIN { printf "  tidemark: %.3f bytes to the terminal per byte received\n", o / f }'
awk -v a="$tm_p50" -v b="$tm_p90" -v c="$tm_burst" 'BEGIN { printf "  tidemark: streaming latency median %.1f ms, p90 %.1f ms; worst isolated burst %.1f ms\n", a / 1000, b / 1000, c / 1000 }'
if [ "$have_picocom" = 1 ]; then
    awk -v o="$pc_out" -v f="$tm_fed" 'BEGIN { printf "  picocom:  %.3f bytes to the terminal per byte received\n", o / f }'
    awk -v a="$pc_p50" -v b="$pc_p90" 'BEGIN { printf "  picocom:  streaming latency median %.1f ms, p90 %.1f ms\n", a / 1000, b / 1000 }'
fi
awk -v k="$tm_rss" 'BEGIN { printf "  tidemark: peak RSS %.2f MB\n", k / 1024 }'
[ "$have_picocom" = 1 ] && awk -v k="$pc_rss" 'BEGIN { printf "  picocom:  peak RSS %.2f MB\n", k / 1024 }'
idle_share=$(awk -v n="$tm_idle" -v s="$idle_seconds" 'BEGIN { printf "%.3f", 100 * n / 1e9 / s }')
echo "  tidemark: idle for $idle_seconds s after start-up: $idle_share % of a core"

tm_calls=-1
pc_calls=-1
if [ "$have_strace" = 1 ]; then
    tm_calls=$(field "$work/tm_strace.txt" calls | head -1)
    [ "$have_picocom" = 1 ] && pc_calls=$(field "$work/pc_strace.txt" calls | head -1)
    awk -v c="${tm_calls:--1}" -v b="$bytes" 'BEGIN { printf "  tidemark: %.1f system calls per KB received (strace -c -f, the feed only)\n", c * 1024 / b }'
    [ "$have_picocom" = 1 ] && awk -v c="${pc_calls:--1}" -v b="$bytes" 'BEGIN { printf "  picocom:  %.1f system calls per KB received\n", c * 1024 / b }'
else
    echo "  strace not installed: no system call counts"
fi

echo
[ -n "$ratio_med" ] && goal "median CPU ratio tidemark/picocom <= 1.0: $ratio_med" \
    "$(awk -v r="$ratio_med" 'BEGIN { print (r <= 1.0) }')"
if [ "$have_picocom" = 1 ]; then
    adapter=$(awk -v t="$(field "$work/tidemark.16000.txt" cpu_ns | median)" \
        -v p="$(field "$work/picocom.16000.txt" cpu_ns | median)" 'BEGIN { printf "%.2f", t / p }')
    goal "median CPU every 16 ms (adapter) tidemark/picocom <= 1.5: $adapter" \
        "$(awk -v r="$adapter" 'BEGIN { print (r <= 1.5) }')"
fi
[ "$tm_calls" -ge 0 ] 2>/dev/null && [ "$pc_calls" -gt 0 ] 2>/dev/null &&
    goal "system calls per KB <= 2 x picocom's" "$(awk -v t="$tm_calls" -v p="$pc_calls" 'BEGIN { print (t <= 2 * p) }')"
goal "bytes to the terminal per byte received <= 1.5" \
    "$(awk -v o="$tm_out" -v f="$tm_fed" 'BEGIN { print (o / f <= 1.5) }')"
# While text streams in, frames come 30 a second: a line waits at most two 60 Hz frames.
goal "streaming latency p90 <= 34 ms" "$(awk -v p="$tm_p90" 'BEGIN { print (p >= 0 && p <= 34000) }')"
goal "an isolated burst shows within 17 ms" "$(awk -v p="$tm_burst" 'BEGIN { print (p >= 0 && p <= 17000) }')"
goal "idle below 0.5 % of a core: $idle_share %" "$(awk -v s="$idle_share" 'BEGIN { print (s < 0.5) }')"
goal "peak RSS <= 2.8 MB" "$(awk -v k="$tm_rss" 'BEGIN { print (k <= 2867) }')"
echo
