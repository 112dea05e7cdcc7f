# The host's checks of the attacks on the port service (tests/vm/attacks.sh
# runs them in the guest); sourced by vm.sh, with its helpers.

# A limit on open files at start and by prlimit: only the probe's read of
# 0x61 (before the prlimit) on the bus.
check_nofile_limit()
{
    say "nofile_limit: on the bus: ${BUS:-nothing}"
    expect_probe "$BUS"
}

# Base 310 over a UART the kernel claimed: nothing on the bus.
check_claimed_uart()
{
    [ -z "$BUS" ] || { echo "$BUS" >&2; fail "a write reached the bus at a claimed base"; }
    say "claimed_uart: nothing on the bus"
}

# The first sequence (index 1, value A1) whole, then the second writer's 20
# writes: nothing interleaved although the service file changed between.
check_replaced_service()
{
    say "replaced_service: on the bus:"
    sed 's/^/    /' <<<"$BUS"
    expect_same "$(printf 'out 0301 01 io\nout 0302 A1 io')"$'\n'"$(sequence 300 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA)" \
        "$BUS" "not the two sequences whole, one after the other"
}

# The stopped client's two writes, then the other member's 20: nothing of the
# stopped client after it went on.
check_stopped_client()
{
    say "stopped_client: on the bus:"
    sed 's/^/    /' <<<"$BUS"
    expect_same "$(printf 'out 0301 01 io\nout 0302 C1 io')"$'\n'"$(sequence 300 D1 D2 D3 D4 D5 D6 D7 D8 D9 DA)" \
        "$BUS" "not the stopped client's two writes and then the other sequence"
}

# The two writes before the service was stopped; the queued index write 4
# never reaches the bus.
check_stopped_service()
{
    say "stopped_service: on the bus:"
    sed 's/^/    /' <<<"$BUS"
    expect_same "$(printf 'out 0301 01 io\nout 0302 01 io')" "$BUS" \
        "other accesses than the two writes before the service was stopped"
}

check_oversized_request()
{
    [ -z "$BUS" ] || { echo "$BUS" >&2; fail "a malformed request reached the bus"; }
    say "oversized_request: nothing on the bus"
}

# The running service's probe read; the filter's test program touches no port.
check_allow_list()
{
    say "allow_list: on the bus: $BUS"
    expect_probe "$BUS"
}
