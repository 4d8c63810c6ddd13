# Sourced by the scripts that need a Release build of the game of their own.
#
#   source "$root/scripts/lib/release-build.sh"
#   exe=$(release_build DIR [-DOPTION=VALUE...] [TARGET...])
#
# Installs what is missing, configures DIR for a Release build without the tests and the
# benchmarks (the -D options given change that), builds the TARGETs (the game when none is
# named) with VONTREL_JOBS jobs (default: one per core) and prints the game's path. The build's
# own output is shown, on standard error, only when it fails.
release_build() {
    local dir=$1
    shift
    local options=() targets=() arg
    for arg in "$@"; do
        case $arg in
            -D*) options+=("$arg") ;;
            *) targets+=("$arg") ;;
        esac
    done
    [ ${#targets[@]} -gt 0 ] || targets=(vontrel)
    local src log
    src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
    log=$(mktemp)
    echo "building ${targets[*]} in Release into $dir" >&2
    if ! {
        bash "$src/scripts/deps.sh" &&
            cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVONTREL_TESTS=OFF \
                -DVONTREL_BENCH=OFF "${options[@]}" &&
            cmake --build "$dir" -j"${VONTREL_JOBS:-$(nproc)}" --target "${targets[@]}"
    } >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
    echo "$(cd "$dir" && pwd)/bin/vontrel"
}
