#!/usr/bin/env bash
# The layer check on made-up source trees: folders in layers pass and come out bottom up; a
# cycle of two or three folders fails, named with the include line of each step; includes of
# the system, of a file's own folder and in comments make no step. Last, the program's own
# tree passes.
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

# expect NAME RC WANTED...: the check on tree NAME ends with RC and says every WANTED line.
expect() {
    local name=$1 rc=$2 got said wanted
    shift 2
    said=$("$check" "$root/$name" 2>&1)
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

tree layered \
    'top/main.cpp=#include "top/main.h"\n#include "mid/mid.h"\n#include "low/low.h"' \
    'top/main.h=#include <vector>' \
    'mid/mid.h=#include "low/low.h"\n#include "mid_detail.h"' \
    'mid/mid_detail.h=// #include "top/main.h" stays a comment' \
    'low/low.h=#include <string_view>\n#include "low/other.h"' \
    'low/other.h=' \
    'alone/alone.h='
expect layered 0 "layers, bottom up: alone low mid top"

tree two \
    'a/a.cpp=#include "a/a.h"\n#include "b/b.h"' \
    'a/a.h=' \
    'b/b.cpp=#include <cstdio>\n\n#include "a/a.h"' \
    'b/b.h='
expect two 1 "include cycle: a -> b -> a" \
    '    a/a.cpp:2: #include "b/b.h"' '    b/b.cpp:3: #include "a/a.h"'

tree three \
    'a/a.h=#include "b/b.h"' \
    'b/b.h=  #  include "c/c.h"' \
    'c/c.cpp=#include "c/c.h"\n#include "a/a.h"' \
    'c/c.h=' \
    'd/d.h=#include "a/a.h"'
expect three 1 "include cycle: a -> b -> c -> a" \
    '    a/a.h:1: #include "b/b.h"' '    b/b.h:1: #include "c/c.h"' \
    '    c/c.cpp:2: #include "a/a.h"'

said=$("$check" "$source_dir/src" 2>&1) || {
    echo "FAILED: the program's own folders are not in layers:" >&2
    echo "$said" >&2
    status=1
}
exit $status
