#!/usr/bin/env bash
# The soak (`make soak`): an hour of heavy monitored traffic in virtual time through the main
# loop on the simulated host (the capture, the history and the screen checked at the end), then
# SOAK_MINUTES (default 10) for real: build/tidemark in tmux on build/tncsim with
# bench/soak.world, the capture open throughout. For real, the peak resident size of the first
# and of the last fifth of the run (ten minutes of an hour) must be within 5 %, and the capture
# must be byte for byte what the simulator sent while it was open.
#
#   bench/soak.sh BUILD_DIR TEST_BUILD_DIR
set -euo pipefail

build=${1:-build}
tests=${2:-build/asan}
minutes=${SOAK_MINUTES:-10}
here=$(cd "$(dirname "$0")" && pwd)

echo "== an hour of virtual traffic at 9600 baud"
TIDEMARK_SOAK_MINUTES=60 "$tests/tidemark_tests" --gtest_filter='Soak.*' --gtest_brief=1

echo "== $minutes minutes for real, at 38400 baud"
work=$(mktemp -d /tmp/tidemark-soak-XXXXXX)
socket="tidemark-soak-$$"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    [ -n "${simpid:-}" ] && kill "$simpid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cp "$here/../demo/TMARK.SYS" "$work/"
"$build/tncsim" --world "$here/soak.world" --log "$work/sim.log" --link "$work/kam" \
    >/dev/null 2>&1 &
simpid=$!
for _ in $(seq 100); do [ -e "$work/kam" ] && break; sleep 0.05; done
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
    "exec $(realpath "$build/tidemark") --com1 $work/kam --com2 /nonexistent N"
pid=$(tmux -L "$socket" display -p '#{pane_pid}')
screen() { tmux -L "$socket" capture-pane -p; }
for _ in $(seq 100); do screen | grep -q 'cmd:' && break; sleep 0.1; done
tmux -L "$socket" send-keys M-F1
sleep 1
screen | grep -q '\[CTD\]' || { echo "the capture did not open"; screen; exit 1; }

rss() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$pid/status"; }
total=$((minutes * 60))
window=$((total / 5 < 600 ? total / 5 : 600))
first=0
last=0
for ((second = 0; second < total; second += 5)); do
    kb=$(rss)
    if ((second < window && kb > first)); then first=$kb; fi
    if ((second >= total - window && kb > last)); then last=$kb; fi
    sleep 5
done
tmux -L "$socket" send-keys M-F1
sleep 1
echo "  peak RSS: ${first} kB in the first ${window} s, ${last} kB in the last ${window} s"
# Alt-X: the end sets the TNC up again, waiting for its prompt after each line while the
# channel goes on.
tmux -L "$socket" send-keys M-x
started=$(date +%s)
for _ in $(seq 1200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end within 120 s of Alt-X"
    screen
    exit 1
fi
echo "  ended $(($(date +%s) - started)) s after Alt-X"
kill "$simpid" 2>/dev/null || true
wait "$simpid" 2>/dev/null || true
simpid=

python3 - "$work/sim.log" "$work/CAPTURE.TXT" "$first" "$last" "$window" <<'PY'
import re, sys
log, capture, first, last, window = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
sent = bytearray()
item = re.compile(r'"((?:[^"\\]|\\.)*)"|([0-9A-F]{2})')
for line in open(log, encoding='latin-1'):
    parts = line.rstrip('\n').split(' ', 2)
    if len(parts) < 3 or parts[1] != '>':
        continue
    for quoted, hexbyte in item.findall(parts[2]):
        if hexbyte:
            sent.append(int(hexbyte, 16))
        else:
            sent += re.sub(r'\\(.)', r'\1', quoted).encode('latin-1')
got = open(capture, 'rb').read()
ok = len(got) > 0 and bytes(sent).find(got) >= 0
grow = (last - first) * 100.0 / first
print(f"  received {len(sent)} bytes, captured {len(got)} bytes: "
      f"{'byte for byte what was sent' if ok else 'NOT what was sent'}")
print(f"  peak RSS of the first {window} s {first} kB, of the last {window} s {last} kB "
      f"({grow:+.1f} %)")
sys.exit(0 if ok and abs(grow) <= 5 else 1)
PY
