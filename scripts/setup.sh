#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when they are missing.
# As root it runs apt-get itself; otherwise it prints the one line to run.
set -eu
# ser2net: the serial-over-network server the network line tests run in front of a pseudo-terminal;
# clang and its runtime: the fuzz targets, which make test runs briefly; dpkg-dev and fakeroot:
# the Debian package (its dependencies are found by dpkg-shlibdeps); lintian: Debian's checks of
# the package; mandoc and man-db: the checks of the manual pages; xvfb, xterm, xdotool and
# x11-xkb-utils: the keyboard tests that type into a real xterm on a virtual X display, with a
# keyboard layout of their own; x11-utils: xprop, which puts the text the xterm pastes in place;
# libhamlib-utils: rigctld and rigctl, the radio's server with its dummy rig for the tests of the
# radio; nodejs: the station log's test reads the log file with an ADIF reader of another maker,
# installed by npm into tests/log/adif_reader (below).
packages=(cmake ninja-build g++ make libgtest-dev libgmock-dev libncurses-dev tmux ser2net clang
    libclang-rt-14-dev dpkg-dev fakeroot lintian mandoc man-db xvfb xterm xdotool
    x11-xkb-utils x11-utils libhamlib-utils nodejs)
# picocom, tio and minicom: the terminal programs the benchmark runs beside tidemark;
# libgensio-dev: the network benchmark sets ser2net's own library beside the program's line.
[ "${1:-}" = "--bench" ] && packages+=(picocom tio minicom libgensio-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The ADIF reader's npm package, at the version package-lock.json names, once.
install_adif_reader() {
    local reader
    reader=$(dirname "$0")/../tests/log/adif_reader
    [ -d "$reader/node_modules/adif-parser-ts" ] && return 0
    command -v npm >/dev/null || return 0
    (cd "$reader" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
        echo "setup: the ADIF reader of tests/log/adif_reader could not be installed" >&2
}
if [ ${#missing[@]} -eq 0 ]; then
    install_adif_reader
    exit 0
fi
if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
    install_adif_reader
else
    echo "Missing packages. Run: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
