#!/usr/bin/env bash
# The station log's benchmark: reading a TMARK.ADI of 1,000 and of 20,000 QSOs, and the dupe
# check on a call change for each (the check goes by the call's index and should not grow).
#   bench/log.sh [BUILD_DIR]     (default: build; `make bench` runs it; QSOS=n for another size)
set -euo pipefail
build=${1:-build}
build=$(cd "$build" && pwd)
cmake --build "$build" --target log_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo
echo "Station log: TMARK.ADI read at the start, and the dupe check"
(cd "$work" && "$build/bench/log_bench" "${QSOS:-20000}")
