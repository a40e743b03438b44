#!/usr/bin/env bash
# The manual pages: clean under mandoc's checker and lexgrog where they are installed, and
# rendered by man without a warning.
#   man_pages_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
checked=0
status=0
for page in "$source_dir"/dist/*.1; do
    if command -v mandoc >/dev/null; then
        said=$(mandoc -Tlint -W all "$page" 2>&1) || true
        [ -z "$said" ] || { echo "mandoc -Tlint: $said" >&2; status=1; }
        checked=1
    fi
    if command -v lexgrog >/dev/null; then
        lexgrog "$page" >/dev/null || { echo "lexgrog finds no NAME line in $page" >&2; status=1; }
        checked=1
    fi
    if command -v man >/dev/null; then
        said=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || status=1
        [ -z "$said" ] || { echo "man -l $page: $said" >&2; status=1; }
        checked=1
    fi
done
if [ $checked = 0 ]; then
    echo "skipped: neither mandoc, lexgrog nor man is installed (scripts/setup.sh installs them)"
    exit 77
fi
exit $status
