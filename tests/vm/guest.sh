#!/bin/bash
# The guest part of the port-access checks (tests/vm/vm.sh), run as root in a
# chroot of the host's root filesystem under a tmpfs overlay (tests/vm/init).
# It adds the group ql4s with one member and one user outside it, installs the
# build as scripts/build.sh install does (the port service root:ql4s, 0750,
# cap_sys_rawio,cap_sys_admin+p; its lock), records what the kernel lists as port owners, then runs each
# scenario between two marker writes to an unused port. Every scenario leaves
# NAME.log and NAME.status in /vm-out; /vm-out/done tells the host that all
# of them ran.
set -u
. /vm-out/env
OUT=/vm-out
TOOL=$QL4S_BUILD/bin/portio-tool
PROGRAM=$QL4S_BUILD/bin/ql4s-setup
LOCK=/var/lib/ql4s-setup/portd.lock # the port service's sequence lock
MEMBER=vmcard # in the group ql4s
OTHER=vmother # not in it
export PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin

log() { echo "[guest $(cut -d" " -f1 /proc/uptime) s] $*"; }

# A byte written by root to the marker port through /dev/port.
mark()
{
    printf "\\x$(printf %02x "$1")" | dd of=/dev/port bs=1 seek=$((VM_MARK)) conv=notrunc status=none
}

# Runs a command as a user, with the user's groups and a plain environment
# (further NAME=VALUE arguments before the command add to it).
as_user()
{
    local user=$1
    shift
    setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups -- \
        env -i HOME="/home/$user" USER="$user" LOGNAME="$user" PATH="$PATH" LANG=C.UTF-8 "$@"
}

# The same in place of the calling (sub)shell, so that its process id becomes
# the command's: ( as_user_exec USER ... ) & and $! is the command.
as_user_exec()
{
    local user=$1
    shift
    exec setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups -- \
        env -i HOME="/home/$user" USER="$user" LOGNAME="$user" PATH="$PATH" LANG=C.UTF-8 "$@"
}

# Prints the reason and ends the scenario (scenarios run in subshells).
fail()
{
    echo "FAIL: $*"
    exit 1
}

setup_users()
{
    getent group ql4s >/dev/null || groupadd --system ql4s || return 1
    useradd -M -N -d "/home/$MEMBER" -s /bin/bash -G ql4s "$MEMBER" || return 1
    useradd -M -N -d "/home/$OTHER" -s /bin/bash "$OTHER" || return 1
    for u in "$MEMBER" "$OTHER"; do
        install -d -o "$u" -g "$(id -g "$u")" -m 0700 "/home/$u"
    done
    log "users: $(id "$MEMBER"); $(id "$OTHER")"
}

# What scripts/build.sh install gives the port service's file.
give_privileges()
{
    chown root:ql4s "$1" && chmod 0750 "$1" && setcap cap_sys_rawio,cap_sys_admin+p "$1"
}

# Installs the build with cmake --install (into the overlay: the host is not
# touched), then gives the port service what scripts/build.sh install gives
# it as root. Its folder is a tmpfs: file capabilities need extended
# attributes.
install_build()
{
    mkdir -p "$(dirname "$QL4S_PORTD")" &&
        mount -t tmpfs -o mode=0755 portd "$(dirname "$QL4S_PORTD")" || return 1
    cmake --install "$QL4S_BUILD" >"$OUT/install.log" 2>&1 || { log "cmake --install failed"; return 1; }
    [ -f "$QL4S_PORTD" ] || { log "cmake --install put no port service at $QL4S_PORTD"; return 1; }
    give_privileges "$QL4S_PORTD" || return 1
    install -d -o root -g ql4s -m 0750 "$(dirname "$LOCK")" &&
        install -o root -g ql4s -m 0640 /dev/null "$LOCK" || return 1
    log "service: $(ls -l "$QL4S_PORTD"); $(getcap "$QL4S_PORTD"); lock: $(ls -l "$LOCK")"
}

