#!/usr/bin/env bash
# Replays the seeds of the stream targets once (-runs=0) and checks, in libFuzzer's coverage
# report, that they still reach the code they were written for. A fuzz run that no longer gets
# somewhere only finds less and still passes; this fails, naming the function (or the line of
# one) that no seed runs any more.
# Usage: fuzz/coverage_check.sh BUILD [CORPUS]   (CORPUS: the seed directories, fuzz/corpus)
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$source_dir")
corpus=$(cd "${2:-$source_dir/corpus}" && pwd)

# What each target's seeds must run: a function of a source file, and optionally a line of it
# (after "|"). A line counts as run when the report lists none of its code as uncovered, so the
# line named is one with code of its own: a branch, or a call that is not inlined away.
reach=$(
    cat <<'EOF'
receive_stream_fuzz src/serial/receive_step.cpp TakeReceived
receive_stream_fuzz src/core/main_loop.cpp CheckReceived
receive_stream_fuzz src/base/history.cpp AdvanceHistoryLine | for (int line = 1; line < ReviewLines; ++line)
receive_stream_fuzz src/files/capture.cpp CheckAutoCaptureEnd
receive_stream_fuzz src/files/capture.cpp EndAutoCapture
receive_stream_fuzz src/aids/cq.cpp CheckCqEnd
receive_stream_fuzz src/aids/link_events.cpp Listen
receive_stream_fuzz src/aids/link_events.cpp TakeCaller
receive_stream_fuzz src/files/mail.cpp CheckMailNotice
receive_stream_fuzz src/files/mail.cpp TakeMailStation
receive_stream_fuzz src/files/mail.cpp HeaderCall
receive_stream_fuzz src/files/mail.cpp RunMailCapture
receive_stream_fuzz src/files/mail.cpp WriteFailedPickUp
receive_stream_fuzz src/files/reply_wait.cpp WaitForText
receive_stream_fuzz src/files/mail.cpp TakeMailPrompt
receive_stream_fuzz src/files/mail.cpp OpenMailFile
receive_stream_fuzz src/files/mail.cpp WriteMailHeader
receive_stream_fuzz src/files/mail.cpp WriteMailFile
receive_stream_fuzz src/files/mail.cpp EndMailCapture
receive_stream_fuzz src/files/mail.cpp Rearm
wait_stream_fuzz src/files/reply_wait.cpp WaitForText
wait_stream_fuzz src/aids/link_events.cpp Listen
wait_stream_fuzz src/aids/link_events.cpp TakeCaller
wait_stream_fuzz src/serial/command_channel.cpp FlushReceive
wait_stream_fuzz src/serial/command_channel.cpp WaitForPromptThrough
wait_stream_fuzz src/tnc/heard_list.cpp ShowHeardList
wait_stream_fuzz src/tnc/heard_list.cpp TakeListCharacter
wait_stream_fuzz src/tnc/heard_list.cpp ShowList | ScrollArea(0, Inside(HeardListBox));
wait_stream_fuzz src/files/transfer.cpp Download
wait_stream_fuzz src/files/transfer.cpp LineReadsEndMark
rigctld_answers_fuzz src/radio/rigctld_answers.cpp SplitValue
rigctld_answers_fuzz src/radio/rigctld_answers.cpp ParseRigFrequency | if (value > HighestHz) return false;
rigctld_answers_fuzz src/radio/rigctld_answers.cpp ParseResult
rigctld_answers_fuzz src/radio/rigctld_answers.cpp RigAnswerReader::EndLine | answer_.Mode = value;
rigctld_answers_fuzz src/radio/rigctld_answers.cpp RigAnswerReader::Take | if (length_ == LineMax) return Fail(RigRead::LongLine);
EOF
)

work=$(mktemp -d "$build/fuzz/coverage.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp"

# The report's verdict on one function: "covered", "uncovered" or "absent", and for a covered
# one the line numbers of FILE the report lists as uncovered in it, one a line after the verdict.
verdict() {
    awk -v file="$2" -v func_name="$3" '
        /^(UN)?COVERED_FUNC:/ {
            inside = 0
            name = ""
            for (i = 6; i < NF; ++i) name = name (i > 6 ? " " : "") $i
            gsub(/\(anonymous namespace\)::/, "", name)
            where = $NF
            sub(/:[0-9]+$/, "", where)
            if (index(name, func_name "(") != 1 || index(name, ")::") != 0) next
            if (substr(where, length(where) - length(file)) != "/" file) next
            found = $1 == "COVERED_FUNC:" ? "covered" : "uncovered"
            inside = found == "covered"
            next
        }
        inside && /^ *UNCOVERED_PC:/ {
            pc = $2
            n = split(pc, parts, ":")
            path = substr(pc, 1, length(pc) - length(parts[n]) - 1)
            if (substr(path, length(path) - length(file)) == "/" file) missed[parts[n]] = 1
        }
        END {
            print found == "" ? "absent" : found
            for (line in missed) print line
        }' "$1"
}

failed=0
checks=0
for target in $(awk '{print $1}' <<<"$reach" | sort -u); do
    report="$work/$target.txt"
    if ! TMPDIR="$work/tmp" "$build/fuzz/$target" -runs=0 -print_coverage=1 -timeout=20 \
        -rss_limit_mb=2048 -artifact_prefix="$work/" "$corpus/$target" >"$report" 2>&1; then
        echo "$target: the replay of its seeds failed (see the report):"
        tail -20 "$report"
        failed=1
        continue
    fi
    while read -r t file func rest; do
        [ "$t" = "$target" ] || continue
        checks=$((checks + 1))
        line_text=${rest#|}
        line_text=${line_text# }
        mapfile -t answer < <(verdict "$report" "$file" "$func")
        case ${answer[0]} in
        absent)
            echo "$target: the coverage report has no function $func of $file (renamed, moved or inlined?)"
            failed=1
            continue
            ;;
        uncovered)
            echo "$target: no seed in $corpus/$target runs $func ($file)"
            failed=1
            continue
            ;;
        esac
        [ -n "$line_text" ] || continue
        numbers=$(grep -nF -- "$line_text" "$root/$file" | cut -d: -f1)
        if [ -z "$numbers" ]; then
            echo "$target: $file no longer holds the line \"$line_text\" of $func"
            failed=1
            continue
        fi
        for number in $numbers; do
            for missed in "${answer[@]:1}"; do
                if [ "$number" = "$missed" ]; then
                    echo "$target: no seed in $corpus/$target runs the line \"$line_text\" of $func ($file:$number)"
                    failed=1
                fi
            done
        done
    done <<<"$reach"
done
[ $failed -eq 0 ] && echo "seed coverage: $checks places reached by the seeds of the stream targets"
exit $failed
