#!/usr/bin/env bash
# Prepares the browser build: installs Debian's emscripten and builds the native libraries the game
# links (zlib, libpng, freetype, SDL2, SDL2_ttf, SDL2_image) for WebAssembly, from Debian's own sources.
#
# Usage: scripts/web.sh            installs, builds the libraries (cached) and the game into build/web/
#        scripts/web.sh deps       only the toolchain and the libraries
#        scripts/web.sh --serve [PORT]   serves build/web on 127.0.0.1 (default 8080) with the headers
#                                  the game's threads need
#        scripts/web.sh --test     builds, then plays the game by touch in headless Chromium
#                                  (tests/web/browser_test.mjs; screenshots in build/web-test/)
#        scripts/web.sh --bench [--long]   builds, then measures it in headless Chromium and prints
#                                  the figures against their budgets (tests/web/bench.mjs; 2 minutes
#                                  of play, 10 with --long); exits 0 whatever the figures
#
# The test and the bench install Debian's Chromium when it is missing, and their npm packages
# (npm ci in tests/web) when node_modules is missing or package-lock.json changed. Node.js and npm
# are the machine's own. CHROMIUM names another browser.
#
# Debian's emscripten brings its system libraries (libc, libc++, with and without threads) built, in a
# frozen cache of its own, so nothing of emscripten's is built here. Everything this script makes lives
# under build/web-deps/ (build/ is ignored by git):
#   src/<package>_<version>/   what `apt-get source` fetched and unpacked, kept between runs
#   work/<library>/            the last build tree of each library, remade on every rebuild
#   prefix/                    static libraries, headers and pkg-config files for the game's link
#   stamps/<library>.<version>-<hash>   one per library built; the hash covers the compiler, the
#                              recipe and the stamps of the libraries it uses
# A library is built only when its stamp is missing, so a second run takes seconds, and a new source
# version, compiler or flag set rebuilds it and what depends on it. Delete build/web-deps to start over.
#
# Linking against the prefix: everything with -pthread (the game's threads need shared memory), and
#   PKG_CONFIG_LIBDIR=build/web-deps/prefix/lib/pkgconfig pkg-config --static --cflags --libs \
#     sdl2 SDL2_ttf SDL2_image
set -euo pipefail

repo_root="$(cd "$(dirname "$0")/.." && pwd)"
readonly repo_root
readonly deps_dir="$repo_root/build/web-deps"
readonly src_dir="$deps_dir/src"
readonly work_dir="$deps_dir/work"
readonly prefix="$deps_dir/prefix"
readonly stamp_dir="$deps_dir/stamps"
readonly source_entry=/etc/apt/sources.list.d/merge-duel-src.sources
# Threads need shared memory in the browser, so every object has to be built with -pthread. The
# optimisation goes only where the libraries are compiled, not into the hundreds of small programs
# their configure steps link: emcc would optimise each of those links too.
readonly thread_flags="-pthread"
readonly optimise_flags="-O2 -DNDEBUG"
# WEB_JOBS sets how many compilers run at once (default: one per core).
readonly jobs="${WEB_JOBS:-$(nproc)}"

packages=(
  emscripten binaryen node-acorn dpkg-dev
  autoconf automake libtool make pkg-config cmake ninja-build python3
  # the game itself: its JSON library (header-only) and the font it subsets
  nlohmann-json3-dev fonts-wqy-microhei python3-fonttools
  # the icons' renderer, a build tool of the desktop game, runs on this machine
  g++ libsdl2-dev libsdl2-image-dev
)
readonly game_build="$repo_root/build/web-game"
readonly stage="$repo_root/build/web-stage"
readonly site="$repo_root/build/web"
readonly font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc

log() { echo "web: $*"; }
fail() {
  echo "web: $*" >&2
  exit 1
}

# ---- packages -------------------------------------------------------------------------------------

apt_who=web
# shellcheck source=scripts/apt_packages.sh
source "$repo_root/scripts/apt_packages.sh"

install_packages() {
  apt_install_missing "$@" || fail "could not install $*"
}

