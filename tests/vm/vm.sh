#!/usr/bin/env bash
# Port access checked on a real kernel: boots Debian's kernel in QEMU
# (software emulation) with a small busybox initramfs, runs the program, the
# port library and the port service in it as ordinary users, and reads QEMU's
# own record of every I/O port access of the guest (the memory_region_ops
# trace events: an access to a port no emulated device claims is logged with
# its absolute number under the region "io").
#
#   vm.sh boot             boots once and runs the guest part of every
#                          scenario (tests/vm/guest.sh); keeps the trace, the
#                          console and the guest's logs in $VM_DIR/out
#   vm.sh check SCENARIO   checks one scenario: its guest log and status, and
#                          its port accesses in the trace
#
# The guest: the kernel of linux-image-amd64 (apt-get download and dpkg-deb,
# cached in $VM_DIR/kernel; nothing goes into /boot), busybox-static, the
# host's root filesystem shared read-only over virtio-9p under a tmpfs overlay
# (tests/vm/init), and an output folder shared read-write. guest.sh writes a
# marker byte to an unused port before and after each scenario (scenario
# number N, then N | 0x80), so each scenario's accesses are the ones between
# its two markers. Exit status 77 (a skip for CTest) where QEMU is missing.
#
# Environment (tests/vm/CMakeLists.txt sets it): QL4S_SRC, QL4S_BUILD,
# QL4S_PORTD and QL4S_INSTALLED (the installed paths of the service and of the
# program; the guest installs the build), QL4S_CAPPROBE (folder to put on
# QT_PLUGIN_PATH); VM_DIR (default $QL4S_BUILD/vm), VM_TIMEOUT (seconds for
# the whole boot, default 600); VM_ONLY (scenarios to run, for trying one).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${QL4S_SRC:?source folder}" "${QL4S_BUILD:?build folder}" "${QL4S_PORTD:?installed path of the port service}"
: "${QL4S_INSTALLED:?installed path of the program}" "${QL4S_CAPPROBE:?folder of the capability probe plugin}"
VM_DIR=${VM_DIR:-$QL4S_BUILD/vm}
OUT=$VM_DIR/out
SKIP=77

# A group member's attacks on the port service (attacks.sh in the guest,
# attacks_check.sh here).
ATTACKS=(nofile_limit claimed_uart replaced_service stopped_client stopped_service oversized_request
    allow_list)
. "$here/attacks_check.sh"
# The guest's scenarios in the order they run; a scenario's marker is its
# position in this list (from 1).
SCENARIOS=(port_write not_in_group refused_requests two_writers no_capability config_write
    config_not_in_group serial_write "${ATTACKS[@]}")
# The marker port: no device of the PC or of QEMU's pc machine decodes it.
MARK=0x4F0
# Kernel modules the initramfs loads (with what they depend on) unless the
# kernel has them built in.
MODULES=(virtio_pci 9pnet_virtio 9p overlay)

say() { echo "[vm] $*"; }
fail()
{
    echo "FAIL [vm]: $*" >&2
    exit 1
}

command -v qemu-system-x86_64 >/dev/null || {
    say "SKIPPED: qemu-system-x86_64 is missing (scripts/build.sh installs qemu-system-x86)"
    exit $SKIP
}

# --- The kernel -------------------------------------------------------------

# The module file of a module name under kernel/ (names mix - and _), or
# nothing.
module_file()
{
    local name=$1 alt=${1//_/-}
    find "$2/kernel" \( -name "$name.ko*" -o -name "$alt.ko*" \) -print -quit
}

# Adds a module and what it depends on to the load order (dependencies
# first); built-in modules need no loading.
add_module()
{
    local name=$1 lib=$2 file deps dep
    [[ " $ORDER " == *" $name "* ]] && return 0
    file=$(module_file "$name" "$lib")
    if [ -z "$file" ]; then
        grep -q "/$name.ko\$\|/${name//_/-}.ko\$" "$lib/modules.builtin" ||
            fail "the kernel has no module $name"
        return 0
    fi
    case $file in
    *.ko) cp "$file" "$KDIR/modules/$name.ko" ;;
    *.ko.xz) xz -dc "$file" >"$KDIR/modules/$name.ko" ;;
    *.ko.zst) zstd -dcq "$file" >"$KDIR/modules/$name.ko" ;;
    *) fail "cannot read module $file" ;;
    esac
    deps=$(tr '\0' '\n' <"$KDIR/modules/$name.ko" | sed -n 's/^depends=//p' | tr ',' ' ')
    for dep in $deps; do
        add_module "$dep" "$lib"
    done
    ORDER="$ORDER $name"
}

# The kernel package linux-image-amd64 depends on, and its download into
# the current folder.
kernel_package() { apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[0-9].*\)/\1/p' | head -n 1; }
download_kernel() { PKG=$(kernel_package) && [ -n "$PKG" ] && apt-get download "$PKG" >download.log 2>&1; }

