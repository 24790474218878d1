#!/usr/bin/env bash
# Builds the C and C++ libraries the WebAssembly build links, from Debian's source packages,
# with Debian's emscripten, into a prefix of static libraries, headers and pkg-config files:
#   build/web-deps/<recipe hash>/
# The hash covers this script, its patches and the emscripten version, so a rerun with the same
# recipe finds the finished prefix and returns at once. The last line on standard output is
# the prefix; progress goes to standard error, each library's full log to
# build/web-deps/logs/<library>.log.
#
#   scripts/web-deps.sh            set up, build if needed, print the prefix
#   scripts/web-deps.sh --check    rerun the smoke program even if it passed before
#   JOBS=2 scripts/web-deps.sh     compile jobs per library (default: all cores); PARALLEL=4
#                                  libraries are built at once where their dependencies allow
#
# Source $PREFIX/env.sh for the environment a web build needs (pkg-config paths, node, and the
# emcmake arguments in ZEN_WEB_CMAKE_ARGS).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
HERE="$ROOT/scripts/web"
DEPS="$ROOT/build/web-deps"
JOBS=${JOBS:-$(nproc)}
CHECK_ONLY=0
for arg in "$@"; do
  case "$arg" in
    --check) CHECK_ONLY=1 ;;
    *) echo "web-deps: unknown argument '$arg'" >&2; exit 2 ;;
  esac
done

say() { echo "web-deps: $*" >&2; }
die() { echo "web-deps: error: $*" >&2; exit 1; }

# Source packages, pinned: the archive serves only some revisions (the newest security upload
# of zlib, libpng1.6 and expat is listed but not downloadable, so those use the revision before).
declare -A VERSION=(
  [zlib]=1:1.2.13.dfsg-1
  [libpng1.6]=1.6.39-2+deb12u5
  [pixman]=0.42.2-1
  [freetype]=2.12.1+dfsg-5+deb12u4
  [expat]=2.5.0-1+deb12u2
  [fontconfig]=2.14.1-4
  [cairo]=1.16.0-7
  [libogg]=1.3.5-3
  [libvorbis]=1.3.7-1
  [flac]=1.4.2+ds-2
  [opus]=1.3.1-3
  [libsndfile]=1.2.0-1+deb12u1
  [libjpeg-turbo]=1:2.1.5-2
  [pugixml]=1.13-0.2
  [fmtlib]=9.1.0+ds1-2
  [nlohmann-json3]=3.11.2-2
)
ORDER=(zlib libpng1.6 pixman freetype expat fontconfig cairo libogg libvorbis flac opus libsndfile
  libjpeg-turbo pugixml fmtlib nlohmann-json3)
# What each library links: it is built once those are. The others build side by side, which
# matters most on a small machine, where each configure script keeps one core busy.
declare -A NEEDS=(
  [libpng1.6]="zlib"
  [freetype]="zlib"
  [fontconfig]="freetype expat"
  [cairo]="zlib libpng1.6 pixman freetype fontconfig"
  [libvorbis]="libogg"
  [flac]="libogg"
  [libsndfile]="libogg libvorbis flac opus"
)
PARALLEL=${PARALLEL:-4} # libraries at once

TOOLS=(emscripten autotools-dev libfast-float-dev dpkg-dev gperf cmake ninja-build pkg-config make
  fonts-dejavu-core)

sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

install_tools() {
  local missing=() p
  for p in "${TOOLS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep "install ok installed" >/dev/null || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    sudo_ apt-get update -qq
    sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 ||
      die "apt-get could not install ${missing[*]}"
  fi
}

# The pinned versions apt knows no source package for (nothing when all are known).
unknown_sources() {
  local pkg
  for pkg in "${ORDER[@]}"; do
    apt-cache showsrc "$pkg" 2>/dev/null | grep -Fx "Version: ${VERSION[$pkg]}" >/dev/null || echo -n " $pkg=${VERSION[$pkg]}"
  done
}

