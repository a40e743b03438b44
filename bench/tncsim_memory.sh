#!/usr/bin/env bash
# Memory of the simulated KAM over a long run: tncsim hears fast monitored traffic (a frame every
# few milliseconds, so a minute of this is hours of a busy channel) while a reader drains its
# pseudo-terminal; the peak resident size is reported near the start and at the end. Flat
# numbers mean nothing in the simulator grows with the length of the run.
#
#   bench/tncsim_memory.sh [SECONDS [BUILD_DIR]]     (defaults: 60 and build)
set -euo pipefail

seconds=${1:-60}
build=${2:-build}
sim="$build/tncsim"
[ -x "$sim" ] || { echo "no $sim: build it first (make)" >&2; exit 1; }

work=$(mktemp -d)
cleanup() {
    [ -n "${reader:-}" ] && kill "$reader" 2>/dev/null || true
    [ -n "${simpid:-}" ] && kill "$simpid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/fast.world" <<'WORLD'
set connect-delay 0.01
set reply-delay 0.01
station N0BOX-1 mailbox
  prompt ENTER COMMAND: B,J,K,L,R,S, or Help >
  message 1 N0CALL N0ABC 01/21/07 10:01:43 Test
  text Hello.
  beacon 0.01 0.02
traffic 0 0.005 N0ABC>CQ,WIDE1-1* UI CQ CQ CQ de N0ABC, a fairly long beacon text for the bench
traffic 0 0.007 N0XYZ>N0ABC I Traffic between two other stations, going on and on
traffic 0 0.011 N0QRP>N0DEF C
traffic 0 0.013 N0DEF>N0QRP RR
WORLD

exec 3< <("$sim" --world "$work/fast.world" --log /dev/null)
simpid=$!
read -r pty <&3
# One open of the terminal side for the whole run, as the terminal program holds it.
exec 4<>"$pty"
cat <&4 >/dev/null &
reader=$!
# Everything on, so that every frame is formatted and sent.
printf 'ECHO OFF\rHE ON\rMS ON\rMBEACON ON\rMALL ON\rMCOM ON\rMRESP ON\rMONITOR ON\r' >&4

kb() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$simpid/status"; }

sleep 2
start_peak=$(kb VmHWM)
start_rss=$(kb VmRSS)
sleep "$((seconds > 2 ? seconds - 2 : 0))"
end_peak=$(kb VmHWM)
end_rss=$(kb VmRSS)

echo "tncsim memory over ${seconds} s of fast traffic (about $((seconds * 500)) frames):"
echo "  at 2 s:  peak RSS ${start_peak} kB, RSS ${start_rss} kB"
echo "  at end:  peak RSS ${end_peak} kB, RSS ${end_rss} kB"
echo "  growth:  $((end_peak - start_peak)) kB"
