#!/usr/bin/env bash
# The Debian package of a build: made with CPack, clean under lintian, installed with dpkg into a root of its own, its
# programs run from there, and removed again without leaving a file behind.
#   deb_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
build=$2

skip() {
    echo "skipped: $*"
    exit 77
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
done
# dpkg gives the files to root: as another user fakeroot lets it believe it did.
as_root=()
if [ "$(id -u)" != 0 ]; then
    command -v fakeroot >/dev/null || skip "dpkg needs root or fakeroot, and neither is here"
    as_root=(fakeroot dpkg --force-not-root)
else
    as_root=(dpkg)
fi

work=$(mktemp -d /tmp/tidemark-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
run() {  # a step whose output is shown only when it fails
    "$@" >"$work/step.log" 2>&1 || { cat "$work/step.log" >&2; fail "$*"; }
}

run cpack --config "$build/CPackConfig.cmake" -B "$work/out"
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: ${debs[*]}"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tidemark ] || fail "Package: $(field Package)"
[[ $(field Depends) == *libc6* ]] || fail "Depends lacks the C library: $(field Depends)"
[ -n "$(field Description)" ] || fail "no Description"
[[ $(field Depends) == *libncursesw6* ]] || fail "Depends lacks ncurses, linked shared: $(field Depends)"

# Debian's checks, the pedantic ones shown: an error or a warning fails (lintian itself notes,
# on standard error, that it runs as root).
lintian --pedantic --fail-on error,warning "$deb" >"$work/lintian.txt" 2>/dev/null ||
    fail "lintian finds: $(cat "$work/lintian.txt")"

# A root with an empty package database: nothing of the machine's is touched or consulted. Its
# dependencies are the machine's, which the programs run on, so they are not asked of it.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg_root=("${as_root[@]}" --root="$root" --log=/dev/null)
run "${dpkg_root[@]}" --force-depends -i "$deb"

version=$("$root/usr/bin/tidemark" --version)
[ "$version" = "tidemark $(field Version)" ] || fail "tidemark --version says: $version"
"$root/usr/bin/tncsim" --help >"$work/help.txt" || fail "tncsim --help failed"
grep -q '^usage: tncsim' "$work/help.txt" || fail "tncsim --help says: $(cat "$work/help.txt")"
for path in usr/share/man/man1/tidemark.1.gz usr/share/man/man1/tncsim.1.gz \
    usr/share/bash-completion/completions/tidemark usr/share/tidemark/TMARK.SYS \
    usr/share/tidemark/tncsim.world usr/share/doc/tidemark/changelog.gz \
    usr/share/doc/tidemark/copyright; do
    [ -f "$root/$path" ] || fail "the package did not install /$path"
done

run "${dpkg_root[@]}" --purge tidemark
left=$(find "$root" -path "$root/var/lib/dpkg" -prune -o ! -type d -print)
[ -z "$left" ] || fail "files left after removal: $left"
[ ! -e "$root/usr/bin" ] || fail "/usr/bin left after removal"
echo "package $(basename "$deb") installed, ran and was removed"