# apt-get source needs deb-src entries for Debian 12 and its security updates; images often
# have only deb ones. Ours are added once, and the lists refreshed when a pin is still unknown.
add_deb_src() {
  local list=/etc/apt/sources.list.d/zenthra-web-src.sources unknown
  [ -z "$(unknown_sources)" ] && return
  if [ ! -f "$list" ]; then
    say "adding Debian 12 source entries ($list)"
    sudo_ tee "$list" >/dev/null <<'EOF'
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
  sudo_ apt-get update -qq
  unknown=$(unknown_sources)
  [ -z "$unknown" ] || die "apt knows no source package for:$unknown"
}

# Downloads a source package once into build/web-deps/sources/ (kept across recipes).
fetch() {
  local pkg=$1 ver=${VERSION[$1]} dir="$DEPS/sources/$1_${VERSION[$1]#*:}"
  [ -f "$dir/.fetched" ] && return
  mkdir -p "$dir"
  say "fetching $pkg $ver"
  if ! (cd "$dir" && apt-get source --download-only -qq "$pkg=$ver" >"$dir/fetch.log" 2>&1); then
    # pixman's Debian diff is not served; its upstream tarball is, and Debian changes nothing
    # in the library. Accept the tarball alone once it matches the checksum the .dsc lists.
    if [ "$pkg" = pixman ] && verify_orig "$dir"; then
      say "pixman: Debian's diff is not served; building the verified upstream tarball"
    else
      cat "$dir/fetch.log" >&2
      die "$pkg: cannot fetch source package $ver"
    fi
  fi
  touch "$dir/.fetched"
}

verify_orig() {
  local dir=$1 dsc sum file
  for dsc in "$dir"/*.dsc; do break; done
  [ -f "$dsc" ] || return 1
  awk '/^Checksums-Sha256:/{f=1;next} /^[^ ]/{f=0} f && /orig/{print $1, $3}' "$dsc" |
    while read -r sum file; do
      echo "$sum  $dir/$file" | sha256sum -c --quiet - || return 1
    done
}

# Unpacks a fetched package into a fresh work folder (Debian's patches applied), applies ours,
# and gives every file one time stamp so make never wants to rerun the autotools.
unpack() {
  local pkg=$1 src="$DEPS/sources/$1_${VERSION[$1]#*:}" work="$WORK/$1" patch
  rm -rf "$work"
  if ls "$src"/*.debian.tar.* "$src"/*.diff.gz >/dev/null 2>&1 || [ "$pkg" != pixman ]; then
    dpkg-source --no-check -x "$src"/*.dsc "$work" >>"$LOG" 2>&1 || die "$pkg: dpkg-source failed (see $LOG)"
  else
    mkdir -p "$work"
    tar -xf "$src"/*.orig.tar.* -C "$work" --strip-components=1
  fi
  for patch in "$HERE/patches/$pkg"-*.patch; do
    [ -e "$patch" ] || continue
    patch -d "$work" -p1 --quiet <"$patch" >>"$LOG" 2>&1 || die "$pkg: $(basename "$patch") does not apply"
  done
  find "$work" -exec touch -h -d "@$STAMP" {} +
  echo "$work"
}

# Common ways to build --------------------------------------------------------------------------

cmake_build() { # <library> <source dir> [cmake args...]
  local pkg=$1 src=$2
  shift 2
  emcmake cmake -S "$src" -B "$src/_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$EMULATOR" "$@" >>"$LOG" 2>&1 || die "$pkg: cmake configure failed (see $LOG)"
  cmake --build "$src/_build" -j "$JOBS" >>"$LOG" 2>&1 || die "$pkg: build failed (see $LOG)"
  cmake --install "$src/_build" >>"$LOG" 2>&1 || die "$pkg: install failed (see $LOG)"
}

autotools_configure() { # <library> <source dir> [configure args...]
  local pkg=$1 src=$2
  shift 2
  # Older copies of these know no wasm32.
  find "$src" \( -name config.sub -o -name config.guess \) -exec sh -c 'cp "/usr/share/misc/${1##*/}" "$1"' _ {} \;
  (cd "$src" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$PREFIX" \
    --disable-shared --enable-static "$@") >>"$LOG" 2>&1 || die "$pkg: configure failed (see $LOG)"
}

