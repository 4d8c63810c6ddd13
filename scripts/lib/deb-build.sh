# Sourced by the scripts that need the Debian package.
#
#   source "$root/scripts/lib/deb-build.sh"
#   deb=$(deb_build OUT)
#
# Builds the package the way Debian does (dpkg-buildpackage -us -uc -b) from a copy of the
# repository's tracked and new files (outside git: of the tree without its build folders), so
# the build never writes into the source tree, and moves the .deb, the debug-symbol .deb, the
# .buildinfo and the .changes into OUT. Prints the game's .deb. The build's own output is
# shown, on standard error, only when it fails.
deb_build() {
    local out root work log
    out=$(mkdir -p "$1" && cd "$1" && pwd)
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    work=$(mktemp -d)
    log=$work/build.log
    mkdir "$work/vontrel"
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$root" && git ls-files -z -co --exclude-standard | xargs -0 tar -cf - --no-recursion) |
            tar -xf - -C "$work/vontrel"
    else
        # An unpacked source tarball: everything but the build folders and earlier releases.
        tar -C "$root" --exclude='./build*' --exclude=./dist/release -cf - . | tar -xf - -C "$work/vontrel"
    fi
    if ! (cd "$work/vontrel" && dpkg-buildpackage -us -uc -b) >"$log" 2>&1; then
        cat "$log" >&2
        rm -rf "$work"
        echo "dpkg-buildpackage failed" >&2
        return 1
    fi
    local f
    for f in "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes; do mv "$f" "$out/"; done
    rm -rf "$work"
    local version arch
    version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
    arch=$(dpkg-architecture -qDEB_HOST_ARCH)
    echo "$out/vontrel_${version}_${arch}.deb"
}
