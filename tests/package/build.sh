#!/usr/bin/env bash
# Builds the Debian packages as scripts/build.sh package does and checks them
# as a distribution would: lintian with no error and no warning (any override
# is in debian/PACKAGE.lintian-overrides with its reason), dependencies
# computed from the linked libraries (the command line's QtCore alone), and the
# validators on the desktop entry, the metainfo and the icons. Also builds,
# once, the single package 1.0 that the upgrade test starts from.
#
#   build.sh SOURCE_DIR OUT_DIR
set -euo pipefail

SRC=$1 OUT=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The last tree that built one package, ql4s-setup 1.0, holding everything.
OLD_COMMIT=68e6baed7ecd292cf34a022117d7339b501b8d13

"$SRC/scripts/package.sh" "$OUT" >"$WORK/debs"
config_deb=$(grep '/ql4s-config_[^/]*\.deb$' "$WORK/debs") || fail "no ql4s-config package was built"
setup_deb=$(grep '/ql4s-setup_[^/]*\.deb$' "$WORK/debs") || fail "no ql4s-setup package was built"
changes=$(ls "$OUT"/ql4s-setup_*.changes)
echo "built $config_deb and $setup_deb"

# lintian on everything the build made (the packages and their debug symbols);
# information tags and overrides are shown, errors and warnings fail.
status=0
lintian --fail-on error,warning --display-info --show-overrides "$changes" >"$WORK/lintian.txt" 2>&1 ||
    status=$?
grep -v '^running with root privileges' "$WORK/lintian.txt" || true
[ "$status" -eq 0 ] || fail "lintian found errors or warnings (status $status)"
echo "lintian: no errors, no warnings"

# Dependencies come from dpkg-shlibdeps: the libraries the binaries link
# appear with versions, the private libraries do not. The command line, the
# port library and the service need QtCore alone: nothing of the package a
# stack without a screen installs may pull Qt's GUI libraries.
has() { [[ ", $1," == *", $2 ("* ]]; }
depends=$(dpkg-deb -f "$config_deb" Depends)
for lib in libc6 libqt6core6; do
    has "$depends" "$lib" || fail "ql4s-config's Depends lacks $lib from the shared libraries: $depends"
done
for lib in libqt6gui6 libqt6widgets6 libjpeg62-turbo qt6-qpa-plugins; do
    [[ ", $depends," != *", $lib"[\ ,]* ]] || fail "ql4s-config depends on $lib: $depends"
done
depends=$(dpkg-deb -f "$setup_deb" Depends)
for lib in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo; do
    has "$depends" "$lib" || fail "ql4s-setup's Depends lacks $lib from the shared libraries: $depends"
done
version=$(dpkg-deb -f "$setup_deb" Version)
[[ ", $depends," == *", ql4s-config (= $version),"* ]] ||
    fail "ql4s-setup does not depend on ql4s-config (= $version): $depends"
for deb in "$config_deb" "$setup_deb"; do
    if dpkg-deb --info "$deb" shlibs >/dev/null 2>&1; then
        fail "$deb declares shlibs for the private libraries"
    fi
done

mkdir "$WORK/config" "$WORK/root"
dpkg-deb -x "$config_deb" "$WORK/config"
dpkg-deb -x "$setup_deb" "$WORK/root"
# What the loader maps for the command line and the port library: no Qt GUI
# library, not even indirectly.
for f in "$WORK/config"/usr/bin/ql4s-config "$WORK/config"/usr/lib/*/ql4s-setup/libDODED32.so.1; do
    libs=$(LD_LIBRARY_PATH=$(dirname "$(ls "$WORK/config"/usr/lib/*/ql4s-setup/libDODED32.so.1)") ldd "$f")
    ! grep -Eq 'libQt6(Gui|Widgets)|libGL|libX11|libxcb' <<<"$libs" || fail "${f##*/} loads a GUI library: $libs"
done
echo "ql4s-config loads QtCore alone: $(dpkg-deb -f "$config_deb" Depends)"

R="$WORK/root/usr/share"
desktop-file-validate "$R/applications/ql4s-setup.desktop" ||
    fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net --pedantic "$R/metainfo/org.ql4s.setup.metainfo.xml" ||
    fail "appstreamcli rejects the metainfo"
grep -q '<launchable type="desktop-id">ql4s-setup.desktop</launchable>' \
    "$R/metainfo/org.ql4s.setup.metainfo.xml" || fail "the metainfo does not launch the desktop entry"
[ -f "$R/icons/hicolor/scalable/apps/ql4s-setup.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256 512; do
    icon="$R/icons/hicolor/${size}x$size/apps/ql4s-setup.png"
    [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x$size" ] ||
        fail "$icon is not a ${size}x$size PNG"
done
echo "package build, lintian and validators: OK"

# The package the upgrade test starts from, built from its own tree once and
# kept. Without the project's history (a tree without .git) there is none,
# and the install test says that it did not try the upgrade.
OLD="$OUT/old"
if ! ls "$OLD"/ql4s-setup_1.0_*.deb >/dev/null 2>&1; then
    if git -C "$SRC" cat-file -e "$OLD_COMMIT^{tree}" 2>/dev/null; then
        rm -rf "$OLD" && mkdir -p "$OLD/src"
        git -C "$SRC" archive "$OLD_COMMIT" | tar -xf - -C "$OLD/src"
        "$OLD/src/scripts/package.sh" "$OLD" >/dev/null || fail "the package 1.0 did not build from $OLD_COMMIT"
        rm -rf "$OLD/src"
        echo "built the package 1.0 for the upgrade test: $(ls "$OLD"/ql4s-setup_1.0_*.deb)"
    else
        echo "NOTE: $SRC has no history with $OLD_COMMIT; the upgrade from 1.0 cannot be tried"
    fi
fi
