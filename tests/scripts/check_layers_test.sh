#!/usr/bin/env bash
# The layer check on made-up source trees, each with the layers it declares: rooms that include
# only downwards pass and come out bottom up; an include that goes up, or sideways between two
# rooms of one layer (two folders, or two sub-folders of one folder) fails, named by its line,
# whichever direction it takes; a folder in no layer fails; includes of the system, of a file's
# own folder and in comments make no step. Last, the program's own tree passes, and fails with an
# include between two of host's back ends.
#   check_layers_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
check=$source_dir/scripts/check_layers.sh

root=$(mktemp -d /tmp/tidemark-layers-XXXXXX)
trap 'rm -rf "$root"' EXIT
status=0

# tree NAME FILE=TEXT...: a source tree of files with the given lines (\n between lines).
tree() {
    local name=$1 spec file
    shift
    mkdir -p "$root/$name"
    for spec in "$@"; do
        file=$root/$name/${spec%%=*}
        mkdir -p "$(dirname "$file")"
        printf '%b\n' "${spec#*=}" >"$file"
    done
}

# expect NAME RC WANTED...: the check on tree NAME, with the layers in its file LAYERS, ends with
# RC and says every WANTED line.
expect() {
    local name=$1 rc=$2 got said wanted
    shift 2
    said=$("$check" "$root/$name/src" "$root/$name/LAYERS" 2>&1)
    got=$?
    if [ "$got" != "$rc" ]; then
        echo "FAILED: $name: ended with $got, wanted $rc; it said:" >&2
        echo "$said" >&2
        status=1
    fi
    for wanted in "$@"; do
        if ! grep -qxF -- "$wanted" <<<"$said"; then
            echo "FAILED: $name: no line \"$wanted\" in:" >&2
            echo "$said" >&2
            status=1
        fi
    done
}

layers='LAYERS=# bottom up\nlow\nlow/a low/b\nmid alone\ntop'
tree layered "$layers" \
    'src/top/main.cpp=#include "top/main.h"\n#include "mid/mid.h"\n#include "low/a/a.h"' \
    'src/top/main.h=#include <vector>' \
    'src/mid/mid.h=#include "low/low.h"\n#include "mid_detail.h"\n#include "low/b/b.h"' \
    'src/mid/mid_detail.h=// #include "top/main.h" stays a comment' \
    'src/low/low.h=#include <string_view>\n#include "low/other.h"' \
    'src/low/other.h=' \
    'src/low/a/a.h=#include "low/low.h"\n#include "a_detail.h"' \
    'src/low/a/a_detail.h=' \
    'src/low/b/b.h=#include "low/other.h"' \
    'src/alone/alone.h=' \
    'src/top.cpp=#include "top/main.h"'
expect layered 0 "layers, bottom up: low [low/a low/b] [mid alone] top"

# Neither direction between two rooms of one layer passes, though neither makes a cycle.
for direction in "mid alone" "alone mid"; do
    read -r from to <<<"$direction"
    tree "sideways-$from" "$layers" \
        "src/$from/$from.cpp=#include <cstdio>\n#include \"$to/$to.h\"" \
        "src/$to/$to.h="
    expect "sideways-$from" 1 \
        "$from/$from.cpp:2: #include \"$to/$to.h\": $from includes from $to, beside it in its layer"
done

tree host-rooms "$layers" \
    'src/low/a/a.cpp=#include "low/b/b.h"' \
    'src/low/b/b.h=' \
    'src/low/b/b.cpp=#include "low/a/a.h"' \
    'src/low/a/a.h='
expect host-rooms 1 \
    'low/a/a.cpp:1: #include "low/b/b.h": low/a includes from low/b, beside it in its layer' \
    'low/b/b.cpp:1: #include "low/a/a.h": low/b includes from low/a, beside it in its layer'

tree upwards "$layers" \
    'src/mid/mid.cpp=#include "mid/mid.h"\n  #  include "top/main.h"' \
    'src/mid/mid.h=' \
    'src/top/main.h=' \
    'src/low/low.h=#include "low/a/a.h"' \
    'src/low/a/a.h='
expect upwards 1 \
    'mid/mid.cpp:2: #include "top/main.h": mid includes from top, a layer above it' \
    'low/low.h:1: #include "low/a/a.h": low includes from low/a, a layer above it'

tree undeclared "$layers" \
    'src/new/new.cpp=#include "low/low.h"' \
    'src/low/low.cpp=#include "gone/gone.h"' \
    'src/low/low.h='
expect undeclared 1 "new/ is in no layer of $root/undeclared/LAYERS" \
    'low/low.cpp:1: #include "gone/gone.h": gone/ is in no layer'

said=$("$check" "$source_dir/src" 2>&1) || {
    echo "FAILED: the program's own folders are not in their layers:" >&2
    echo "$said" >&2
    status=1
}

# The program's own layers keep host's back ends apart: one of them that reaches another fails.
mkdir -p "$root/own"
cp -r "$source_dir/src" "$root/own/src"
cp "$source_dir/scripts/layers" "$root/own/LAYERS"
printf '#include "host/host.h"\n#include "host/terminal/linux_terminal.h"\n' \
    >"$root/own/src/host/services/reaches_terminal.cpp"
expect own 1 "host/services/reaches_terminal.cpp:2: #include \"host/terminal/linux_terminal.h\":\
 host/services includes from host/terminal, beside it in its layer"
exit $status
