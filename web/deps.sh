#!/usr/bin/env bash
# Builds the libraries of the web build from Debian's own sources (apt-get source) with
# emscripten, each into its own folder of the cache, named after the package's version, so a
# second build finds them ready. Sourced by scripts/web; sets WEB_DEPS to the folder that holds
# every library's include/ and lib/.
set -euo pipefail

web_cache="${HOPSCOTCH_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hopscotch-highway}"
WEB_DEPS="$web_cache/web-deps"
web_jobs="${WEB_JOBS:-$(nproc)}"

# The newest version of the source package among the suites.
web_source_version() {
    local newest='' version
    for version in $(apt-cache showsrc "$1" 2>/dev/null |
        awk -v name="$1" '/^Package:/ { ours = $2 == name } ours && /^Version:/ { print $2 }'); do
        if [ -z "$newest" ] || dpkg --compare-versions "$version" gt "$newest"; then
            newest="$version"
        fi
    done
    echo "$newest"
}

# The folder of one package's build: its version, the compiler's and a digest of its recipe
# below, so a Debian update, a new emscripten or a changed recipe builds again.
web_dep_dir() {
    local version recipe
    version="$(web_source_version "$1")"
    [ -n "$version" ] || { echo "scripts/web: no source package $1 (is the deb-src entry there?)" >&2; return 1; }
    recipe="$(declare -f "web_build_$1" | sha1sum | cut -c1-8)"
    echo "$WEB_DEPS/$1-${version//[:~]/_}-emscripten-$(emcc -dumpversion)-$recipe"
}

# Unpacks the package's source into a fresh folder and prints the source tree's path.
web_fetch_source() {
    local package="$1" work="$2"
    (cd "$work" && apt-get source -qq "$package=$(web_source_version "$package")" >/dev/null 2>&1) || {
        echo "scripts/web: apt-get source $package failed" >&2
        return 1
    }
    find "$work" -mindepth 1 -maxdepth 1 -type d | head -1
}

# Runs a step quietly; on failure shows the end of what it said.
web_quiet() {
    local log
    log="$(mktemp)"
    if ! "$@" >"$log" 2>&1; then
        tail -30 "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
}

web_cmake() {
    local src="$1" build="$2" prefix="$3"
    shift 3
    web_quiet emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_PREFIX_PATH="$WEB_DEPS/current" -DCMAKE_FIND_ROOT_PATH="$WEB_DEPS/current" "$@"
}

