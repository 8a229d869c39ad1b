#!/usr/bin/env bash
# build_windows.sh -- cross-builds Quillbrook for 64-bit Windows and packs dist/quillbrook-<version>-win64.zip
#   scripts/build_windows.sh
# The libraries (zlib from Debian's MinGW package; libpng, libjpeg-turbo and Allegro from the release
# tarballs in third_party/) are built once as static libraries into
# build-windows/prefix, with pkg-config files, so the program links into one exe that needs only
# Windows' own DLLs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
triplet=x86_64-w64-mingw32
version=$(sed -n 's/^project(quillbrook VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

scripts/need_packages.sh g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 libz-mingw-w64-dev cmake make \
    pkg-config patch zip unzip

work=$root/build-windows
prefix=$work/prefix
toolchain=$root/packaging/windows/mingw-w64.cmake
mkdir -p "$work"

# A stamp per library records the tarball and patches it was built from, so a changed source
# rebuilds it and an unchanged one is not built again.
stamp_of() {
    cat "$@" | sha256sum | cut -d' ' -f1
}

built() {  # built NAME STAMP
    [ -f "$prefix/.built-$1" ] && [ "$(cat "$prefix/.built-$1")" = "$2" ]
}

# unpack TARBALL DIR: checks the tarball against third_party/SHA256SUMS, unpacks it afresh into
# build-windows/src and applies the patches named DIR-*.patch.
unpack() {
    local tarball=$1 dir=$2
    (cd third_party && grep " $tarball\$" SHA256SUMS | sha256sum --check --quiet -) ||
        { echo "third_party/$tarball does not match its SHA-256 in third_party/SHA256SUMS" >&2; exit 1; }
    rm -rf "$work/src/$dir"
    mkdir -p "$work/src"
    tar -xzf "third_party/$tarball" -C "$work/src"
    local patch
    for patch in third_party/"$dir"-*.patch; do
        [ -e "$patch" ] || continue
        echo "Applying $patch"
        patch -d "$work/src/$dir" -p1 --quiet --forward < "$patch"
    done
}

# cmake_library DIR ARGS...: configures, builds and installs one library into the prefix.
cmake_library() {
    local dir=$1
    shift
    rm -rf "$work/obj/$dir"
    local log=$work/$dir.log
    # Their warnings are upstream's business: kept in the log, shown only when the build fails.
    if ! { cmake -S "$work/src/$dir" -B "$work/obj/$dir" -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
               -DQB_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release "$@" &&
           cmake --build "$work/obj/$dir" -j2 &&
           cmake --install "$work/obj/$dir"; } > "$log" 2>&1; then
        tail -n 30 "$log" >&2
        echo "Building $dir failed; the whole log is $log" >&2
        exit 1
    fi
}

write_pc() {  # write_pc NAME VERSION LIBS [CFLAGS] [REQUIRES]
    cat > "$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1, built static for $triplet
Version: $2
Requires: ${5:-}
Libs: -L\${libdir} $3
Cflags: -I\${includedir} ${4:-}
EOF
}

mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"

# zlib: Debian's own MinGW build. Only the static library is copied, so nothing can pick the DLL.
zlib_dir=/usr/$triplet
zlib_stamp=$(stamp_of "$zlib_dir/lib/libz.a")
if ! built zlib "$zlib_stamp"; then
    echo "Copying zlib from libz-mingw-w64-dev"
    cp "$zlib_dir/lib/libz.a" "$prefix/lib/"
    cp "$zlib_dir/include/zlib.h" "$zlib_dir/include/zconf.h" "$prefix/include/"
    write_pc zlib "$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$zlib_dir/include/zlib.h")" -lz
    echo "$zlib_stamp" > "$prefix/.built-zlib"
fi

png_tar=libpng1.6_1.6.39.orig.tar.gz
png_dir=libpng-1.6.39
png_stamp=$(stamp_of third_party/$png_tar $(ls third_party/$png_dir-*.patch 2>/dev/null))
if ! built libpng "$png_stamp"; then
    echo "Building libpng"
    unpack $png_tar $png_dir
    cmake_library $png_dir -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
    echo "$png_stamp" > "$prefix/.built-libpng"
fi
# A static libpng needs zlib wherever it goes, and after itself on the link line.
sed -i 's/^Requires.private:/Requires:/' "$prefix/lib/pkgconfig/libpng16.pc"

