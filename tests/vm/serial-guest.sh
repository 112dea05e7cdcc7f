#!/bin/bash
# The guest part of the serial-port boots (tests/vm/serial.sh), run as root
# in a chroot of the host's root filesystem under a tmpfs overlay
# (tests/vm/init). It adds a member of dialout and runs ql4s-config as an
# administrator and that user would: the set-up's forms, a check before
# anything is applied, --apply as root, the check with --loopback, and per
# case what shows its faults. Each step leaves STEP.out and STEP.status in
# /vm-out and its part of session.txt, the terminal session.
set -u
. /vm-out/env
OUT=/vm-out
CONFIG=$QL4S_BUILD/bin/ql4s-config
USER_NAME=vmserial # in the group dialout
export PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin

log() { echo "[guest $(cut -d" " -f1 /proc/uptime) s] $*"; }

# Runs STEP as USER (root or the member of dialout): the prompt and command
# line, then its output, into the session.
step()
{
    local name=$1 user=$2 status=0 prompt='#'
    shift 2
    if [ "$user" = root ]; then
        "$@" >"$OUT/$name.out" 2>&1 </dev/null || status=$?
    else
        prompt='$'
        setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups -- \
            env -i HOME=/tmp USER="$user" PATH="$PATH" LANG=C.UTF-8 "$@" \
            >"$OUT/$name.out" 2>&1 </dev/null || status=$?
    fi
    echo $status >"$OUT/$name.status"
    {
        echo "$user$prompt ${*/#$CONFIG/ql4s-config}"
        cat "$OUT/$name.out"
        [ $status -eq 0 ] || echo "[status $status]"
    } >>"$OUT/session.txt"
    log "$name: status $status"
}

log "case $VM_CASE: ports $PORTS, IRQ $IRQ; kernel: $(cat /proc/cmdline)"
useradd -M -N -d /tmp -s /bin/bash -G dialout "$USER_NAME"
# No udev here: the group and mode its rules give the serial devices.
chgrp dialout /dev/ttyS* && chmod 0660 /dev/ttyS*
ls /sys/class/tty | grep ttyS | tr '\n' ' ' >"$OUT/devices.txt"

SETUP=(--ports "$PORTS" --irq "$IRQ")
step format-conf root "$CONFIG" serial-conf "${SETUP[@]}" --format serial.conf
step format-setserial root "$CONFIG" serial-conf "${SETUP[@]}" --format setserial
step text root "$CONFIG" serial-conf "${SETUP[@]}"
step check-before "$USER_NAME" "$CONFIG" check "${SETUP[@]}" --loopback
if [ "$VM_CASE" = good ]; then
    # Port A as the set-up used to name it: 16550A without autoconfig.
    a=$(awk 'NR == 1 { print $1 }' "$OUT/format-conf.out")
    step old-line root setserial "$a" port "0x${PORTS%%,*}" irq "$IRQ" uart 16550A baud_base 115200
    step check-old "$USER_NAME" "$CONFIG" check "${SETUP[@]}" --loopback
fi
step apply root "$CONFIG" serial-conf "${SETUP[@]}" --apply
cp /etc/serial.conf "$OUT/serial.conf" 2>/dev/null
step setserial-g root bash -c "setserial -g /dev/ttyS[0-9]*"
step check "$USER_NAME" "$CONFIG" check "${SETUP[@]}" --loopback
step check-json "$USER_NAME" "$CONFIG" check "${SETUP[@]}" --loopback --json

