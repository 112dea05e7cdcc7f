#!/usr/bin/env bash
# Builds the Debian packages from a copy of the source tree (debian/ holds the
# packaging; dpkg-buildpackage writes next to the tree it builds, so the copy
# keeps the work tree clean):
#   scripts/package.sh [OUT_DIR]      (default build-deb)
# Leaves ql4s-config_VERSION_ARCH.deb and ql4s-setup_VERSION_ARCH.deb, their
# -dbgsym .ddeb, the .buildinfo and .changes in OUT_DIR and prints the two
# .deb paths last, one a line. Needs no root.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=$(mkdir -p "${1:-build-deb}" && cd "${1:-build-deb}" && pwd)
SRC="$OUT/ql4s-setup"

rm -rf "$SRC"
rm -f "$OUT"/ql4s-*_*.deb "$OUT"/ql4s-*_*.ddeb "$OUT"/ql4s-setup_*.buildinfo \
    "$OUT"/ql4s-setup_*.changes
mkdir -p "$SRC"
# Everything but version control, build trees and the output folder itself.
tar --exclude=./.git --exclude='./build*' --exclude=./out --exclude="./${OUT#"$PWD"/}" \
    -cf - . | tar -xf - -C "$SRC"

# -j2: this machine's cores are shared.
(cd "$SRC" && dpkg-buildpackage --build=binary --no-sign -j2) >"$OUT/build.log" 2>&1 || {
    tail -n 60 "$OUT/build.log" >&2
    echo "dpkg-buildpackage failed; the whole log is $OUT/build.log" >&2
    exit 1
}
rm -rf "$SRC"

ls "$OUT"/ql4s-config_*.deb "$OUT"/ql4s-setup_*.deb