record_port_owners()
{
    cat /proc/ioports >"$OUT/ioports-root.txt"
    as_user "$MEMBER" cat /proc/ioports >"$OUT/ioports-user.txt"
    local d
    for d in /sys/bus/pnp/devices/*; do
        echo "$(basename "$d") $(cat "$d/id" | tr '\n' ' ')-- $(tr '\n' ' ' <"$d/resources")"
    done >"$OUT/pnp.txt"
}

# Runs an end-to-end scenario of tests/e2e as a user, under Xvfb, with the
# build's real port library on the program's library path.
e2e_as()
{
    local user=$1 status=0
    shift
    as_user "$user" QL4S_BIN="$PROGRAM" QL4S_SIMLIB="$QL4S_BUILD/lib" E2E_OUT=/tmp/e2e-out \
        E2E_REAL_CARD=1 E2E_SLOWER=4 timeout -k 5 400 bash "$QL4S_SRC/tests/e2e/run.sh" "$@" || status=$?
    if [ -d /tmp/e2e-out ]; then
        mkdir -p "$OUT/e2e" && cp -r /tmp/e2e-out/. "$OUT/e2e/"
        rm -rf /tmp/e2e-out
    fi
    return $status
}

# 1. A member of ql4s writes 3F8 2F8 3E8 2E8, IRQ 4, at control base 300
#    with the program (the bus is checked on the host).
scenario_port_write() { e2e_as "$MEMBER" port_write; }

# 2. A user outside the group: the warning at start, after the confirmation
#    the error box instead of the closing message. Nor can that user start
#    the service directly, and the library says why.
scenario_not_in_group()
{
    e2e_as "$OTHER" port_write missing || return 1
    local probe raw
    probe=$(as_user "$OTHER" timeout 30 "$TOOL" probe 2>&1)
    raw=$(as_user "$OTHER" timeout 30 "$TOOL" raw "I 61" 2>&1)
    echo "portio-tool probe: $probe"
    echo "portio-tool raw 'I 61': $raw"
    [[ $probe == "AA55 2 "?* ]] || fail "the probe does not answer 0xAA55 with the reason 'not permitted'"
    [[ $raw == "spawn Permission denied" ]] || fail "the user could start the service"
}

# 3. Requests the program never makes, sent to the service directly: each
#    answered with a refusal and a reason. A request set, then the statuses
#    of its replies (0 allowed, 1 refused).
REQUESTS=(
    "O CF8 1|1"
    "B 300;O CF8 1|0 1"
    "B 300;O CFC 1|0 1"
    "O 70 5|1"
    "B 300;O 70 5|0 1"
    "I 70|1"
    "I CFC|1"
    "B 300;O 301 0|0 1"
    "B 300;O 301 B|0 1"
    "B 300;O 302 5|0 1"
    "B 305|1"
    "B 400|1"
    "B 0;O 1 1|1 1"
    "B 40;O 41 1|1 1"
    "B 60;O 61 1|1 1"
    "B 70;O 71 1|1 1"
    "B 1F0;O 1F1 1|1 1"
    "B 3F0;O 3F1 1|1 1"
)
scenario_refused_requests()
{
    local entry requests expected args got reply failed=0
    for entry in "${REQUESTS[@]}"; do
        requests=${entry%|*}
        expected=${entry#*|}
        IFS=';' read -r -a args <<<"$requests"
        reply=$(as_user "$MEMBER" timeout 30 "$TOOL" raw "${args[@]}" 2>&1)
        got=$(awk '{ printf "%s%s", (NR > 1 ? " " : ""), $1 }' <<<"$reply")
        echo "raw ${requests//;/ + }: $(tr '\n' '|' <<<"$reply")"
        if [ "$got" != "$expected" ]; then
            echo "  FAIL: statuses '$got', expected '$expected'"
            failed=1
        elif awk '$1 != 0 && NF < 3 { bad = 1 } END { exit !bad }' <<<"$reply"; then
            echo "  FAIL: a refusal without a reason"
            failed=1
        fi
    done
    return $failed
}

# The port service processes, or those started by process $1.
services()
{
    local p comm ppid
    for p in /proc/[0-9]*; do
        { read -r comm <"$p/comm"; } 2>/dev/null || continue
        [ "$comm" = ql4s-portd ] || continue
        ppid=$(awk '/^PPid:/ { print $2 }' "$p/status" 2>/dev/null)
        [ -z "${1:-}" ] || [ "$ppid" = "$1" ] && echo "${p#/proc/}"
    done
    return 0
}

# Whether a process sleeps in nanosleep or clock_nanosleep: a service that
# waits for the sequence lock tries it every 10 ms.
sleeping() { local nr rest; read -r nr rest <"/proc/$1/syscall" 2>/dev/null && [[ $nr == 35 || $nr == 230 ]]; }

# 4. Two members' programs write at once (different values, same base): both
#    report their whole sequence written. The sequence lock is held here
#    until both services wait for it, so both sequences are under way at
#    the same time when it is released.
scenario_two_writers()
{
    local a=/tmp/writer-a.txt b=/tmp/writer-b.txt pa pb sa=0 sb=0 lock waiting="" i pid
    exec {lock}<"$LOCK"
    flock -x $lock
    as_user "$MEMBER" timeout 60 "$TOOL" write 300 11 12 13 14 15 16 17 18 19 1A >"$a" 2>&1 &
    pa=$!
    as_user "$MEMBER" timeout 60 "$TOOL" write 300 21 22 23 24 25 26 27 28 29 2A >"$b" 2>&1 &
    pb=$!
    for i in $(seq 300); do
        waiting=""
        for pid in $(services); do
            sleeping "$pid" && waiting="$waiting $pid"
        done
        [ "$(wc -w <<<"$waiting")" -ge 2 ] && break
        sleep 0.05
    done
    flock -u $lock
    exec {lock}<&-
    echo "services waiting for the lock:${waiting:- none} (released $((i * 50)) ms or more after the start)"
    wait $pa || sa=$?
    wait $pb || sb=$?
    echo "writer a (11..1A): status $sa: $(cat "$a")"
    echo "writer b (21..2A): status $sb: $(cat "$b")"
    [ "$(wc -w <<<"$waiting")" -ge 2 ] || fail "the two services did not both wait for the sequence lock"
    [ $sa -eq 0 ] && [ $sb -eq 0 ] || fail "a writer did not write its whole sequence"
}

# CapEff of a process as a hexadecimal number.
cap_eff() { sed -n 's/^CapEff:[[:space:]]*//p' "/proc/$1/status"; }

# 5. The installed program: no capability on it; a plugin from a folder the
#    user controls runs in it without any; the service it starts has exactly
#    cap_sys_rawio and ends with it.
scenario_no_capability()
{
    local caps home=/home/$MEMBER app service probe i
    [ -x "$QL4S_INSTALLED" ] || fail "no installed program at $QL4S_INSTALLED"
    caps=$(getcap "$QL4S_INSTALLED" 2>&1)
    echo "getcap $QL4S_INSTALLED: '${caps}'"
    [ -z "$caps" ] || fail "the program has a file capability"
    echo "getcap on the service: $(getcap "$QL4S_PORTD")"

    mkdir -p "$home/plugins/platformthemes"
    cp "$QL4S_CAPPROBE"/platformthemes/*.so "$home/plugins/platformthemes/"
    chown -R "$MEMBER" "$home/plugins"
    probe=$home/capprobe.txt
    (as_user_exec "$MEMBER" QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$home/plugins" \
        QT_QPA_PLATFORMTHEME=capprobe CAPPROBE_OUT="$probe" "$QL4S_INSTALLED" >/tmp/program.log 2>&1) &
    app=$!
    service=""
    for i in $(seq 600); do
        service=$(services "$app")
        [ -s "$probe" ] && [ -n "$service" ] && break
        kill -0 $app 2>/dev/null || break
        sleep 0.1
    done
    echo "plugin in the program (pid $app): $(tr '\n' ' ' <"$probe" 2>/dev/null)"
    echo "program: CapEff $(cap_eff $app 2>/dev/null)"
    [ -n "$service" ] && echo "service (pid $service): CapEff $(cap_eff "$service"), $(grep -E '^Cap(Prm|Inh|Amb)' "/proc/$service/status" | tr '\n\t' '  ')"
    local plugin_eff program_eff service_eff
    plugin_eff=$(sed -n 's/^CapEff:[[:space:]]*//p' "$probe" 2>/dev/null)
    program_eff=$(cap_eff $app 2>/dev/null)
    service_eff=$(cap_eff "$service" 2>/dev/null)
    kill $app 2>/dev/null
    wait $app 2>/dev/null
    for i in $(seq 100); do
        kill -0 "$service" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$service" 2>/dev/null && fail "the service outlived the program"
    [ -n "$plugin_eff" ] || { cat /tmp/program.log; fail "the plugin did not run in the program"; }
    [ "$plugin_eff" = 0000000000000000 ] || fail "the plugin ran with capabilities $plugin_eff"
    [ "$program_eff" = 0000000000000000 ] || fail "the program has capabilities $program_eff"
    [ -n "$service" ] || fail "the program did not start the service"
    # CAP_SYS_RAWIO is capability 17.
    [ "$service_eff" = 0000000000020000 ] || fail "the service's effective set is $service_eff"
    echo "service ended with the program"
}

# 6. and 7. The command line writes the same resources, as a member of ql4s
#    (status 0) and as a user outside it (status 1, the reason on standard
#    error). --force: the guest's own serial port may hold 3F8 and IRQ 4,
#    which would stop the write before it reaches the service.
CONFIG=$QL4S_BUILD/bin/ql4s-config
config_write_as()
{
    local status=0
    as_user "$1" timeout 60 "$CONFIG" write --yes --force --base 300 --ports 3F8,2F8,3E8,2E8 --irq 4 \
        </dev/null 2>&1 || status=$?
    echo "status $status"
    return $status
}
scenario_config_write() { config_write_as "$MEMBER"; }
scenario_config_not_in_group()
{
    local status=0 out
    out=$(config_write_as "$OTHER") || status=$?
    echo "$out"
    [ $status -eq 1 ] || fail "ql4s-config ended with status $status, not 1"
    grep -q 'not in the group ql4s' <<<"$out" || fail "ql4s-config did not say why"
}

# 8. The command line writes the resources that the serial-port boots
#    (serial.sh) decode from the bus: ports 280, 288, 3F8, 2F8 on IRQ 5
#    (--force: the guest's own serial driver lists 3F8 and 2F8).
scenario_serial_write()
{
    local status=0
    as_user "$MEMBER" timeout 60 "$CONFIG" write --yes --force --base 300 --ports 280,288,3F8,2F8 --irq 5 \
        </dev/null 2>&1 || status=$?
    echo "status $status"
    return $status
}

. "$QL4S_SRC/tests/vm/attacks.sh"

log "setting up"
setup_users || log "cannot add the users"
install_build || log "cannot install the build"
record_port_owners

for entry in $VM_SCENARIOS; do
    n=${entry%%:*}
    s=${entry#*:}
    log "scenario $n: $s"
    ! declare -F "before_$s" >/dev/null || "before_$s" >"$OUT/$s.setup.log" 2>&1
    mark $n
    status=0
    ("scenario_$s") >"$OUT/$s.log" 2>&1 || status=$?
    mark $((n | 0x80))
    ! declare -F "after_$s" >/dev/null || "after_$s" >>"$OUT/$s.log" 2>&1
    echo $status >"$OUT/$s.status"
    log "scenario $n: $s: status $status"
done
touch "$OUT/done"
