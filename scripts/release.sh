#!/usr/bin/env bash
# Makes the release files of the committed tree in dist/release/ (git-ignored): the Debian
# package, the source tarball vontrel-VERSION.tar.gz (git archive) and SHA256SUMS over both.
# Refuses to run when the tree has changes or new files that are not committed, so what it
# ships is exactly a commit.
# Usage: release.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/deb-build.sh"
source "$root/scripts/lib/usage.sh"
[ $# -eq 0 ] || { usage_of "$0" >&2; exit 2; }
cd "$root"

if [ -n "$(git status --porcelain --untracked-files=normal)" ]; then
    git status --short >&2
    echo "release.sh: the tree has uncommitted changes; commit or stash them first" >&2
    exit 1
fi
bash scripts/deps.sh

version=$(sed -n 's/^project(vontrel VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release.sh: no version in CMakeLists.txt" >&2; exit 1; }
bash tests/versions_check.sh "$version" "$root"

out=$root/dist/release
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

deb=$(deb_build "$work")
cp "$deb" "$out/"
tarball=vontrel-$version.tar.gz
git archive --format=tar.gz --prefix="vontrel-$version/" -o "$out/$tarball" HEAD
(cd "$out" && sha256sum "$(basename "$deb")" "$tarball" >SHA256SUMS)
echo "release $version of $(git rev-parse --short HEAD) in $out:"
(cd "$out" && ls -l && cat SHA256SUMS)
