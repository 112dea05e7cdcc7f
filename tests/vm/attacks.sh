# The guest part of the attacks on the port service by a member of the group
# ql4s (sourced by tests/vm/guest.sh; the bus is checked on the host by
# attacks_check.sh). Each scenario runs between its two markers; a
# before_NAME or after_NAME function runs outside them.

FILTER_PROBE=$QL4S_BUILD/bin/portd-filter-probe

# Waits until a command succeeds, at most $1 tenths of a second; its status.
wait_until()
{
    local tenths=$1 i
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

lines_at_least() { [ "$(wc -l <"$1" 2>/dev/null || echo 0)" -ge "$2" ]; }

# A service waiting for the sequence lock (it tries every 10 ms).
a_service_waits()
{
    local pid
    for pid in $(services); do
        sleeping "$pid" && return 0
    done
    return 1
}

# The lock can be taken: no sequence holds it.
lock_free() { flock -n -x "$LOCK" true; }

# Statuses of a raw reply file, one word each.
statuses() { awk '{ printf "%s%s", (NR > 1 ? " " : ""), $1 }' "$1"; }

# 1. A limit of 4 open files, set when the service starts and set with
#    prlimit on a running service: no sequence begins, not even at a free
#    base, and the reason says why. Nothing but the probe's read reaches the
#    bus.
scenario_nofile_limit()
{
    local start running
    start=$(as_user "$MEMBER" timeout 30 "$TOOL" raw --nofile 4 "B 1F0" "O 1F1 1" "O 1F2 5A" \
        "B 3F0" "O 3F1 1" "O 3F2 C" "B 300" "O 301 1" 2>&1)
    echo "limit at start:"$'\n'"$start"
    running=$(as_user "$MEMBER" timeout 30 "$TOOL" raw "I 61" "L 4" "B 1F0" "O 1F1 1" "O 1F2 5A" \
        "B 3F0" "O 3F1 1" "O 3F2 C" "B 300" "O 301 1" 2>&1)
    echo "prlimit on the running service:"$'\n'"$running"
    [ "$(awk '{ print $1 }' <<<"$start" | tr '\n' ' ')" = "5 5 5 5 5 5 5 5 " ] ||
        fail "under a limit at start: not every request refused as unchecked"
    [ "$(awk '{ print $1 }' <<<"$running" | tr '\n' ' ')" = "0 5 1 1 5 1 1 5 1 " ] ||
        fail "under prlimit: not every request after the probe refused as unchecked"
    grep -q "^5 .. cannot check which ports are in use: " <<<"$start$running" ||
        fail "no reason 'cannot check which ports are in use'"
}

# 2. Root moves a UART to 0x310 (the serial driver claims 0310-0317, which a
#    member's /proc/ioports shows as 0000-0000): the command line refuses
#    base 310 naming the driver, and writes nothing. (setserial opens the
#    port, and the driver then resets the UART's FIFOs: only outside the
#    markers.)
before_claimed_uart()
{
    setserial -G /dev/ttyS1 >/tmp/ttyS1.setting 2>&1
    setserial /dev/ttyS1 port 0x310 uart 16550A
    setserial -G /dev/ttyS1 >/tmp/ttyS1.now 2>&1
}
after_claimed_uart()
{
    setserial /dev/ttyS1 $(cut -d' ' -f2- /tmp/ttyS1.setting) 2>/dev/null
}
scenario_claimed_uart()
{
    local out status=0
    echo "ttyS1 before: $(cat /tmp/ttyS1.setting); now: $(cat /tmp/ttyS1.now)"
    echo "root's /proc/ioports: $(grep -i '0310' /proc/ioports)"
    echo "a member's: $(as_user "$MEMBER" grep serial /proc/ioports | tr '\n' ' ')"
    grep -q '^ *0310-0317 : serial' /proc/ioports || fail "the kernel did not claim 0310-0317"
    # --force: the check of the command line itself would stop at the ports
    # that the guest's serial driver lists; the service must refuse on its own.
    out=$(as_user "$MEMBER" timeout 60 "$CONFIG" write --yes --force --base 310 --ports 3F8,2F8,3E8,2E8 \
        --irq 4 </dev/null 2>&1) || status=$?
    echo "$out"
    echo "status $status"
    [ $status -ne 0 ] || fail "ql4s-config reported success at base 310"
    grep -q "(serial)" <<<"$out" || fail "the refusal does not name the serial driver"
}

# 3. The service file is replaced (a new inode, as an upgrade does) while a
#    member's sequence holds the lock: a second member's write started from
#    the new file waits, and the two sequences reach the bus whole, one after
#    the other.
scenario_replaced_service()
{
    local a=/tmp/replaced-a.txt b=/tmp/replaced-b.txt go=/tmp/go-replaced pa pb sa=0 sb=0
    local before after
    cp -p "$QL4S_PORTD" "$QL4S_PORTD.new" && give_privileges "$QL4S_PORTD.new" ||
        fail "cannot prepare the new service file"
    before=$(stat -c %i "$QL4S_PORTD")
    as_user "$MEMBER" timeout 60 "$TOOL" raw "B 300" "O 301 1" "W $go" "O 302 A1" "E" >"$a" 2>&1 &
    pa=$!
    wait_until 300 lines_at_least "$a" 2 || fail "the first sequence did not begin: $(cat "$a")"
    mv -f "$QL4S_PORTD.new" "$QL4S_PORTD"
    after=$(stat -c %i "$QL4S_PORTD")
    echo "service file replaced: inode $before, now $after ($(getcap "$QL4S_PORTD"))"
    as_user "$MEMBER" timeout 60 "$TOOL" write 300 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA >"$b" 2>&1 &
    pb=$!
    wait_until 300 a_service_waits
    local waited=$?
    touch "$go"
    wait $pa || sa=$?
    wait $pb || sb=$?
    echo "first (raw): status $sa: $(tr '\n' '|' <"$a")"
    echo "second (from the new file): status $sb: $(cat "$b")"
    [ "$before" != "$after" ] || fail "the file was not replaced"
    [ $waited -eq 0 ] || fail "the second writer's service did not wait for the lock"
    [ "$(statuses "$a")" = "0 0 0 0" ] || fail "the first sequence was not whole"
    [ $sb -eq 0 ] || fail "the second writer did not write its whole sequence"
}

# 4. A member's client stops (SIGSTOP) in the middle of its sequence: the
#    service ends the sequence after the client's silence, another member
#    writes, and the stopped client's later writes are refused.
scenario_stopped_client()
{
    local a=/tmp/stopped-a.txt go=/tmp/go-stopped pa start freed sa=0 out sb=0
    (as_user_exec "$MEMBER" timeout 120 "$TOOL" raw "B 300" "O 301 1" "O 302 C1" "W $go" \
        "O 301 2" "O 302 C2" "E" >"$a" 2>&1) &
    pa=$!
    wait_until 300 lines_at_least "$a" 3 || fail "the sequence did not begin: $(cat "$a")"
    pkill -STOP -P $pa 2>/dev/null
    kill -STOP $pa
    start=$(date +%s%N)
    wait_until 300 lock_free || fail "the sequence of the stopped client still holds the lock"
    freed=$((($(date +%s%N) - start) / 1000000))
    echo "client stopped; the lock was free again after $freed ms"
    out=$(as_user "$MEMBER" timeout 60 "$TOOL" write 300 D1 D2 D3 D4 D5 D6 D7 D8 D9 DA 2>&1) || sb=$?
    echo "second writer: status $sb: $out"
    touch "$go"
    pkill -CONT -P $pa 2>/dev/null
    kill -CONT $pa
    wait $pa || sa=$?
    echo "stopped client, continued: status $sa: $(tr '\n' '|' <"$a")"
    [ $sb -eq 0 ] || fail "the second writer could not write"
    [ "$(statuses "$a")" = "0 0 0 1 1 0" ] || fail "the stopped client's later writes were not refused"
    grep -q "sent nothing" "$a" || fail "the refusal does not say that the sequence was ended"
}

# 5. A member stops the service the library started, in the middle of a
#    sequence: the library gives up within its reply timeout, says the write
#    failed, and has ended the service, so the queued write never reaches
#    the bus.
scenario_stopped_service()
{
    local out status=0 took
    out=$(as_user "$MEMBER" timeout 60 "$TOOL" write-stop 300 2>&1) || status=$?
    echo "$out"
    took=$(awk '{ print $3 }' <<<"$out")
    [ $status -eq 0 ] || fail "the library did not report the failure and end its service"
    [ -n "$took" ] && [ "$took" -le 11000 ] || fail "the library took $took ms"
}

# 6. Messages that are not one 8-byte request: refused, and no port touched.
scenario_oversized_request()
{
    local out
    out=$(as_user "$MEMBER" timeout 30 "$TOOL" raw "B 300 0 C" "O 301 1" "B 300 0 4" "B 300 0 9" 2>&1)
    echo "$out"
    [ "$(awk '{ print $1 }' <<<"$out" | tr '\n' ' ')" = "4 1 4 4 " ] ||
        fail "a message of another size was not refused"
}

# 7. The running service's capabilities and system-call filter; the same
#    filter, installed by a test program, kills it at iopl (even as root,
#    who may otherwise call it) and at an ioperm of other ports.
scenario_allow_list()
{
    local a=/tmp/allow-a.txt go=/tmp/go-allow pa service status
    (as_user_exec "$MEMBER" timeout 60 "$TOOL" raw "I 61" "W $go" "E") >"$a" 2>&1 &
    pa=$!
    wait_until 300 lines_at_least "$a" 1 || fail "the service did not answer"
    service=$(services)
    [ "$(wc -w <<<"$service")" -eq 1 ] || fail "not one service running: '$service'"
    grep -E '^(CapInh|CapPrm|CapEff|CapBnd|CapAmb|NoNewPrivs|Seccomp):' "/proc/$service/status" |
        sed "s/^/service $service: /"
    local prm eff sec
    prm=$(sed -n 's/^CapPrm:[[:space:]]*//p' "/proc/$service/status")
    eff=$(sed -n 's/^CapEff:[[:space:]]*//p' "/proc/$service/status")
    sec=$(sed -n 's/^Seccomp:[[:space:]]*//p' "/proc/$service/status")
    touch "$go"
    wait $pa
    [ "$prm" = 0000000000020000 ] && [ "$eff" = 0000000000020000 ] ||
        fail "the running service holds more than cap_sys_rawio"
    [ "$sec" = 2 ] || fail "the running service has no system-call filter"
    for call in "iopl" "ioperm 70 2" "ioperm 3F9 2" "ioperm 0 400" "ioperm 301 2"; do
        status=0
        "$FILTER_PROBE" $call >/tmp/probe.txt 2>&1 || status=$?
        echo "portd-filter-probe $call, as root: status $status $(cat /tmp/probe.txt)"
        case $call in
        "ioperm 301 2") [ $status -eq 0 ] || fail "the filter refused ioperm(0x301, 2)" ;;
        *) [ $status -eq 159 ] || fail "the filter let $call through (status $status)" ;;
        esac
    done
    status=0
    as_user "$MEMBER" "$FILTER_PROBE" iopl >/dev/null 2>&1 || status=$?
    echo "portd-filter-probe iopl, as a member: status $status"
    [ $status -eq 159 ] || fail "the filter did not kill a member's iopl"
}
