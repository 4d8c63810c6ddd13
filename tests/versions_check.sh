#!/usr/bin/env bash
# Checks that every file repeating the version says the project's version: the newest entry of
# debian/changelog, the newest release of the AppStream file and the manual page's header.
# Usage: versions_check.sh VERSION SOURCE_DIR
set -euo pipefail
version=$1
src=$2
status=0
check() {  # what, the version found
    if [ "$2" != "$version" ]; then
        echo "FAIL: $1 says '$2', the project is $version" >&2
        status=1
    fi
}
check debian/changelog "$(sed -n '1s/^vontrel (\([^)]*\)).*/\1/p' "$src/debian/changelog")"
check "the metainfo's newest release" \
    "$(grep -o '<release version="[^"]*"' "$src/dist/io.github.vontrel.Vontrel.metainfo.xml" | head -1 | cut -d'"' -f2)"
check debian/vontrel.6 "$(sed -n 's/^\.TH VONTREL 6 [^ ]* "Vontrel \([^"]*\)".*/\1/p' "$src/debian/vontrel.6")"
# The release is dated, and by a real day.
date=$(grep -o '<release version="[^"]*" date="[^"]*"' "$src/dist/io.github.vontrel.Vontrel.metainfo.xml" | head -1 | cut -d'"' -f4)
[ -n "$date" ] && [ "$(date -u -d "$date" +%F 2>/dev/null)" = "$date" ] || { echo "FAIL: the newest release's date '$date' is not a day" >&2; status=1; }
[ $status = 0 ] && echo "every file says $version"
exit $status