# ---- source entries -------------------------------------------------------------------------------

# The deb822 file's stanzas for binary packages, turned into the same stanzas for sources.
deb822_source_stanzas() {
  awk '
    function flush() {
      if (types ~ /(^|[ \t])deb([ \t]|$)/) printf "Types: deb-src\n%s\n", body
      types = ""; body = ""
    }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^Types:/ { types = $0; sub(/^Types:[ \t]*/, "", types); next }
    { body = body $0 "\n" }
    END { flush() }
  ' "$1"
}

# The one-line "deb [options] uri suite components..." entries as deb822 stanzas for sources; of the
# options only signed-by matters here.
one_line_source_stanzas() {
  awk '
    $1 != "deb" { next }
    {
      i = 2; signed = ""
      if ($2 ~ /^\[/) {
        for (; i <= NF; i++) {
          if ($i ~ /^\[?signed-by=/) { signed = $i; sub(/^\[?signed-by=/, "", signed); sub(/\]$/, "", signed) }
          if ($i ~ /\]$/) { i++; break }
        }
      }
      printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
      for (j = i + 2; j <= NF; j++) printf " %s", $j
      printf "\n"
      if (signed != "") printf "Signed-By: %s\n", signed
      printf "\n"
    }
  ' "$1"
}

# The machine's Debian entries, for sources: from the deb822 file where it has them (Debian 12's
# default), else from the one-line list, so that no entry is listed twice.
debian_source_stanzas() {
  local deb822=/etc/apt/sources.list.d/debian.sources one_line=/etc/apt/sources.list stanzas=""
  [ -r "$deb822" ] && stanzas="$(deb822_source_stanzas "$deb822")"
  [ -z "$stanzas" ] && [ -r "$one_line" ] && stanzas="$(one_line_source_stanzas "$one_line")"
  printf '%s' "$stanzas"
}

# The machine already lists sources when a deb-src entry is in either form.
has_source_entry() {
  grep -qs "^deb-src\b" /etc/apt/sources.list ||
    grep -qsE "^Types:.*\bdeb-src\b" /etc/apt/sources.list.d/*.sources
}

add_source_entry() {
  has_source_entry && return 0
  local stanzas
  stanzas="$(debian_source_stanzas)"
  [ -n "$stanzas" ] ||
    fail "found no Debian entry to copy for sources in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list"
  apt_pick_runner "adding $source_entry" || exit 1
  log "adding Debian's source packages as $source_entry"
  printf '# Debian source packages, for building the browser libraries (scripts/web.sh).\n%s\n' \
    "$stanzas" | "${apt_runner[@]}" tee "$source_entry" >/dev/null || fail "could not write $source_entry"
  if ! apt_update; then
    # Without the entry the next run tries again instead of trusting a list that never came.
    "${apt_runner[@]}" rm -f "$source_entry"
    fail "apt-get update failed after adding $source_entry; removed it"
  fi
}

# ---- sources --------------------------------------------------------------------------------------

# The version apt would fetch for a source package, as it appears in file names (no epoch).
source_version() {
  local package="$1" dsc
  dsc="$(apt-get source --print-uris -qq "$package" 2>/dev/null | awk '$2 ~ /\.dsc$/ && !seen++ { print $2 }')"
  [ -n "$dsc" ] || fail "apt knows no source package $package (is $source_entry there and updated?)"
  dsc="${dsc%.dsc}"
  echo "${dsc#"${package}"_}"
}

# Fetches and unpacks a source package once per version; prints the unpacked tree.
fetch_source() {
  local package="$1" version="$2"
  local target="$src_dir/${package}_$version"
  if [ ! -d "$target" ]; then
    local staging="$target.partial"
    rm -rf "$staging"
    mkdir -p "$staging"
    log "fetching the source of $package $version" >&2
    # As root apt warns that it cannot drop to its own user for the download; that is harmless.
    (cd "$staging" && apt-get source -qq "$package") >&2 || fail "apt-get source $package failed"
    [ -f "$staging/${package}_$version.dsc" ] ||
      fail "apt-get source $package brought another version than $version (lists updated meanwhile?)"
    mv "$staging" "$target"
  fi
  local tree
  tree="$(find "$target" -mindepth 1 -maxdepth 1 -type d -print -quit)"
  [ -n "$tree" ] || fail "no unpacked tree in $target"
  echo "$tree"
}

# ---- building -------------------------------------------------------------------------------------

prepare_environment() {
  # Only our prefix is searched, so nothing of the machine's own (x86) libraries gets in.
  export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
  unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
  # emcc's JavaScript optimizer requires acorn, which Debian's node-acorn puts outside node's own
  # search path (the machine's Node is not Debian's, so it does not look there by itself).
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  export CFLAGS="$thread_flags" CXXFLAGS="$thread_flags" LDFLAGS="$thread_flags"
  # The Python that Debian's emscripten is packaged for, not whatever python3 comes first on PATH (a
  # version manager's shim adds its own start-up to every one of the thousand emcc runs).
  if [ -x /usr/bin/python3 ]; then
    export EMSDK_PYTHON=/usr/bin/python3
  fi
}

# The build_* functions chain their steps with &&: they run on the left of || (to report a failure
# with its log), where bash ignores set -e.

# emcmake with the prefix as the place to find packages: emscripten's toolchain file looks only under
# its find roots, so the prefix has to be one of them.
cmake_build() {
  local source="$1" build="$2"
  shift 2
  emcmake cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$optimise_flags" \
    -DCMAKE_CXX_FLAGS_RELEASE="$optimise_flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$build" -j "$jobs" &&
    cmake --install "$build"
}

build_zlib() {
  # zlib's CMake wants the win32/ folder that Debian's tarball drops; its own configure does not.
  local tree="$1" build="$2"
  cp -a "$tree/." "$build/" &&
    (cd "$build" && CFLAGS="$CFLAGS $optimise_flags" emconfigure ./configure --static --prefix="$prefix" &&
      emmake make -j "$jobs" libz.a && emmake make install)
}

build_libpng() {
  cmake_build "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
}

build_freetype() {
  cmake_build "$1" "$2" -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sdl2() {
  # Emscripten builds of SDL leave threads off by default; the game needs them.
  cmake_build "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON -DSDL_PTHREADS=ON
}

# SDL2_ttf and SDL2_image write a .pc file only when built shared; ours are static, so it is made here
# from the package's own template, with what the static library needs under Requires.private.
install_pc() {
  local tree="$1" name="$2" version="$3" requires="$4" sdl_version
  sdl_version="$(sed -n 's/^set(SDL_REQUIRED_VERSION \([0-9.]*\)).*/\1/p;T;q' "$tree/CMakeLists.txt")"
  [ -n "$sdl_version" ] || {
    echo "no SDL_REQUIRED_VERSION in $tree/CMakeLists.txt" >&2
    return 1
  }
  # shellcheck disable=SC2016 # the ${...} are the .pc file's own variables, written as they are
  mkdir -p "$prefix/lib/pkgconfig" &&
    sed -e "s|@prefix@|$prefix|" -e 's|@exec_prefix@|${prefix}|' -e 's|@libdir@|${exec_prefix}/lib|' \
      -e 's|@includedir@|${prefix}/include|' -e "s|@PACKAGE@|$name|" -e "s|@VERSION@|${version%%[+~-]*}|" \
      -e "s|@SDL_VERSION@|$sdl_version|" -e "s|@PC_REQUIRES@|$requires|" -e "s|@PC_LIBS@||" \
      "$tree/$name.pc.in" >"$prefix/lib/pkgconfig/$name.pc"
}

build_sdl2_ttf() {
  # Our freetype, not the copy SDL2_ttf carries; no harfbuzz, the game lays out its own text.
  cmake_build "$1" "$2" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF &&
    install_pc "$1" SDL2_ttf "$3" freetype2
}

build_sdl2_image() {
  # PNG through our libpng linked in (not stb, not loaded at run time), SVG through the built-in
  # nanosvg; the formats that would need further libraries are off.
  cmake_build "$1" "$2" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF &&
    install_pc "$1" SDL2_image "$3" "libpng zlib"
}

# library:source package:libraries it uses, in build order.
readonly libraries=(
  "zlib:zlib:"
  "libpng:libpng1.6:zlib"
  "freetype:freetype:zlib libpng"
  "sdl2:libsdl2:"
  "sdl2_ttf:libsdl2-ttf:sdl2 freetype"
  "sdl2_image:libsdl2-image:sdl2 libpng zlib"
)

declare -A stamp_of=()

build_library() {
  local name="$1" package="$2" uses="$3"
  local version recipe used stamp
  version="$(source_version "$package")"
  recipe="$(dpkg-query -W -f='${Version}' emscripten) $thread_flags $optimise_flags $(declare -f "build_$name" cmake_build install_pc)"
  for used in $uses; do recipe+=" ${stamp_of[$used]}"; done
  stamp="$name.$version-$(sha256sum <<<"$recipe" | cut -c1-12)"
  stamp_of[$name]="$stamp"
  [ -f "$stamp_dir/$stamp" ] && return 0

  local tree build="$work_dir/$name"
  tree="$(fetch_source "$package" "$version")"
  log "building $name $version"
  local started=$SECONDS
  rm -rf "$build"
  mkdir -p "$build" "$stamp_dir"
  "build_$name" "$tree" "$build" "$version" >"$work_dir/$name.log" 2>&1 ||
    fail "building $name failed; its log: $work_dir/$name.log (last lines below)
$(tail -n 30 "$work_dir/$name.log")"
  rm -f "$stamp_dir/$name".*
  touch "$stamp_dir/$stamp"
  log "built $name in $((SECONDS - started)) s"
}

build_all() {
  mkdir -p "$src_dir" "$work_dir" "$prefix"
  local entry name package uses
  for entry in "${libraries[@]}"; do
    IFS=: read -r name package uses <<<"$entry"
    build_library "$name" "$package" "$uses"
  done
  # What the game's link asks for has to resolve within the prefix alone.
  pkg-config --exists --print-errors sdl2 SDL2_ttf SDL2_image ||
    fail "the libraries in $prefix do not resolve through pkg-config; delete build/web-deps and run again"
}

deps() {
  install_packages "${packages[@]}"
  add_source_entry
  prepare_environment
  build_all
  log "libraries for the browser are in $prefix"
}

# ---- the game -------------------------------------------------------------------------------------

# The content as the page loads it: the authored files, and a font cut down to the characters the game
# shows (the whole font is some 5 MB, more than everything else together).
stage_content() {
  rm -rf "$stage"
  mkdir -p "$stage/content/fonts"
  cp -r "$repo_root/content/." "$stage/content/"
  python3 "$repo_root/scripts/web_font_chars.py" "$repo_root" >"$stage/characters.txt"
  # Debian's fontTools, whatever python3 comes first on PATH.
  /usr/bin/python3 -m fontTools.subset "$font" --font-number=0 --text-file="$stage/characters.txt" \
    --output-file="$stage/content/fonts/game.ttf" --layout-features='*' ||
    fail "cannot cut the font $font down to the game's characters"
}

# Phones want raster icons: iOS takes only a PNG for the home screen, and Android's install prompt
# asks for 192 and 512 pixels. The desktop build's icon tool makes them from the same emblem.
render_icons() {
  local tool="$repo_root/build/web-tools/md_render_icon" size
  mkdir -p "$(dirname "$tool")"
  if [ ! "$tool" -nt "$repo_root/tools/render_icon.cpp" ]; then
    # The machine's own compiler and libraries, not the browser's prefix.
    env -u PKG_CONFIG_LIBDIR -u CFLAGS -u CXXFLAGS -u LDFLAGS sh -c \
      'c++ -std=c++20 -O2 -o "$1" "$2" $(pkg-config --cflags --libs sdl2 SDL2_image)' sh \
      "$tool" "$repo_root/tools/render_icon.cpp" || fail "building the icon renderer failed"
  fi
  for size in 180 192 512; do
    "$tool" "$repo_root/content/art/lobby/logo_emblem.svg" "$size" "$site/icon-$size.png" ||
      fail "rendering the $size pixel icon failed"
  done
}

build_game() {
  # nlohmann-json is header-only: its headers go beside the libraries', the only folder searched.
  rm -rf "$prefix/include/nlohmann"
  cp -r /usr/include/nlohmann "$prefix/include/"
  stage_content
  emcmake cmake -S "$repo_root" -B "$game_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DMD_WEB_PREFIX="$prefix" \
    -DMD_WEB_CONTENT="$stage/content" -DCMAKE_FIND_ROOT_PATH="$prefix" >/dev/null ||
    fail "configuring the game for the browser failed"
  cmake --build "$game_build" -j "$jobs" || fail "building the game for the browser failed"

  # The site: what any static web host serves as it is.
  rm -rf "$site"
  mkdir -p "$site"
  local file
  for file in merge-duel.js merge-duel.wasm merge-duel.data merge-duel.worker.js; do
    cp "$game_build/$file" "$site/"
  done
  cp "$repo_root/web/index.html" "$repo_root/web/manifest.webmanifest" "$repo_root/web/_headers" "$site/"
  cp "$repo_root/content/art/lobby/logo_emblem.svg" "$site/icon.svg"
  render_icons
  log "the game for the browser is in $site (serve it with: scripts/web.sh --serve [PORT])"
}

serve() {
  local port="${1:-8080}"
  [[ "$port" =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] ||
    fail "the port must be a number from 1 to 65535, not '$port'"
  [ -f "$site/index.html" ] || fail "nothing built yet in $site: run scripts/web.sh first"
  exec python3 "$repo_root/scripts/web_serve.py" "$site" "$port"
}

# ---- the browser test and bench -------------------------------------------------------------------

readonly browser_tests="$repo_root/tests/web"
# The lock's hash, kept beside the packages npm installed from it.
readonly npm_stamp="$browser_tests/node_modules/.merge-duel-lock"

install_test_tools() {
  install_packages chromium
  command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 ||
    fail "the browser test needs Node.js and npm on PATH"
  local wanted
  wanted="$(sha256sum "$browser_tests/package-lock.json" | cut -d' ' -f1)" ||
    fail "cannot read $browser_tests/package-lock.json"
  [ -f "$npm_stamp" ] && [ "$(cat "$npm_stamp")" = "$wanted" ] && return 0
  log "installing the browser test's npm packages (npm ci in tests/web)"
  (cd "$browser_tests" && npm ci --no-audit --no-fund --loglevel=error) || fail "npm ci in $browser_tests failed"
  echo "$wanted" >"$npm_stamp" || fail "cannot write $npm_stamp"
}

browser_test() {
  node "$browser_tests/browser_test.mjs" || fail "the browser test failed (screenshots in build/web-test/)"
}

# $1: empty or --long, as checked before anything is built.
browser_bench() {
  node "$browser_tests/bench.mjs" "$@" || fail "the browser bench could not measure"
}

usage="usage: scripts/web.sh [deps | --serve [PORT] | --test | --bench [--long]]"

main() {
  [[ "$jobs" =~ ^[1-9][0-9]*$ ]] || fail "WEB_JOBS must be a positive whole number, not '$jobs'"
  case "${1:-all}" in
    all)
      deps
      build_game
      ;;
    deps) deps ;;
    --serve) serve "${2:-}" ;;
    --test)
      deps
      build_game
      install_test_tools
      browser_test
      ;;
    --bench)
      case "${2:-}" in
        "" | --long) ;;
        *) fail "unknown bench option '$2'; $usage" ;;
      esac
      deps
      build_game
      install_test_tools
      browser_bench ${2:+"$2"}
      ;;
    -h | --help) echo "$usage" ;;
    *) fail "unknown action '$1'; $usage" ;;
  esac
}

main "$@"
