#!/usr/bin/env bash
# Installs the built packages with dpkg as a user would and checks what they
# set up: the layout (private libraries found through the programs' RUNPATH,
# nothing in the public library folder), the system group ql4s, the port
# service root:ql4s 0750 with exactly cap_sys_rawio,cap_sys_admin=p through a
# statoverride, its sequence lock root:ql4s 0640, no privilege on anything
# else. Where the single package 1.0 was built (OUT/old), it is installed
# first and upgraded: the service moves to ql4s-config, and the group (the
# same one, so its members stay), the override and the capability must come
# through. Then runs the end-to-end scenarios against the
# installed program with the simulated card, reinstalls (dpkg unpacks a new
# service file, which must get its owner, mode and capability back), removes
# the window alone (the command line still writes), removes ql4s-config (the
# group and the override stay) and purges, after which nothing may be left:
# files, group, statoverride.
#
#   install.sh DEB_DIR SCENARIO_LIST
#
# SCENARIO_LIST has a line per end-to-end scenario: its words as
# tests/e2e/run.sh takes them, then tab-separated VAR=value settings for it.
#
# Needs root; skipped (status 77) otherwise, and where it would disturb this
# machine: the package already there, or a group ql4s that purging would take.
set -euo pipefail

DIR=$1 SCENARIOS=$2
here=$(cd "$(dirname "$0")" && pwd)
: "${E2E_OUT:=$DIR/e2e-out}"

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "installing the package with dpkg needs root (CI runs the tests as root)"
for package in ql4s-config ql4s-setup; do
    if dpkg-query -W "$package" >/dev/null 2>&1 &&
        [ "$(dpkg-query -W -f='${db:Status-Status}' "$package")" != not-installed ]; then
        skip "the package $package is on this machine; this test would replace and purge it"
    fi
done
if getent group ql4s >/dev/null; then
    skip "a group ql4s exists already (scripts/build.sh install makes one); purging would remove it"
fi