case $VM_CASE in
good)
    # The wall time of the check, five runs (milliseconds).
    times=""
    for i in 1 2 3 4 5; do
        start=$(date +%s%N)
        setpriv --reuid="$USER_NAME" --regid="$(id -g "$USER_NAME")" --init-groups -- \
            "$CONFIG" check "${SETUP[@]}" --loopback >/dev/null 2>&1
        times="$times $((($(date +%s%N) - start) / 1000000))"
    done
    echo "check --loopback, 5 runs, ms:$times" >"$OUT/bench.txt"
    [ -x "$QL4S_BUILD/bin/bench_portcheck" ] &&
        setpriv --reuid="$USER_NAME" --regid="$(id -g "$USER_NAME")" --init-groups -- \
            env QL4S_BENCH_PORTS="$PORTS" QL4S_BENCH_IRQ="$IRQ" \
            "$QL4S_BUILD/bin/bench_portcheck" >>"$OUT/bench.txt" 2>&1
    # The check leaves a port's settings as it found them.
    a=$(awk 'NR == 1 { print $1 }' "$OUT/format-conf.out")
    stty -F "$a" 9600 cs7 parenb -echo
    before=$(stty -F "$a" -g)
    step check-settings "$USER_NAME" "$CONFIG" check "${SETUP[@]}" --loopback
    after=$(stty -F "$a" -g)
    echo "settings before: $before" >"$OUT/settings.txt"
    echo "settings after:  $after" >>"$OUT/settings.txt"
    [ "$before" = "$after" ] && echo kept >>"$OUT/settings.txt"
    stty -F "$a" 115200 cs8 -parenb

    # Ports other programs hold are left alone: B held exclusively by root
    # (TIOCEXCL), C open in another process of the same user.
    b=$(awk 'NR == 2 { print $1 }' "$OUT/format-conf.out")
    c=$(awk 'NR == 3 { print $1 }' "$OUT/format-conf.out")
    python3 -c "import fcntl, os, termios, time
fd = os.open('$b', os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
fcntl.ioctl(fd, termios.TIOCEXCL)
open('/tmp/held', 'w').close()
time.sleep(120)" &
    holder=$!
    setpriv --reuid="$USER_NAME" --regid="$(id -g "$USER_NAME")" --init-groups -- sleep 120 <"$c" &
    sleeper=$!
    for i in $(seq 100); do
        [ -e /tmp/held ] && [ "$(readlink "/proc/$sleeper/fd/0")" = "$c" ] && break
        sleep 0.1
    done
    step check-in-use "$USER_NAME" "$CONFIG" check "${SETUP[@]}" --loopback
    kill $holder $sleeper
    wait $holder $sleeper 2>/dev/null

    # Data out of each port, to the chardev file behind its UART.
    i=0
    for dev in $(awk '{ print $1 }' "$OUT/format-conf.out"); do
        letter=$(echo ABCD | cut -c$((i + 1)))
        step "send-$letter" "$USER_NAME" bash -c \
            "stty -F $dev 115200 raw -echo && printf 'QL-4S port $letter on $dev\n' >$dev"
        i=$((i + 1))
    done
    # The set-up with the card's IRQ 2, the PC's 9, which ACPI holds here
    # (QEMU's, as on many PCs): the note says so, and ttyS4 and above cannot
    # take it. Last, as it leaves the ports on IRQ 9.
    step irq9-text root "$CONFIG" serial-conf --ports "$PORTS" --irq 2
    step irq9-apply root "$CONFIG" serial-conf --ports "$PORTS" --irq 2 --apply
    step irq9-check "$USER_NAME" "$CONFIG" check --ports "$PORTS" --irq 2 --loopback
    ;;
bad)
    # D named 16550A without autoconfig: the kernel keeps the type it is told.
    d=$(awk 'NR == 4 { print $1 }' "$OUT/format-conf.out")
    step named-uart root bash -c "setserial $d port 0x${PORTS##*,} irq $IRQ uart 16550A baud_base 115200 && setserial -g $d"
    step check-named "$USER_NAME" "$CONFIG" check "${SETUP[@]}" --loopback
    ;;
esac

cat /proc/interrupts >"$OUT/interrupts.txt"
dmesg >"$OUT/dmesg.txt" 2>&1
touch "$OUT/done"
