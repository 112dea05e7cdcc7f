#!/usr/bin/env bash
# The card after its restart, on a real kernel. The harness plays the card:
# it decodes the 20 writes that the first boot (vm.sh, scenario
# serial_write) put on the bus into the four port addresses and the IRQ, as
# the card does at its next power-up, and boots again with emulated 16550A
# UARTs there (QEMU's isa-serial, at most four; a -serial would count
# towards them, so the guest's logs go through the 9p output folder). The
# kernel is told nothing about them by the firmware (pnpacpi=off: QEMU's
# ACPI tables would list them, which a card in the stack is not), so Linux's
# serial driver knows them only from the set-up that ql4s-config applies.
#
#   serial.sh good   four UARTs where the card puts them, 8250.nr_uarts=8:
#                    root applies the set-up (--apply), a member of dialout
#                    checks the ports with --loopback (all fine), data
#                    written to each port reaches a QEMU chardev file here
#   serial.sh bad    port C's UART on IRQ 7 while the set-up says 5, no UART
#                    at port D's address, no 8250.nr_uarts (ports A and B
#                    have no device): each gets its diagnosis, status 1
#
# Runs after vm_boot (its kernel, initramfs and trace in $VM_DIR); the guest
# part is tests/vm/serial-guest.sh. Each boot's files stay in
# $VM_DIR/serial-good or $VM_DIR/serial-bad; session.txt there is the
# terminal session. Environment as vm.sh's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${QL4S_SRC:?source folder}" "${QL4S_BUILD:?build folder}"
VM_DIR=${VM_DIR:-$QL4S_BUILD/vm}
KDIR=$VM_DIR/kernel
SKIP=77

say() { echo "[vm serial] $*"; }
fail()
{
    echo "FAIL [vm serial]: $*" >&2
    exit 1
}

command -v qemu-system-x86_64 >/dev/null || {
    say "SKIPPED: qemu-system-x86_64 is missing"
    exit $SKIP
}
[ -f "$KDIR/vmlinuz" ] && [ -f "$VM_DIR/initramfs.gz" ] ||
    fail "no kernel or initramfs in $VM_DIR: vm_boot did not run"

# --- The card at power-up ---------------------------------------------------

