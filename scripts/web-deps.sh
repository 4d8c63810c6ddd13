#!/usr/bin/env bash
# Builds SDL2, FreeType, SDL2_image, SDL2_mixer, SDL2_ttf and zlib as static WebAssembly
# libraries from Debian's own source packages, installs them into a prefix cached outside the repository
# and prints that prefix on standard output (everything else goes to standard error).
#
#   scripts/web-deps.sh            build or reuse the cached prefix
#   VONTREL_WEB_CACHE=/some/dir    where prefixes are kept (default /var/cache/vontrel-web)
#
# The cache key is made of the emscripten and library versions and this recipe, so a second
# run on the same machine takes seconds. Emscripten's own SDL ports need the internet and are
# not used.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
seed="$here/web-sdl2-checks.cmake"
cache_root="${VONTREL_WEB_CACHE:-/var/cache/vontrel-web}"
jobs="${VONTREL_JOBS:-2}"

log() { printf '[web-deps] %s\n' "$*" >&2; }
die() {
    printf '[web-deps] error: %s\n' "$*" >&2
    exit 1
}

as_root() {
    if [ "$(id -u)" = 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        die "'$*' needs root rights (run as root or install sudo)"
    fi
}

# Tools: emscripten (3.1.6 in Debian 12), dpkg-dev for apt-get source, cmake and ninja.
tools=(emscripten dpkg-dev cmake ninja-build nodejs)
missing=()
for p in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    as_root apt-get update -qq >&2
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >&2
fi
# Debian's node does not see Debian's node modules (acorn) without this.
export NODE_PATH=/usr/share/nodejs

# Library source packages and the binary package whose candidate version names each source.
sources=(libsdl2 freetype libsdl2-image libsdl2-mixer libsdl2-ttf zlib)
declare -A binary_of=(
    [libsdl2]=libsdl2-dev
    [freetype]=libfreetype-dev
    [libsdl2-image]=libsdl2-image-dev
    [libsdl2-mixer]=libsdl2-mixer-dev
    [libsdl2-ttf]=libsdl2-ttf-dev
    [zlib]=zlib1g-dev
)
declare -A candidate
read_candidates() {
    local name version
    while read -r name version; do
        candidate[$name]="$version"
    done < <(apt-cache policy "${binary_of[@]}" | awk '/^[^ ]/ { p = $1; sub(":$", "", p) } /Candidate:/ { print p, $2 }')
}
read_candidates
# Package lists may be missing on a fresh machine even when the tools are there.
if [ -z "${candidate[libsdl2-dev]:-}" ] || [ "${candidate[libsdl2-dev]}" = "(none)" ]; then
    as_root apt-get update -qq >&2
    read_candidates
fi

declare -A version_of
versions="emscripten=$(dpkg-query -W -f='${Version}' emscripten)"
for s in "${sources[@]}"; do
    v="${candidate[${binary_of[$s]}]:-}"
    # A binary-only rebuild (+bN) shares the source of the version without the suffix.
    v="${v%+b[0-9]*}"
    [ -n "$v" ] && [ "$v" != "(none)" ] || die "no version of ${binary_of[$s]} in the package lists (apt-get update?)"
    version_of[$s]="$v"
    versions+=" $s=$v"
done
recipe_files=("${BASH_SOURCE[0]}")
[ -f "$seed" ] && recipe_files+=("$seed")
recipe="$(cat "${recipe_files[@]}" | sha256sum | cut -c1-12)"
key="$(printf '%s recipe=%s' "$versions" "$recipe" | sha256sum | cut -c1-16)"
prefix="$cache_root/$key"

if [ -f "$prefix/versions.txt" ] && [ -f "$prefix/lib/libSDL2.a" ] && [ -f "$prefix/lib/libz.a" ]; then
    log "cached: $prefix"
    echo "$prefix"
    exit 0
fi
log "building into $prefix ($versions)"

# deb-src entries mirroring the deb entries, so apt-get source can fetch the library sources.
src_list=/etc/apt/sources.list.d/vontrel-deb-src.sources
if ! apt-get source --print-uris "libsdl2=${version_of[libsdl2]}" >/dev/null 2>&1; then
    log "adding $src_list"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            as_root tee "$src_list" >/dev/null
    else
        as_root tee "$src_list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    fi
    as_root apt-get update -qq >&2
fi

if [ ! -w "$cache_root" ]; then
    as_root mkdir -p "$cache_root"
    [ "$(id -u)" = 0 ] || as_root chown "$(id -u):$(id -g)" "$cache_root"
fi
work="$(mktemp -d "$cache_root/work.XXXXXX")"
trap 'rm -rf "$work"' EXIT
stage="$work/prefix"
mkdir -p "$stage"

cd "$work"
# fetch SOURCE: unpacks the candidate's source, or when its archive cannot be reached (a mirror
# without the security archive, say) the newest other version of that source that can; the
# version used goes into versions.txt.
declare -A used_of
fetch() {
    local s="$1" v
    local tries=("${version_of[$s]}")
    while read -r v; do
        [ "$v" = "${version_of[$s]}" ] || tries+=("$v")
    done < <(apt-cache showsrc "$s" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -u -r -V)
    for v in "${tries[@]}"; do
        if apt-get source -qq "$s=$v" >"$work/apt-source-$s.log" 2>&1; then
            [ "$v" = "${version_of[$s]}" ] ||
                log "$s: the source of ${version_of[$s]} is out of reach; using $v"
            used_of[$s]="$v"
            return 0
        fi
    done
    cat "$work/apt-source-$s.log" >&2
    die "apt-get source $s failed"
}
log "fetching sources: ${sources[*]}"
for s in "${sources[@]}"; do fetch "$s"; done

srcdir() {
    local d
    d="$(find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1)"
    [ -n "$d" ] && [ -f "$d/CMakeLists.txt" ] || die "no unpacked source of $1 in $work"
    echo "$d"
}

# build NAME SOURCE-DIR [CMAKE-ARGS...]: configure, build and install one library into the stage.
build() {
    local name="$1" dir="$2"
    shift 2
    local start=$SECONDS
    log "$name: configure"
    emcmake cmake -S "$dir" -B "$work/build-$name" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" \
        "$@" >"$work/$name-configure.log" 2>&1 ||
        {
            tail -n 40 "$work/$name-configure.log" >&2
            die "$name: configure failed"
        }
    log "$name: build"
    cmake --build "$work/build-$name" -j "$jobs" >"$work/$name-build.log" 2>&1 ||
        {
            tail -n 40 "$work/$name-build.log" >&2
            die "$name: build failed"
        }
    cmake --install "$work/build-$name" >"$work/$name-install.log" 2>&1 ||
        {
            tail -n 40 "$work/$name-install.log" >&2
            die "$name: install failed"
        }
    log "$name: done in $((SECONDS - start)) s"
}

# SDL2's configure runs ~160 checks that each link a program; their results are seeded from a
# committed cache file, but only for the emscripten and SDL2 versions it was cut from.
sdl_seed=()
seed_for="# for: emscripten=$(dpkg-query -W -f='${Version}' emscripten) libsdl2=${version_of[libsdl2]}"
if [ -f "$seed" ] && grep -qxF "$seed_for" "$seed"; then
    sdl_seed=(-C "$seed")
else
    log "sdl2: no configure seed for these versions; running every check"
fi
build sdl2 "$(srcdir libsdl2)" "${sdl_seed[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

# zlib (replays) through its own configure script: its CMake project always adds a shared
# library too, which a wasm build cannot make beside the static one under the same name.
build_zlib() {
    local dir start=$SECONDS
    dir="$(srcdir zlib)"
    log "zlib: configure"
    (cd "$dir" && emconfigure ./configure --static --prefix="$stage") >"$work/zlib-configure.log" 2>&1 ||
        {
            tail -n 40 "$work/zlib-configure.log" >&2
            die "zlib: configure failed"
        }
    log "zlib: build"
    (cd "$dir" && emmake make -j "$jobs" libz.a && emmake make install) >"$work/zlib-build.log" 2>&1 ||
        {
            tail -n 40 "$work/zlib-build.log" >&2
            die "zlib: build failed"
        }
    log "zlib: done in $((SECONDS - start)) s"
}
build_zlib

# The game's fonts are TrueType: only the TrueType driver, its sfnt tables, the auto-hinter and
# the two rasterisers are registered, so the linker leaves the other font formats out.
freetype_dir="$(srcdir freetype)"
cat >"$freetype_dir/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
# FreeType's gzip support uses the same zlib: its bundled copy would clash with it.
build freetype "$freetype_dir" \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$stage/include" -DZLIB_LIBRARY="$stage/lib/libz.a" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

# PNG only, through the bundled stb_image: no libpng or zlib.
build sdl2_image "$(srcdir libsdl2-image)" \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF

# OGG through the bundled stb_vorbis: every sound and track of the game is OGG.
build sdl2_mixer "$(srcdir libsdl2-mixer)" \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF

build sdl2_ttf "$(srcdir libsdl2-ttf)" \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF


for lib in libSDL2.a libfreetype.a libSDL2_image.a libSDL2_mixer.a libSDL2_ttf.a libz.a; do
    [ -f "$stage/lib/$lib" ] || die "$lib missing after the build"
done
# Kept beside the libraries so that a new seed file can be cut from a full configure.
cp "$work/build-sdl2/CMakeCache.txt" "$stage/sdl2-CMakeCache.txt"
built="emscripten=$(dpkg-query -W -f='${Version}' emscripten)"
for s in "${sources[@]}"; do built+=" $s=${used_of[$s]}"; done
printf '%s\nrecipe=%s\n' "$built" "$recipe" | tr ' ' '\n' >"$stage/versions.txt"

# A prefix appears whole or not at all; a run that finished first has already installed it.
[ -f "$prefix/versions.txt" ] || rm -rf "$prefix"
if mv -T "$stage" "$prefix" 2>/dev/null; then
    log "installed $prefix"
else
    log "kept the copy another run installed at $prefix"
fi
echo "$prefix"