# Downloads linux-image-amd64's kernel package once and keeps the kernel and
# the modules the initramfs needs in $VM_DIR/kernel.
get_kernel()
{
    KDIR=$VM_DIR/kernel
    [ -f "$KDIR/ready" ] && return 0
    local tmp lib
    for tool in apt-get apt-cache dpkg-deb; do
        command -v $tool >/dev/null || fail "$tool is missing: the guest's kernel comes from a Debian package"
    done
    rm -rf "$KDIR"
    mkdir -p "$KDIR/modules"
    tmp=$(mktemp -d "$VM_DIR/download.XXXXXX")
    say "downloading the kernel of linux-image-amd64"
    # Package lists that are missing or older than the mirror are renewed
    # once (as root, as CI runs).
    if ! (cd "$tmp" && download_kernel); then
        [ "$(id -u)" -eq 0 ] && apt-get update >"$tmp/update.log" 2>&1 && (cd "$tmp" && download_kernel) || {
            cat "$tmp"/*.log >&2 2>/dev/null
            rm -rf "$tmp"
            fail "cannot download linux-image-amd64's kernel package (apt-get update as root may help)"
        }
    fi
    dpkg-deb -x "$tmp"/*.deb "$tmp/x" || { rm -rf "$tmp"; fail "cannot unpack the kernel package"; }
    cp "$tmp"/x/boot/vmlinuz-* "$KDIR/vmlinuz"
    lib=$(echo "$tmp"/x/lib/modules/*)
    ORDER=""
    for m in "${MODULES[@]}"; do
        add_module "$m" "$lib"
    done
    echo "$ORDER" | tr ' ' '\n' | sed '/^$/d' >"$KDIR/modules/order"
    basename "$tmp"/*.deb .deb >"$KDIR/package"
    rm -rf "$tmp"
    touch "$KDIR/ready"
}

# The initramfs: busybox, the modules and tests/vm/init.
make_initramfs()
{
    local busybox root
    busybox=$(command -v busybox) || fail "busybox is missing (scripts/build.sh installs busybox-static)"
    ! ldd "$busybox" >/dev/null 2>&1 || fail "$busybox is not the static build (install busybox-static)"
    root=$(mktemp -d "$VM_DIR/initramfs.XXXXXX")
    mkdir -p "$root/bin" "$root/modules"
    cp "$busybox" "$root/bin/busybox"
    cp "$KDIR"/modules/* "$root/modules/"
    cp "$here/init" "$root/init"
    chmod 0755 "$root/init" "$root/bin/busybox"
    (cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null | gzip -1 >"$VM_DIR/initramfs.gz")
    rm -rf "$root"
}

# --- Booting ----------------------------------------------------------------

boot()
{
    mkdir -p "$VM_DIR"
    get_kernel
    make_initramfs
    rm -rf "$OUT"
    mkdir -p "$OUT"
    # NUMBER:NAME of each scenario to run.
    local run=() i
    for i in "${!SCENARIOS[@]}"; do
        [[ " ${VM_ONLY:-${SCENARIOS[*]}} " == *" ${SCENARIOS[$i]} "* ]] && run+=("$((i + 1)):${SCENARIOS[$i]}")
    done
    cat >"$OUT/env" <<EOF
QL4S_SRC='$QL4S_SRC'
QL4S_BUILD='$QL4S_BUILD'
QL4S_PORTD='$QL4S_PORTD'
QL4S_INSTALLED='$QL4S_INSTALLED'
QL4S_CAPPROBE='$QL4S_CAPPROBE'
VM_MARK=$MARK
VM_SCENARIOS='${run[*]}'
EOF
    # Commas in QEMU's option values are doubled.
    local timeout=${VM_TIMEOUT:-600} status=0 out=${OUT//,/,,}
    say "booting $(cat "$KDIR/package") (software emulation, at most $timeout s)"
    # One virtual CPU: software emulation runs it on one host thread. Only
    # one -trace option may name a file; the trace holds every access of the
    # guest to a device or an unclaimed port.
    timeout --kill-after=10 "$timeout" qemu-system-x86_64 \
        -accel tcg -cpu max -smp 1 -m 1536 \
        -nodefaults -no-user-config -display none -no-reboot \
        -serial "file:$out/console.log" \
        -kernel "$KDIR/vmlinuz" -initrd "$VM_DIR/initramfs.gz" \
        -append "console=ttyS0 quiet panic=-1" \
        -fsdev local,id=host,path=/,security_model=none,readonly=on,multidevs=remap \
        -device virtio-9p-pci,fsdev=host,mount_tag=host \
        -fsdev "local,id=out,path=$out,security_model=none" \
        -device virtio-9p-pci,fsdev=out,mount_tag=out \
        -trace "enable=memory_region_ops_*,file=$out/trace.log" \
        </dev/null >"$OUT/qemu.log" 2>&1 || status=$?
    say "QEMU ended with status $status, $SECONDS s after the start of this test"
    if [ $status -eq 124 ] || [ $status -eq 137 ]; then
        show_guest
        fail "the guest did not power off within $timeout s; QEMU was stopped"
    fi
    [ $status -eq 0 ] || { show_guest; cat "$OUT/qemu.log" >&2; fail "QEMU failed"; }
    [ -f "$OUT/done" ] || { show_guest; fail "the guest did not run every scenario"; }
    say "guest's /proc/ioports as root:"
    sed 's/^/    /' "$OUT/ioports-root.txt"
    if grep -qv '^ *0000-0000 : ' "$OUT/ioports-user.txt"; then
        say "guest's /proc/ioports as a member of ql4s:"
        sed 's/^/    /' "$OUT/ioports-user.txt"
    else
        say "guest's /proc/ioports as a member of ql4s: the same names, every range 0000-0000"
    fi
    say "guest's /sys/bus/pnp/devices/*/resources:"
    sed 's/^/    /' "$OUT/pnp.txt"
    say "trace: $(wc -l <"$OUT/trace.log") accesses"
}

show_guest()
{
    echo "--- guest console (tail):" >&2
    tail -n 40 "$OUT/console.log" >&2 2>/dev/null || true
    echo "--- guest.sh (tail):" >&2
    tail -n 40 "$OUT/guest.log" >&2 2>/dev/null || true
}

# --- Checking ---------------------------------------------------------------

# The port accesses between scenario N's two markers, one per line:
#   in|out PORT VALUE [SIZE] REGION
# (hexadecimal, upper case; SIZE only when it is not one byte). Accesses to
# memory-mapped devices (above 0xFFFF) and the markers are left out.
segment()
{
    awk -v mark="$(printf '0x%x' $MARK)" -v start="$(printf '0x%x' "$1")" \
        -v stop="$(printf '0x%x' $(($1 | 0x80)))" '
        function num(s,  i, v) {
            s = tolower(s); sub(/^0x/, "", s); v = 0
            for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
            return v
        }
        $1 == "memory_region_ops_write" && $7 == mark {
            if ($9 == start) { inside = 1; found = 1 } else if ($9 == stop) { inside = 0; ended = 1 }
            next
        }
        inside && $1 ~ /^memory_region_ops_(read|write)$/ && num($7) <= 65535 {
            dir = $1 ~ /write$/ ? "out" : "in"
            name = $13; gsub(/\047/, "", name)
            printf "%s %04X %02X%s %s\n", dir, num($7), num($9), ($11 == 1 ? "" : " (" $11 " bytes)"), name
        }
        END { if (!found || !ended) exit 3 }
    ' "$OUT/trace.log"
}

# Accesses of a segment to the ports first..last (hexadecimal).
ports_in()
{
    local first=$((16#$1)) last=$((16#$2)) dir port rest
    while read -r dir port rest; do
        [ -n "$port" ] || continue
        [ $((16#$port)) -ge "$first" ] && [ $((16#$port)) -le "$last" ] && echo "$dir $port $rest"
    done
    return 0
}

# A segment without the kernel's own accesses that may come at any time: the
# serial console (0x3F8-0x3FF) and the ACPI power-management timer
# (0x608-0x60B, when the kernel takes it for its clock).
on_bus()
{
    local dir port rest
    while read -r dir port rest; do
        [ -n "$port" ] || continue
        case $port in 03F[89A-F] | 060[89AB]) continue ;; esac
        echo "$dir $port $rest"
    done
    return 0
}

# Every port a segment touches, with the number of accesses.
summary() { awk 'NF { print $1, $2, $NF }' | sort | uniq -c | sed 's/^ */    /'; }

check()
{
    local name=$1 n=0 i
    for i in "${!SCENARIOS[@]}"; do
        [ "${SCENARIOS[$i]}" = "$name" ] && n=$((i + 1))
    done
    [ $n -gt 0 ] || fail "no scenario $name"
    [ -f "$OUT/done" ] || fail "the guest did not run (vm_boot failed or did not run)"
    [ -f "$OUT/$name.status" ] || fail "the guest did not run $name (VM_ONLY?)"
    say "$name: guest log"
    sed 's/^/    /' "$OUT/$name.log"
    SEG=$(segment $n) || fail "$name: the markers $n and $((n | 0x80)) are not both in the trace"
    say "$name: ports the guest touched between the markers (count, direction, port, region):"
    summary <<<"$SEG"
    BUS=$(on_bus <<<"$SEG")
    "check_$name"
    [ "$(cat "$OUT/$name.status")" = 0 ] || fail "$name: the guest part failed (its log is above; files in $OUT)"
    say "$name: passed"
}

# The 20 writes of a sequence at base $1 with the values $2..$11.
sequence()
{
    local base=$((16#$1)) i=1 v
    shift
    for v in "$@"; do
        printf 'out %04X %02X io\nout %04X %02X io\n' $((base + 1)) $i $((base + 2)) $((16#$v))
        i=$((i + 1))
    done
}

expect_same()
{
    [ "$1" = "$2" ] && return 0
    diff <(echo "$1") <(echo "$2") >&2 || true
    fail "$3 (- expected, + on the bus)"
}

# The driver probe: one read of 0x61 (its value changes from read to read).
expect_probe()
{
    [[ $1 == "in 0061 "??" pcspk" ]] || fail "the first access is not the probe's read of 0x61: '$1'"
}

# The program, as a member of ql4s, writes 3F8 2F8 3E8 2E8 and IRQ 4 at 300:
# on the bus the probe's read of 0x61, then the 20 writes in order at
# 0x301/0x302, and nothing else.
check_port_write()
{
    say "port_write: on the bus:"
    sed 's/^/    /' <<<"$BUS"
    expect_probe "$(head -n 1 <<<"$BUS")"
    expect_same "$(sequence 300 7F 5F 7D 5D 0 0 0 0 4 0)" "$(tail -n +2 <<<"$BUS")" \
        "other accesses than the probe and the 20 writes"
}

# A user outside ql4s: the library cannot start the service, so not even the
# probe reaches a port.
check_not_in_group()
{
    [ -z "$BUS" ] || { echo "$BUS" >&2; fail "a user outside the group reached the ports"; }
    say "not_in_group: nothing on the bus"
}

# Requests the program never makes: none reaches a port (0xCF8, 0x70, the
# card's ports, the ports of the devices at the refused bases).
check_refused_requests()
{
    [ -z "$BUS" ] || { echo "$BUS" >&2; fail "refused requests reached the bus"; }
    say "refused_requests: nothing on the bus"
}

# Two writers at once: 40 writes at 0x301/0x302, the 20 of one sequence and
# then the 20 of the other.
check_two_writers()
{
    local a b
    say "two_writers: on the bus:"
    sed 's/^/    /' <<<"$BUS"
    a=$(sequence 300 11 12 13 14 15 16 17 18 19 1A)
    b=$(sequence 300 21 22 23 24 25 26 27 28 29 2A)
    if [ "$(head -n 1 <<<"$BUS")" = "$(head -n 1 <<<"$a")" ] &&
        [ "$(sed -n 2p <<<"$BUS")" = "$(sed -n 2p <<<"$a")" ]; then
        expect_same "$a"$'\n'"$b" "$BUS" "not the two whole sequences one after the other"
    else
        expect_same "$b"$'\n'"$a" "$BUS" "not the two whole sequences one after the other"
    fi
}

# The capabilities are checked in the guest; on the bus only the program's
# probe.
check_no_capability()
{
    say "no_capability: on the bus: $BUS"
    expect_probe "$BUS"
}

# The command line, as a member of ql4s, writes the same resources: exactly
# the 20 writes at 0x301/0x302 (it makes no probe).
check_config_write()
{
    say "config_write: on the bus:"
    sed 's/^/    /' <<<"$BUS"
    expect_same "$(sequence 300 7F 5F 7D 5D 0 0 0 0 4 0)" "$BUS" "other accesses than the 20 writes"
}

# The command line for a user outside ql4s: a non-zero status, nothing on the
# bus.
check_config_not_in_group()
{
    [ -z "$BUS" ] || { echo "$BUS" >&2; fail "a user outside the group reached the ports"; }
    say "config_not_in_group: nothing on the bus"
}

# The write that the serial-port boots (serial.sh) take as the card's
# settings: the 20 writes at 0x301/0x302 and nothing else.
check_serial_write()
{
    say "serial_write: on the bus:"
    sed 's/^/    /' <<<"$BUS"
    expect_same "$(sequence 300 50 51 7F 5F 0 0 0 0 5 0)" "$BUS" "other accesses than the 20 writes"
}

# The accesses on the bus of a scenario of the last boot (for serial.sh).
bus()
{
    local n=0 i
    for i in "${!SCENARIOS[@]}"; do
        [ "${SCENARIOS[$i]}" = "$1" ] && n=$((i + 1))
    done
    [ $n -gt 0 ] && [ -f "$OUT/done" ] || fail "no scenario $1 in the last boot"
    segment $n | on_bus
}

case ${1:-} in
boot) boot ;;
check) check "${2:?scenario}" ;;
bus) bus "${2:?scenario}" ;;
*) echo "usage: $0 boot | check SCENARIO | bus SCENARIO" >&2; exit 2 ;;
esac
