#!/usr/bin/env bash
# Runs every fuzz target for the given seconds on its seed corpus and prints, per target, the
# inputs run. What a target learns goes to BUILD/fuzz/corpus/<target> (the seeds in
# fuzz/corpus/ stay as they are); an input that crashes or hangs goes to BUILD/fuzz/artifacts/.
# The targets run FUZZ_JOBS at a time (default: one a core), each on one core.
# Usage: fuzz/run.sh BUILD SECONDS [TARGET...]
set -u
build=$(cd "$1" && pwd)
seconds=$2
shift 2
source_dir=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in "$source_dir"/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
mkdir -p "$build/fuzz/artifacts" "$build/fuzz/logs"
# The targets' working directories, gone at the end whatever way a target ends.
export TMPDIR
TMPDIR=$(mktemp -d "$build/fuzz/tmp.XXXXXX")
trap 'rm -rf "$TMPDIR"' EXIT
jobs=${FUZZ_JOBS:-$(nproc)}
# run TARGET: fuzzes it and leaves its exit status beside its log.
run() {
    local target=$1 log="$build/fuzz/logs/$1.log"
    mkdir -p "$build/fuzz/corpus/$target"
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz/artifacts/$target-" \
        "$build/fuzz/corpus/$target" "$source_dir/corpus/$target" >"$log" 2>&1
    echo $? >"$log.status"
}
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
    run "$target" &
    running=$((running + 1))
done
wait
failed=0
for target in "${targets[@]}"; do
    log="$build/fuzz/logs/$target.log"
    status=$(cat "$log.status" 2>/dev/null || echo 1)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if [ "$status" -eq 0 ]; then
        printf '%-22s %10s inputs in %ss\n' "$target" "${runs:-?}" "$seconds"
    else
        printf '%-22s FAILED after %s inputs (see %s)\n' "$target" "${runs:-?}" "$log"
        failed=1
    fi
done
exit $failed
