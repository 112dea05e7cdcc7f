#!/usr/bin/env bash
# Builds the Debian package as scripts/build.sh package does and checks it as a
# distribution would: lintian with no error and no warning (any override is in
# debian/ql4s-setup.lintian-overrides with its reason), dependencies computed
# from the linked libraries, and the validators on the desktop entry, the
# metainfo and the icons it installs.
#
#   build.sh SOURCE_DIR OUT_DIR
set -euo pipefail

SRC=$1 OUT=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$("$SRC/scripts/package.sh" "$OUT" | tail -n 1)
changes=$(ls "$OUT"/ql4s-setup_*.changes)
echo "built $deb"

# lintian on everything the build made (the package and its debug symbols);
# information tags and overrides are shown, errors and warnings fail.
status=0
lintian --fail-on error,warning --display-info --show-overrides "$changes" >"$WORK/lintian.txt" 2>&1 ||
    status=$?
grep -v '^running with root privileges' "$WORK/lintian.txt" || true
[ "$status" -eq 0 ] || fail "lintian found errors or warnings (status $status)"
echo "lintian: no errors, no warnings"

# Dependencies come from dpkg-shlibdeps: the Qt, JPEG and C libraries the
# binaries link appear with versions, the private libraries do not.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo; do
    [[ ", $depends," == *", $lib ("* ]] || fail "Depends lacks $lib from the shared libraries: $depends"
done
if dpkg-deb --info "$deb" shlibs >/dev/null 2>&1; then
    fail "the package declares shlibs for its private libraries"
fi

dpkg-deb -x "$deb" "$WORK/root"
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