# The 20 writes of the first boot's serial_write scenario, decoded as the
# card decodes them: index (1 to 10) at base + 1, then its value at base + 2;
# registers 1 to 4 are the ports' addresses / 8, register 9 the IRQ. Sets
# PORTS (A,B,C,D in hexadecimal) and IRQ (the card's line; 2 reaches the PC
# as 9, LINUX_IRQ).
decode()
{
    local bus
    bus=$(bash "$here/vm.sh" bus serial_write) || fail "no bus record of serial_write"
    read -r PORTS IRQ < <(awk '
        function num(s,  i, v) {
            s = tolower(s); v = 0
            for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
            return v
        }
        $1 != "out" { bad = "a read: " $0; exit }
        n % 2 == 0 { base = num($2) - 1; index_ = num($3) }
        n % 2 == 1 {
            if (num($2) != base + 2) { bad = "no data write after the index: " $0; exit }
            reg[index_] = num($3)
        }
        { n++ }
        END {
            if (bad != "" || n != 20) { print "bad", (bad != "" ? bad : n " writes"); exit }
            printf "%X,%X,%X,%X %d\n", reg[1] * 8, reg[2] * 8, reg[3] * 8, reg[4] * 8, reg[9]
        }' <<<"$bus")
    [ "$PORTS" != bad ] || fail "the bus does not hold one write sequence: $IRQ"
    LINUX_IRQ=$IRQ
    [ "$IRQ" -eq 2 ] && LINUX_IRQ=9
    [ "$LINUX_IRQ" -lt 16 ] || fail "IRQ $IRQ: QEMU's ISA IRQs are below 16"
    say "the card decoded the bus: ports A to D at $PORTS, IRQ $IRQ (the PC's $LINUX_IRQ)"
}

# --- Booting ----------------------------------------------------------------

# Boots with the UARTs given as ADDRESS:IRQ per port (or "none") and the
# kernel options; the guest part runs case $CASE.
boot()
{
    local extra=$1 i uart addr irq devices=() status=0
    shift
    OUT=$VM_DIR/serial-$CASE
    rm -rf "$OUT"
    mkdir -p "$OUT"
    local out=${OUT//,/,,} letters=(A B C D)
    i=0
    for uart in "$@"; do
        if [ "$uart" != none ]; then
            addr=${uart%:*} irq=${uart#*:}
            devices+=(-chardev "file,id=port${letters[$i]},path=$out/port-${letters[$i]}.out"
                -device "isa-serial,iobase=0x$addr,irq=$irq,chardev=port${letters[$i]}")
        fi
        i=$((i + 1))
    done
    cat >"$OUT/env" <<EOF
QL4S_SRC='$QL4S_SRC'
QL4S_BUILD='$QL4S_BUILD'
VM_GUEST='$here/serial-guest.sh'
VM_CASE=$CASE
PORTS=$PORTS
IRQ=$IRQ
EOF
    say "$CASE: booting with UARTs $* and '$extra'"
    timeout --kill-after=10 "${VM_TIMEOUT:-420}" qemu-system-x86_64 \
        -accel tcg -cpu max -smp 1 -m 1024 \
        -nodefaults -no-user-config -display none -no-reboot \
        -kernel "$KDIR/vmlinuz" -initrd "$VM_DIR/initramfs.gz" \
        -append "quiet panic=-1 pnpacpi=off $extra" \
        -fsdev local,id=host,path=/,security_model=none,readonly=on,multidevs=remap \
        -device virtio-9p-pci,fsdev=host,mount_tag=host \
        -fsdev "local,id=out,path=$out,security_model=none" \
        -device virtio-9p-pci,fsdev=out,mount_tag=out \
        "${devices[@]}" </dev/null >"$OUT/qemu.log" 2>&1 || status=$?
    say "$CASE: QEMU ended with status $status, $SECONDS s after the start of this test"
    [ $status -eq 0 ] || { cat "$OUT/qemu.log" "$OUT/guest.log" >&2 2>/dev/null; fail "QEMU failed or timed out"; }
    [ -f "$OUT/done" ] || { tail -n 40 "$OUT/guest.log" >&2 2>/dev/null; fail "the guest did not finish"; }
    say "$CASE: the terminal session in the guest:"
    sed 's/^/    /' "$OUT/session.txt"
}

# --- Checking ---------------------------------------------------------------

# The status and output of a step of the session.
status_of() { cat "$OUT/$1.status" 2>/dev/null || echo missing; }
expect_status()
{
    [ "$(status_of "$1")" = "$2" ] || fail "$CASE: '$1' ended with status $(status_of "$1"), not $2"
}
expect_line()
{
    grep -qF -- "$2" "$OUT/$1.out" || fail "$CASE: '$1' did not say: $2"
    say "$CASE: $1 says: $2"
}

good()
{
    CASE=good
    decode
    local a b c d letter
    IFS=, read -r a b c d <<<"$PORTS"
    boot "8250.nr_uarts=8" "$a:$LINUX_IRQ" "$b:$LINUX_IRQ" "$c:$LINUX_IRQ" "$d:$LINUX_IRQ"
    expect_status check-before 1
    # The line without autoconfig leaves the FIFOs off: the loopback loses bytes.
    expect_line check-old "A 0x$a ttyS4: ttyS4 lost"
    expect_line check-old "the UART's FIFOs are off"
    expect_status apply 0
    expect_status check 0
    expect_status check-json 0
    for letter in A B C D; do
        grep -q "^$letter 0x.* fine (IRQ $LINUX_IRQ, 16550A, baud base 115200; loopback 64 of 64 bytes" \
            "$OUT/check.out" || fail "good: port $letter is not fine"
    done
    say "good: all four ports fine after --apply"
    expect_line apply "Wrote the card's lines into /etc/serial.conf"
    grep -q "^/dev/ttyS4 port 0x$a irq $LINUX_IRQ uart 16550A baud_base 115200 autoconfig\$" \
        "$OUT/serial.conf" || fail "good: /etc/serial.conf lacks port A's line"
    # The data each port sent, in the chardev file behind its UART.
    for letter in A B C D; do
        grep -q "QL-4S port $letter" "$OUT/port-$letter.out" ||
            fail "good: port $letter's data did not reach $OUT/port-$letter.out"
    done
    say "good: the data of all four ports reached QEMU's chardev files"
    grep -q '^kept$' "$OUT/settings.txt" || { cat "$OUT/settings.txt" >&2; fail "good: the check changed port A's settings"; }
    say "good: port A's settings as they were before the check"
    expect_status check-in-use 1
    expect_line check-in-use "B 0x$b ttyS5: ttyS5 not looped back: in use by another program, which holds it exclusively"
    expect_line check-in-use "C 0x$c ttyS0: ttyS0 not looped back: in use by process"
    grep -q "^A 0x$a ttyS4: fine" "$OUT/check-in-use.out" || fail "good: port A not fine beside the held ports"
    expect_line irq9-text "# IRQ 9 is also used by acpi (/proc/interrupts)."
    expect_status irq9-check 1
    expect_line irq9-check "A 0x$a ttyS4: ttyS4 cannot take IRQ 9, which acpi holds"
    expect_line irq9-check "B 0x$b ttyS5: ttyS5 cannot take IRQ 9, which acpi holds"
    say "good: check --loopback of four ports, wall time in the guest: $(cat "$OUT/bench.txt")"
}

bad()
{
    CASE=bad
    decode
    local a b c d
    IFS=, read -r a b c d <<<"$PORTS"
    # C's UART on IRQ 7, none at D's address, no nr_uarts (A and B have no
    # device; their UARTs are there).
    boot "" "$a:$LINUX_IRQ" "$b:$LINUX_IRQ" "$c:7" none
    expect_status apply 1
    expect_line apply "need the kernel option 8250.nr_uarts=6"
    expect_status check 1
    expect_line check "A 0x$a -: ttyS4 does not exist: add 8250.nr_uarts=6"
    expect_line check "B 0x$b -: ttyS5 does not exist: add 8250.nr_uarts=6"
    expect_line check "C 0x$c ttyS0: IRQ $LINUX_IRQ never fired for ttyS0"
    expect_line check "D 0x$d ttyS1: no UART answers at 0x$d: remove the DF jumper"
    # Named 16550A without autoconfig, the kernel keeps the type; the open
    # fails (ENODEV) and the check says the same.
    expect_status check-named 1
    expect_line check-named "D 0x$d ttyS1: no UART answers at 0x$d"
}

case ${1:-} in
good) good ;;
bad) bad ;;
*) echo "usage: $0 good | bad" >&2; exit 2 ;;
esac
