#!/usr/bin/env bash
# Installs ql4s-config alone, with apt, into a fresh minimal Debian (debootstrap
# --variant=minbase from the archive this machine's apt uses), inside a chroot,
# as on a stack without a screen, and checks that it works there: no Qt GUI
# library comes along, the group, the service's override and capability are
# set up, `ql4s-config jumpers 300` answers and a write reaches the simulated
# card. Prints what apt would fetch and install for ql4s-config alone and for
# both packages, with and without the recommended packages.
#
#   minbase.sh DEB_DIR CACHE_DIR
#
# The debootstrapped base is kept in CACHE_DIR (it takes minutes to make);
# each run installs into a copy of it. Needs root; skipped (status 77)
# without debootstrap or where the archive cannot be reached.
set -euo pipefail

DIR=$1 CACHE=$2

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "debootstrap and chroot need root (CI runs the tests as root)"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
config_deb=$(ls "$DIR"/ql4s-config_*.deb)
setup_deb=$(ls "$DIR"/ql4s-setup_*.deb)

# The archive apt uses here: the binary package lists it has, as
# "URI SUITE COMPONENT"; the base comes from the release's own suite (the one
# without -updates or -security), the chroot's apt gets them all.
mapfile -t targets < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Identifier: Packages' "Architecture: $(dpkg --print-architecture)" | sort -u)
[ ${#targets[@]} -gt 0 ] || skip "apt has no package lists here (apt-get update has not run)"
read -r MIRROR SUITE _ < <(printf '%s\n' "${targets[@]}" | awk '$2 !~ /-/' | head -n 1)
[ -n "${SUITE:-}" ] || skip "apt lists no release suite here: ${targets[*]}"
python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=20)' \
    "${MIRROR%/}/dists/$SUITE/Release" 2>/dev/null ||
    skip "the archive $MIRROR cannot be reached"

BASE="$CACHE/minbase-$SUITE-$(dpkg --print-architecture)"
if [ ! -f "$BASE/.complete" ]; then
    echo "debootstrap --variant=minbase $SUITE from $MIRROR into $BASE (once; it takes minutes)"
    rm -rf "$BASE" "$BASE.new"
    mkdir -p "$CACHE"
    debootstrap --variant=minbase "$SUITE" "$BASE.new" "$MIRROR" >"$CACHE/debootstrap.log" 2>&1 || {
        tail -n 20 "$CACHE/debootstrap.log" >&2
        fail "debootstrap failed; the whole log is $CACHE/debootstrap.log"
    }
    touch "$BASE.new/.complete"
    mv "$BASE.new" "$BASE"
fi

ROOT="$CACHE/run"
cleanup()
{
    umount "$ROOT/proc" 2>/dev/null || true
    rm -rf "$ROOT"
}
trap cleanup EXIT
cleanup
cp -a "$BASE" "$ROOT"
in_root() { chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 "$@"; }

# The chroot's apt reads what this machine's does; the port service and the
# simulated card read the kernel's lists in /proc.
printf '%s\n' "${targets[@]}" | awk '{ print "deb " $1 " " $2 " " $3 }' >"$ROOT/etc/apt/sources.list"
mount -t proc proc "$ROOT/proc"
in_root apt-get update >"$ROOT/apt-update.log" 2>&1 || {
    cat "$ROOT/apt-update.log" >&2
    fail "apt-get update failed in the chroot"
}
mkdir "$ROOT/debs"
cp "$config_deb" "$setup_deb" "$ROOT/debs/"
config=/debs/${config_deb##*/}
setup=/debs/${setup_deb##*/}

# apt's own account, before anything is installed: how many packages it adds,
# what it fetches and what it takes on disk.
figures()
{
    local text
    text=$(in_root apt-get install --assume-no "$@" 2>&1 || true)
    printf '%s packages, %s to fetch, %s on disk' \
        "$(sed -n 's/.* \([0-9]*\) newly installed.*/\1/p' <<<"$text")" \
        "$(sed -n 's/^Need to get \([^ ]* [kMG]*B\).*/\1/p' <<<"$text")" \
        "$(sed -n 's/^After this operation, \([^ ]* [kMG]*B\) of additional.*/\1/p' <<<"$text")"
}
echo "on a fresh minbase $SUITE, apt would add:"
echo "  ql4s-config alone:                 $(figures "$config")"
echo "  ql4s-config alone, no recommends:  $(figures --no-install-recommends "$config")"
echo "  both:                              $(figures "$config" "$setup")"
echo "  both, --no-install-recommends:     $(figures --no-install-recommends "$config" "$setup")"

in_root dpkg-query -W -f='${Package}\n' | sort >"$ROOT/before.txt"
in_root apt-get install -y "$config" >"$ROOT/apt-install.log" 2>&1 || {
    cat "$ROOT/apt-install.log" >&2
    fail "apt-get could not install ql4s-config into the fresh $SUITE"
}
in_root dpkg-query -W -f='${Package}\n' | sort >"$ROOT/after.txt"
echo "installed with ql4s-config:" $(comm -13 "$ROOT/before.txt" "$ROOT/after.txt")
gui=$(grep -E '^(libqt6(gui|widgets|opengl)6|libx11-6|libxcb1|libgl1|libegl1|qt6-qpa-plugins)$' "$ROOT/after.txt" || true)
[ -z "$gui" ] || fail "installing ql4s-config brought GUI packages along:" $gui

PORTD=/usr/libexec/ql4s-setup/ql4s-portd
in_root getent group ql4s >/dev/null || fail "no group ql4s in the chroot"
[ "$(in_root stat -c '%U:%G %a' "$PORTD")" = "root:ql4s 750" ] || fail "the service is not root:ql4s 750"
if grep -q 'could not give' "$ROOT/apt-install.log"; then
    echo "NOTE: this file system keeps no file capabilities; the postinst said so"
else
    [ -n "$(in_root getcap "$PORTD" 2>/dev/null || getcap "$ROOT$PORTD")" ] ||
        fail "the service has no capability"
fi

expected=$(printf '%s\n' "A4 fitted" "A5 fitted" "A6 fitted" "A7 fitted" "A8 open" "A9 open")
[ "$(in_root ql4s-config jumpers 300)" = "$expected" ] || fail "ql4s-config jumpers 300 answered: $(in_root ql4s-config jumpers 300)"
SIM=$(dirname "$(in_root dpkg -L ql4s-config | grep '/sim/libDODED32.so.1$')")
in_root env LD_LIBRARY_PATH="$SIM" DODED32_SIM_TRACE=/trace ql4s-config write --yes --base 300 \
    --ports 3F8,2F8,3E8,2E8 --irq 4 </dev/null >"$ROOT/write.log" 2>&1 ||
    { cat "$ROOT/write.log" >&2; fail "ql4s-config did not write to the simulated card in the chroot"; }
[ "$(grep -c '^out 030[12] ' "$ROOT/trace")" = 20 ] || fail "the write did not make the 20 writes"
echo "ql4s-config alone on a fresh minbase $SUITE: installed and working"