config_deb=$(ls "$DIR"/ql4s-config_*.deb)
setup_deb=$(ls "$DIR"/ql4s-setup_*.deb)
old_deb=$(ls "$DIR"/old/ql4s-setup_1.0_*.deb 2>/dev/null || true)
MULTIARCH=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
BIN=/usr/bin/ql4s-setup
CONFIG=/usr/bin/ql4s-config
PRIVATE=/usr/lib/$MULTIARCH/ql4s-setup
PORTD=/usr/libexec/ql4s-setup/ql4s-portd
WORK=$(mktemp -d)
installed=0
cleanup()
{
    if [ "$installed" = 1 ]; then
        dpkg --purge ql4s-setup ql4s-config >/dev/null 2>&1 || true
        # A failed upgrade can leave what no installed package's purge
        # removes any more; there was neither before this test.
        dpkg-statoverride --remove "$PORTD" >/dev/null 2>&1 || true
        groupdel ql4s 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

dpkg_do()
{
    dpkg "$@" >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg $* failed"; }
}

# The group, the service's owner, mode, override and capability; no other
# installed file with a capability or a set-id bit.
# The service's capabilities and its lock as 1.1 makes them; 1.0 gave
# cap_sys_rawio=ep and had no lock file.
check_privileges()
{
    local when=$1 expected=${2:-cap_sys_rawio,cap_sys_admin=p} gid f caps
    gid=$(getent group ql4s | cut -d: -f3) || fail "$when: there is no group ql4s"
    [ "$gid" -lt 1000 ] || fail "$when: ql4s is not a system group (gid $gid)"
    [ "$(stat -c '%U:%G %a' "$PORTD")" = "root:ql4s 750" ] ||
        fail "$when: the service is $(stat -c '%U:%G %a' "$PORTD"), not root:ql4s 750"
    [ "$(dpkg-statoverride --list "$PORTD")" = "root ql4s 750 $PORTD" ] ||
        fail "$when: no statoverride root ql4s 750 for the service"
    caps=$(getcap "$PORTD")
    [ "$caps" = "$PORTD $expected" ] || fail "$when: the service's capabilities are '$caps'"
    [ "$expected" = cap_sys_rawio=ep ] ||
        [ "$(stat -c '%U:%G %a' /var/lib/ql4s-setup /var/lib/ql4s-setup/portd.lock | tr '\n' ' ')" = \
            "root:ql4s 750 root:ql4s 640 " ] || fail "$when: the sequence lock is not root:ql4s 750/640"
    while read -r f; do
        [ -f "$f" ] && [ "$f" != "$PORTD" ] || continue
        caps=$(getcap "$f")
        [ -z "$caps" ] || fail "$when: $f has a capability: $caps"
        [ -z "$(find "$f" -perm /6000)" ] || fail "$when: $f is set-id"
    done < <(dpkg -L ql4s-config ql4s-setup 2>/dev/null)
}

if [ -n "$old_deb" ]; then
    # The upgrade as apt makes it: both new packages in one run of dpkg,
    # which may deconfigure the 1.0 that ql4s-config breaks until its
    # successor is unpacked.
    echo "installing $old_deb, then upgrading to $config_deb and $setup_deb"
    dpkg_do -i "$old_deb"
    installed=1
    check_privileges "with 1.0" cap_sys_rawio=ep
    gid=$(getent group ql4s | cut -d: -f3)
    dpkg_do --auto-deconfigure -i "$config_deb" "$setup_deb"
    check_privileges "after upgrading from 1.0"
    [ "$(getent group ql4s | cut -d: -f3)" = "$gid" ] ||
        fail "upgrading from 1.0 made a new group ql4s (gid $gid before, now $(getent group ql4s))"
    for package in ql4s-config ql4s-setup; do
        [ "$(dpkg-query -W -f='${db:Status-Status} ${Version}' "$package")" = \
            "installed $(dpkg-deb -f "$config_deb" Version)" ] || fail "$package is not installed after the upgrade"
    done
    echo "upgrade from the single package 1.0: the group, override and capability kept"
else
    echo "NOTE: no package 1.0 in $DIR/old (a tree without history); the upgrade is not tried"
    echo "installing $config_deb and $setup_deb"
    dpkg_do -i "$config_deb" "$setup_deb"
    installed=1
    check_privileges "after install"
fi

# Layout: the private libraries beside no public one, no development links,
# the programs finding the real port library through their RUNPATH.
files=$(dpkg -L ql4s-config ql4s-setup)
public=$(grep -E "^/usr/lib/$MULTIARCH/[^/]+$" <<<"$files" | grep -v "^$PRIVATE$" || true)
[ -z "$public" ] || fail "files in the public library folder: $public"
! grep -q '\.so$' <<<"$files" || fail "development links installed: $(grep '\.so$' <<<"$files")"
for f in "$PRIVATE/libDODED32.so.1" "$PRIVATE/sim/libDODED32.so.1" /usr/share/man/man1/ql4s-setup.1.gz \
    /usr/share/metainfo/org.ql4s.setup.metainfo.xml /usr/share/applications/ql4s-setup.desktop \
    /usr/share/doc/ql4s-config/README.md.gz /usr/share/bash-completion/completions/ql4s-config; do
    [ -f "$f" ] || fail "$f is not installed"
done
for p in "$BIN" "$CONFIG"; do
    [ -z "$(getcap "$p")" ] || fail "$p has a capability"
    runpath=$(readelf -d "$p" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
    [ "$runpath" = "\$ORIGIN/../lib/$MULTIARCH/ql4s-setup:$PRIVATE" ] || fail "the RUNPATH of $p is '$runpath'"
    resolved=$(env LD_LIBRARY_PATH= ldd "$p" | awk '$1 == "libDODED32.so.1" { print $3 }')
    [ "$resolved" -ef "$PRIVATE/libDODED32.so.1" ] || fail "libDODED32.so.1 of $p resolves to '$resolved'"
    ! env LD_LIBRARY_PATH= ldd "$p" | grep -q 'not found' || fail "$p misses a library"
    [ "$(man -w "${p##*/}")" = "/usr/share/man/man1/${p##*/}.1.gz" ] || fail "man does not find ${p##*/}(1)"
done
# The programs are the package's version; the installed command line writes
# through the installed simulated card.
version=$(dpkg-query -W -f='${Version}' ql4s-config)
[ "$("$CONFIG" --version)" = "ql4s-config $version" ] || fail "ql4s-config --version is not $version"
LD_LIBRARY_PATH="$PRIVATE/sim" DODED32_SIM_TRACE="$WORK/config-trace" "$CONFIG" write --yes \
    --base 300 --ports 3F8,2F8,3E8,2E8 --irq 4 </dev/null >"$WORK/config.log" 2>&1 ||
    { cat "$WORK/config.log" >&2; fail "the installed ql4s-config did not write"; }
[ "$(grep -c '^out 030[12] ' "$WORK/config-trace")" = 20 ] || fail "the installed ql4s-config did not make 20 writes"

# The group is the permission: a member can start the service (started by
# hand, it only says so and ends with status 2); a user outside it cannot.
# Some sandbox kernels let anyone execute a file with any execute bit set; a
# root-only control file shows whether this one enforces the mode.
as_nobody() { setpriv --reuid=nobody --regid=nogroup "$@" </dev/null >/dev/null 2>"$WORK/err"; }
status=0
as_nobody --groups="$(getent group ql4s | cut -d: -f3)" "$PORTD" || status=$?
[ "$status" -eq 2 ] && grep -q 'not run by hand' "$WORK/err" ||
    fail "a member of ql4s could not start the service (status $status: $(cat "$WORK/err"))"
chmod 755 "$WORK"
install -m 0700 /bin/true "$WORK/root-only"
if as_nobody --clear-groups "$WORK/root-only"; then
    echo "NOTE: this kernel lets any user execute a root-only file; the service's mode" \
        "cannot be shown to keep users outside ql4s out here"
else
    status=0
    as_nobody --clear-groups "$PORTD" || status=$?
    [ "$status" -ne 0 ] && grep -q 'Permission denied' "$WORK/err" ||
        fail "a user outside ql4s could start the service (status $status: $(cat "$WORK/err"))"
fi
echo "installed layout and privileges: OK"

# The end-to-end scenarios against the installed program and the installed
# simulated card.
# A scenario skips itself (status 77) where its tools are missing, as its own
# test does.
failed=() passed=0 skipped=0
while IFS=$'\t' read -r -a fields; do
    read -r -a words <<<"${fields[0]}"
    status=0
    env "${fields[@]:1}" QL4S_BIN=$BIN QL4S_SIMLIB="$PRIVATE/sim" E2E_OUT="$E2E_OUT" \
        bash "$here/../e2e/run.sh" "${words[@]}" </dev/null || status=$?
    case $status in
    0) passed=$((passed + 1)) ;;
    77) skipped=$((skipped + 1)) ;;
    *) failed+=("${fields[0]}") ;;
    esac
done <"$SCENARIOS"
[ "$passed" -gt 0 ] || fail "no end-to-end scenario ran from $SCENARIOS"
[ ${#failed[@]} -eq 0 ] || fail "end-to-end scenarios failed with the installed program: ${failed[*]}"
echo "end-to-end scenarios with the installed program: $passed passed, $skipped skipped"

# Reinstalling unpacks a new service file: dpkg applies the override as it
# unpacks, the postinst gives the capability again.
dpkg_do -i "$config_deb" "$setup_deb"
check_privileges "after reinstalling"

# The window goes, the command line stays whole: it still writes.
dpkg_do --purge ql4s-setup
[ ! -e "$BIN" ] || fail "$BIN left after purging ql4s-setup"
check_privileges "after purging the window's package"
LD_LIBRARY_PATH="$PRIVATE/sim" "$CONFIG" write --yes --base 300 --ports 3F8,2F8,3E8,2E8 --irq 4 \
    </dev/null >"$WORK/config.log" 2>&1 ||
    { cat "$WORK/config.log" >&2; fail "ql4s-config did not write without ql4s-setup"; }

# Removing keeps the group and the override (users may still be in the group);
# purging takes everything.
dpkg_do --remove ql4s-config
[ ! -e "$CONFIG" ] && [ ! -e "$PORTD" ] || fail "files left after removing"
getent group ql4s >/dev/null || fail "removing (not purging) deleted the group"
dpkg_do --purge ql4s-config
installed=0
left=()
while read -r f; do
    if [ -d "$f" ] && [ ! -L "$f" ]; then
        # Shared folders (/usr/bin, ...) stay; the package's own go.
        case ${f##*/} in ql4s-setup | ql4s-config) left+=("$f") ;; esac
    elif [ -e "$f" ] || [ -L "$f" ]; then
        left+=("$f")
    fi
done <<<"$files"
[ ${#left[@]} -eq 0 ] || fail "left after purging: ${left[*]}"
! getent group ql4s >/dev/null || fail "the group ql4s is left after purging"
! dpkg-statoverride --list "$PORTD" >/dev/null || fail "the statoverride is left after purging"
[ ! -e /var/lib/ql4s-setup ] || fail "the sequence lock's folder is left after purging"
for package in ql4s-config ql4s-setup; do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || echo not-installed)" = not-installed ] ||
        fail "dpkg still knows $package after purging"
    [ -z "$(ls /var/lib/dpkg/info/"$package".* 2>/dev/null)" ] || fail "maintainer scripts of $package left in dpkg's database"
done
echo "package install, scenarios, reinstall, remove and purge: OK"