make_in() { # <library> <dir> [targets...]
  local pkg=$1 dir=$2
  shift 2
  emmake make -C "$dir" -j "$JOBS" "$@" >>"$LOG" 2>&1 || die "$pkg: make ${*:-all} in ${dir#"$WORK"/} failed (see $LOG)"
}

# One function per library ----------------------------------------------------------------------

build_zlib() {
  local s
  s=$(unpack zlib)
  # zlib's CMake build always adds the shared library; its own configure makes just libz.a.
  (cd "$s" && emconfigure ./configure --static --prefix="$PREFIX") >>"$LOG" 2>&1 || die "zlib: configure failed (see $LOG)"
  make_in zlib "$s" libz.a
  make_in zlib "$s" install
}

build_libpng1.6() {
  local s
  s=$(unpack libpng1.6)
  cmake_build libpng1.6 "$s" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$PREFIX"
}

build_pixman() {
  local s
  s=$(unpack pixman)
  autotools_configure pixman "$s" --disable-gtk --disable-libpng --disable-openmp --disable-timers \
    --disable-loongson-mmi --disable-mmx --disable-sse2 --disable-ssse3 --disable-vmx --disable-arm-simd \
    --disable-arm-neon --disable-arm-a64-neon --disable-arm-iwmmxt --disable-mips-dspr2
  make_in pixman "$s/pixman"
  make_in pixman "$s/pixman" install
  make_in pixman "$s" install-pkgconfigDATA
}