jpeg_tar=libjpeg-turbo_2.1.5.orig.tar.gz
jpeg_dir=libjpeg-turbo-2.1.5
jpeg_stamp=$(stamp_of third_party/$jpeg_tar $(ls third_party/$jpeg_dir-*.patch 2>/dev/null))
if ! built libjpeg "$jpeg_stamp"; then
    echo "Building libjpeg-turbo"
    unpack $jpeg_tar $jpeg_dir
    # Without SIMD it needs no assembler; the program decodes two backgrounds at most.
    cmake_library $jpeg_dir -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    echo "$jpeg_stamp" > "$prefix/.built-libjpeg"
fi

allegro_tar=allegro4.4_4.4.3.1.orig.tar.gz
allegro_dir=allegro-4.4.3.1
allegro_stamp=$(stamp_of third_party/$allegro_tar third_party/$allegro_dir-*.patch)
if ! built allegro "$allegro_stamp"; then
    echo "Building Allegro"
    unpack $allegro_tar $allegro_dir
    cmake_library $allegro_dir -DSHARED=OFF -DWANT_ALLEGROGL=OFF -DWANT_LOGG=OFF -DWANT_LOADPNG=OFF \
        -DWANT_JPGALLEG=OFF -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF -DWANT_TESTS=OFF -DWANT_DOCS=OFF
    # Allegro writes pkg-config files only on Unix.
    write_pc allegro 4.4.3 "-lalleg -lkernel32 -luser32 -lgdi32 -lcomdlg32 -lole32 -ldinput -lddraw -ldxguid -lwinmm -ldsound" \
        -DALLEGRO_STATICLINK
    echo "$allegro_stamp" > "$prefix/.built-allegro"
fi

echo "Building quillbrook.exe"
rm -rf "$work/program"
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig cmake -S . -B "$work/program" -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQB_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF > "$work/program.log"
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig cmake --build "$work/program" -j2 --target quillbrook >> "$work/program.log"
exe=$work/program/quillbrook.exe

# The exe may need no DLL but Windows' own: anything else would be missing beside it.
system_dlls='^(kernel32|user32|gdi32|comdlg32|ole32|dinput|ddraw|winmm|dsound|msvcrt|advapi32|shell32)\.dll$'
dlls=$($triplet-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
foreign=$(echo "$dlls" | grep -Ev "$system_dlls" || true)
if [ -n "$foreign" ]; then
    echo "quillbrook.exe needs DLLs that Windows does not have: $foreign" >&2
    exit 1
fi

echo "Packing the zip"
name=quillbrook-$version-win64
stage=$work/stage/$name
rm -rf "$work/stage"
mkdir -p "$stage/data" "$stage/licences"
$triplet-strip -o "$stage/quillbrook.exe" "$exe"
cp -r system "$stage/"
# Windows users start with a window; F5 still gives full screen.
sed 's/^WindowedMode.*/WindowedMode ON/' data/settings.ini > "$stage/data/settings.ini"
grep -q '^WindowedMode ON' "$stage/data/settings.ini" || { echo "data/settings.ini has no WindowedMode line" >&2; exit 1; }
sed "s/@VERSION@/$version/g" packaging/windows/README.txt > "$stage/README.txt"
[ ! -f LICENSE ] || cp LICENSE "$stage/LICENSE.txt"
# A library's licence goes into the zip when its code is inside the exe, found by one of its functions.
symbols=$($triplet-nm "$exe")
licence_if() {  # licence_if FUNCTION NAME FILE...
    local function=$1 name=$2
    shift 2
    if grep -q " T $function\$" <<< "$symbols"; then
        cat "$@" > "$stage/licences/$name.txt"
    fi
}
licence_if _install_allegro_version_check allegro "$work/src/$allegro_dir/docs/txt/license.txt"
licence_if png_create_read_struct libpng "$work/src/$png_dir/LICENSE"
licence_if jpeg_CreateDecompress libjpeg-turbo "$work/src/$jpeg_dir/LICENSE.md" "$work/src/$jpeg_dir/README.ijg"
licence_if inflate zlib <(sed -n '/Copyright/,/madler/p' "$zlib_dir/include/zlib.h")
[ -f "$stage/licences/allegro.txt" ] || { echo "quillbrook.exe holds no Allegro: the licence check is broken" >&2; exit 1; }
# Windows' Notepad wants CR LF.
for text in "$stage"/README.txt "$stage"/LICENSE.txt "$stage"/licences/*.txt; do
    [ -f "$text" ] && sed -i 's/\r*$/\r/' "$text"
done
mkdir -p dist
rm -f "dist/$name.zip"
(cd "$work/stage" && zip -qr -X "$root/dist/$name.zip" "$name")
echo "Made dist/$name.zip ($(du -k "dist/$name.zip" | cut -f1) kB); quillbrook.exe imports: $(echo $dlls)"