web_build_zlib() {
    local src="$1" prefix="$2"
    mkdir -p "$prefix/include" "$prefix/lib"
    local objects=()
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
        inftrees trees uncompr zutil; do
        emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$src/$f.c" -o "$src/$f.o"
        objects+=("$src/$f.o")
    done
    emar rcs "$prefix/lib/libz.a" "${objects[@]}"
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

web_build_libpng1.6() {
    web_cmake "$1" "$1/web-build" "$2" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY="$WEB_DEPS/current/lib/libz.a" -DZLIB_INCLUDE_DIR="$WEB_DEPS/current/include"
    web_quiet ninja -C "$1/web-build" -j "$web_jobs" install
}

web_build_libjpeg-turbo() {
    web_cmake "$1" "$1/web-build" "$2" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
        -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
    web_quiet ninja -C "$1/web-build" -j "$web_jobs" jpeg-static
    mkdir -p "$2/include" "$2/lib"
    cp "$1/web-build/libjpeg.a" "$2/lib/"
    cp "$1"/jpeglib.h "$1"/jmorecfg.h "$1"/jerror.h "$1/web-build/jconfig.h" "$2/include/"
}

# CMake cannot measure types with emscripten (every size reads 9): libzip's are given.
web_int_sizes() {
    local type size
    for type in __INT8 __INT16 __INT32 __INT64; do echo "-DHAVE_${type}_LIBZIP="; done
    for pair in INT8_T:1 UINT8_T:1 INT16_T:2 UINT16_T:2 INT32_T:4 UINT32_T:4 INT64_T:8 UINT64_T:8 \
        SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
        type="${pair%%:*}" size="${pair##*:}"
        echo "-DHAVE_${type}_LIBZIP=TRUE -D${type}_LIBZIP=$size"
    done
}

web_build_libzip() {
    web_cmake "$1" "$1/web-build" "$2" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
        -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
        -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
        -DBUILD_DOC=OFF -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE \
        -DSIZEOF_SIZE_T=4 $(web_int_sizes) -DZLIB_LIBRARY="$WEB_DEPS/current/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$WEB_DEPS/current/include"
    web_quiet ninja -C "$1/web-build" -j "$web_jobs" install
}

web_build_freetype() {
    # With the zlib above: FreeType's own copy would clash with it in the program.
    web_cmake "$1" "$1/web-build" "$2" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON \
        -DZLIB_LIBRARY="$WEB_DEPS/current/lib/libz.a" -DZLIB_INCLUDE_DIR="$WEB_DEPS/current/include"
    web_quiet ninja -C "$1/web-build" -j "$web_jobs" install
}

web_build_bullet() {
    web_cmake "$1" "$1/web-build" "$2" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
        -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
        -DINSTALL_LIBS=ON
    web_quiet ninja -C "$1/web-build" -j "$web_jobs" BulletDynamics BulletCollision LinearMath
    mkdir -p "$2/lib" "$2/include/bullet"
    find "$1/web-build/src" -name '*.a' -exec cp {} "$2/lib/" \;
    (cd "$1/src" && find . -name '*.h' -exec cp --parents {} "$2/include/bullet/" \;)
}

web_build_sqlite3() {
    # The amalgamation is made by the source tree's own tools, on this machine.
    (cd "$1" && web_quiet ./configure --disable-tcl && web_quiet make -j "$web_jobs" sqlite3.c)
    mkdir -p "$2/include" "$2/lib"
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
        -c "$1/sqlite3.c" -o "$1/sqlite3.o"
    emar rcs "$2/lib/libsqlite3.a" "$1/sqlite3.o"
    cp "$1/sqlite3.h" "$2/include/"
}

web_build_libsdl2() {
    web_cmake "$1" "$1/web-build" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL2_DISABLE_SDL2MAIN=ON
    web_quiet ninja -C "$1/web-build" -j "$web_jobs" install
}

web_build_imgui() {
    local src="$1" prefix="$2" objects=()
    mkdir -p "$prefix/lib" "$prefix/include/imgui/backends"
    local sources=(imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp
        misc/freetype/imgui_freetype.cpp backends/imgui_impl_sdl.cpp)
    for f in "${sources[@]}"; do
        em++ -O2 -I"$src" -I"$WEB_DEPS/current/include/SDL2" \
            -I"$WEB_DEPS/current/include/freetype2" -c "$src/$f" -o "$src/${f//\//_}.o"
        objects+=("$src/${f//\//_}.o")
    done
    emar rcs "$prefix/lib/libimgui.a" "${objects[@]}"
    cp "$src"/*.h "$src/misc/freetype/imgui_freetype.h" "$prefix/include/imgui/"
    cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3.h \
        "$src"/backends/imgui_impl_opengl3_loader.h "$prefix/include/imgui/backends/"
    # The GL backend is compiled by the web build, which gives it WebGL's shader language.
    mkdir -p "$prefix/share/imgui"
    cp "$src"/backends/imgui_impl_opengl3.cpp "$prefix/share/imgui/"
}

# One package: built unless its folder is there already.
web_build_one() {
    local package="$1" dir work src
    dir="$(web_dep_dir "$package")"
    [ -f "$dir/.built" ] && return 0
    echo "scripts/web: building $package from Debian's source (once)"
    work="$(mktemp -d "$web_cache/source-XXXXXX")"
    src="$(web_fetch_source "$package" "$work")"
    rm -rf "$dir"
    "web_build_$package" "$src" "$dir"
    touch "$dir/.built"
    rm -rf "$work"  # the sources are large; only the built library is kept
}

# Packages side by side, then their folders linked into one tree of headers and libraries.
web_build_wave() {
    local pids=() failed=0
    for package in "$@"; do
        web_build_one "$package" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    [ "$failed" -eq 0 ] || { echo "scripts/web: a library did not build" >&2; return 1; }
    for package in "$@"; do cp -rsf "$(web_dep_dir "$package")/." "$WEB_DEPS/current/"; done
}

# Builds what is missing and links every library's folder into $WEB_DEPS/current, which the
# web build reads.
web_build_deps() {
    rm -rf "$WEB_DEPS/current" "$web_cache"/source-*  # and what a failed run left
    mkdir -p "$WEB_DEPS/current/include"
    # Then those that need zlib (PNG, zip, FreeType), then Dear ImGui over SDL2 and FreeType.
    web_build_wave zlib libjpeg-turbo bullet sqlite3 libsdl2
    web_build_wave libpng1.6 libzip freetype
    web_build_wave imgui
    # The header-only libraries are Debian's installed ones (scripts/deps installs them).
    for headers in nlohmann CLI fmt; do
        ln -sfn "/usr/include/$headers" "$WEB_DEPS/current/include/$headers"
    done
}