build_freetype() {
  local s
  s=$(unpack freetype)
  # No colour-bitmap fonts, no shaping. FreeType's gzip module would otherwise compile its own
  # copy of zlib, whose symbols clash with the real one at link time.
  cmake_build freetype "$s" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_expat() {
  local s
  s=$(unpack expat)
  cmake_build expat "$s/expat" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
    -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_PKGCONFIG=ON
}

build_fontconfig() {
  local s
  s=$(unpack fontconfig)
  # The configuration and font folders are paths inside the page's file system, not the prefix.
  autotools_configure fontconfig "$s" --disable-docs --disable-nls --disable-cache-build --disable-iconv \
    --sysconfdir=/etc --localstatedir=/var --with-baseconfigdir=/etc/fonts --with-default-fonts=/usr/share/fonts \
    --with-cache-dir=/var/cache/fontconfig
  make_in fontconfig "$s/src"
  make_in fontconfig "$s/src" install-libLTLIBRARIES
  make_in fontconfig "$s/fontconfig" install
  make_in fontconfig "$s" install-pkgconfigDATA
}

build_cairo() {
  local s
  s=$(unpack cairo)
  # Image, FreeType, fontconfig, PNG and PDF surfaces only. The web build has no threads, and
  # CAIRO_NO_MUTEX tells cairo that is meant.
  CFLAGS="$CFLAGS -DCAIRO_NO_MUTEX=1" autotools_configure cairo "$s" --disable-xlib --disable-xcb \
    --disable-xlib-xrender --disable-quartz --disable-win32 --disable-gl --disable-glesv2 --disable-glesv3 \
    --disable-egl --disable-glx --disable-script --disable-ps --disable-svg --disable-gobject \
    --disable-trace --disable-interpreter --disable-symbol-lookup --disable-valgrind --disable-full-testing \
    --disable-pthread --enable-png --enable-ft --enable-fc --enable-pdf \
    ax_cv_c_float_words_bigendian=no # configure cannot tell without running a program
  make_in cairo "$s/src"
  make_in cairo "$s/src" install
}

build_libogg() {
  local s
  s=$(unpack libogg)
  cmake_build libogg "$s" -DINSTALL_DOCS=OFF
}

build_libvorbis() {
  local s
  s=$(unpack libvorbis)
  cmake_build libvorbis "$s"
}

build_flac() {
  local s
  s=$(unpack flac)
  cmake_build flac "$s" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DBUILD_CXXLIBS=OFF \
    -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
}

build_opus() {
  local s
  s=$(unpack opus)
  autotools_configure opus "$s" --disable-doc --disable-extra-programs --disable-asm --disable-rtcd \
    --disable-intrinsics
  make_in opus "$s"
  make_in opus "$s" install
}

build_libsndfile() {
  local s
  s=$(unpack libsndfile)
  # libsndfile 1.2 enables its Xiph codecs together: Ogg Vorbis needs FLAC and Opus built too.
  cmake_build libsndfile "$s" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_REGTEST=OFF \
    -DENABLE_CPACK=OFF -DENABLE_MPEG=OFF -DENABLE_EXTERNAL_LIBS=ON -DINSTALL_MANPAGES=OFF \
    -DINSTALL_PKGCONFIG_MODULE=ON -DENABLE_PACKAGE_CONFIG=ON
}

build_libjpeg-turbo() {
  local s
  s=$(unpack libjpeg-turbo)
  # Its own GNUInstallDirs reads a relative LIBDIR against the working folder: give it whole.
  cmake_build libjpeg-turbo "$s" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$PREFIX/lib"
}

build_pugixml() {
  local s
  s=$(unpack pugixml)
  cmake_build pugixml "$s" -DPUGIXML_BUILD_TESTS=OFF
}

build_fmtlib() {
  local s
  s=$(unpack fmtlib)
  cmake_build fmtlib "$s" -DFMT_TEST=OFF -DFMT_DOC=OFF -DFMT_INSTALL=ON
}

build_nlohmann-json3() {
  local s
  s=$(unpack nlohmann-json3)
  cmake_build nlohmann-json3 "$s" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

# This libc++ has no floating-point std::from_chars; fast_float is a header-only drop-in.
install_fast_float() {
  mkdir -p "$PREFIX/include"
  cp -r /usr/include/fast_float "$PREFIX/include/"
}

# The prefix holds static libraries only, so whoever links one needs its private dependencies
# as well: list them as public ones, and CMake's pkg_check_modules links them without --static.
flatten_pkgconfig() {
  python3 - "$PREFIX"/lib/pkgconfig/*.pc "$PREFIX"/share/pkgconfig/*.pc <<'PY'
import re, sys
for path in sys.argv[1:]:
    fields, lines = {}, []
    for line in open(path).read().splitlines():
        m = re.match(r'(Requires|Libs)(\.private)?:(.*)$', line)
        if m:
            fields.setdefault(m.group(1), []).append(m.group(3).strip())
        else:
            lines.append(line)
    for key in ('Requires', 'Libs'):
        if key in fields:
            lines.append(key + ': ' + ' '.join(v for v in fields[key] if v))
    open(path, 'w').write('\n'.join(lines) + '\n')
PY
}

write_env() {
  cat >"$PREFIX/env.sh" <<EOF
# Environment for building against this prefix with emscripten (source it).
export ZEN_WEB_PREFIX="$PREFIX"
export NODE_PATH=/usr/share/nodejs
# emconfigure replaces PKG_CONFIG_PATH with EM_PKG_CONFIG_PATH; the LIBDIR keeps the host's
# own .pc files out of reach of pkg-config (and of CMake's pkg_check_modules).
export EM_PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig"
export PKG_CONFIG_PATH="\$EM_PKG_CONFIG_PATH"
export PKG_CONFIG_LIBDIR="\$EM_PKG_CONFIG_PATH"
# emcmake's default emulator flag is rejected by this node, which makes every try_run fail.
export ZEN_WEB_EMULATOR="$EMULATOR"
export ZEN_WEB_CMAKE_ARGS="-DCMAKE_PREFIX_PATH=$PREFIX -DCMAKE_FIND_ROOT_PATH=$PREFIX -DCMAKE_CROSSCOMPILING_EMULATOR=$EMULATOR"
EOF
}

# Compiles the smoke program against the prefix and runs it under node: curved cairo fills and
# strokes, FreeType and fontconfig text, PNG and PDF output, sound and JPEG round trips, JSON,
# XML, fmt, fast_float and exceptions.
smoke_check() {
  local out="$PREFIX/smoke" flags passed
  passed="$out/.passed-$(cat "$HERE"/smoke/* | sha256sum | cut -c1-12)"
  if [ -f "$passed" ] && [ "$CHECK_ONLY" = 0 ]; then return; fi
  rm -rf "$out" && mkdir -p "$out"
  flags=$(pkg-config --cflags --libs --static cairo cairo-ft cairo-pdf cairo-png fontconfig freetype2 \
    sndfile libjpeg pugixml fmt)
  # shellcheck disable=SC2086
  em++ -std=c++20 -O1 -fexceptions -I"$PREFIX/include" "$HERE/smoke/webdeps_smoke.cpp" -o "$out/smoke.js" \
    $flags -lnodefs.js -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 \
    --embed-file "$HERE/smoke/fonts.conf@/etc/fonts/fonts.conf" \
    --embed-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/DejaVuSans.ttf \
    >"$out/compile.log" 2>&1 || { cat "$out/compile.log" >&2; die "smoke program does not compile or link"; }
  node --no-experimental-fetch "$out/smoke.js" "$out" >"$out/run.log" 2>&1 ||
    { cat "$out/run.log" >&2; die "smoke program failed under node (see $out/run.log)"; }
  touch "$passed"
  say "smoke program passed: $(tail -n1 "$out/run.log")"
}

build_one() { # <library>, run in the background by build_all
  local pkg=$1 t=$SECONDS
  LOG="$DEPS/logs/$pkg.log"
  : >"$LOG"
  "build_$pkg"
  rm -rf "${WORK:?}/$pkg"
  touch "$PREFIX/.built-$pkg"
  say "$pkg built ($((SECONDS - t)) s)"
}

# Starts every library whose dependencies are built, up to PARALLEL at once. A library that
# finished under this same recipe is kept, so an interrupted run resumes.
build_all() {
  local -A running=()
  local pending=("${ORDER[@]}") next pkg dep ready pid failed=""
  while true; do
    next=()
    for pkg in "${pending[@]}"; do
      [ -f "$PREFIX/.built-$pkg" ] && continue
      ready=1
      for dep in ${NEEDS[$pkg]:-}; do [ -f "$PREFIX/.built-$dep" ] || ready=0; done
      if [ "$ready" = 1 ] && [ -z "$failed" ] && [ ${#running[@]} -lt "$PARALLEL" ]; then
        build_one "$pkg" &
        running[$!]=$pkg
      else
        next+=("$pkg")
      fi
    done
    pending=("${next[@]}")
    [ ${#running[@]} -gt 0 ] || break
    if wait -n -p pid; then :; else failed+=" ${running[$pid]}"; fi
    unset "running[$pid]"
  done
  [ -z "$failed" ] || die "could not build:$failed (logs in $DEPS/logs/)"
  [ ${#pending[@]} -eq 0 ] || die "nothing left to build, yet waiting: ${pending[*]}"
}

main() {
  install_tools
  export NODE_PATH=/usr/share/nodejs
  EMULATOR="$(command -v node);--no-experimental-fetch"
  local hash
  hash=$( (cat "$0" "$HERE"/patches/*.patch; em++ --version | sed -n 1p) | sha256sum | cut -c1-12)
  # Someone changing the recipe can keep one prefix name so that each try resumes.
  hash=${WEB_DEPS_RECIPE:-$hash}
  PREFIX="$DEPS/$hash"
  export PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig"
  export PKG_CONFIG_LIBDIR="$PKG_CONFIG_PATH" EM_PKG_CONFIG_PATH="$PKG_CONFIG_PATH"
  export CFLAGS="-O2" CXXFLAGS="-O2 -fexceptions" CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib"

  if [ -f "$PREFIX/.complete" ]; then
    smoke_check
    echo "$PREFIX"
    return
  fi

  add_deb_src
  local pkg start=$SECONDS
  for pkg in "${ORDER[@]}"; do fetch "$pkg"; done
  mkdir -p "$PREFIX" "$DEPS/logs"
  WORK="$DEPS/work/$hash"
  mkdir -p "$WORK"
  STAMP=$(date +%s)
  build_all
  install_fast_float
  flatten_pkgconfig
  write_env
  smoke_check
  rm -rf "$WORK"
  touch "$PREFIX/.complete"
  say "stack ready in $((SECONDS - start)) s: $PREFIX"
  echo "$PREFIX"
}

main
