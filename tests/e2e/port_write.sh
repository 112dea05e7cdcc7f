#!/usr/bin/env bash
# The full port-resource write: in the "Port Resources" pop-up, "Configure Port
# Resources..." (confirming the access warning), ports 3F8 2F8 3E8 2E8 and
# IRQ 4, "Use These Resources" (confirming), then the closing message. The
# card trace must hold exactly the 20 writes of index and value at control
# base + 1 and + 2, and no other port I/O than the start-up probe.
#   port_write.sh missing  without port access: the warning at start, and
#                          after the confirmation an error box instead of the
#                          closing message, with nothing written
#   port_write.sh [BASE]   types BASE as the control base address first
#                          (default: the layout's 300); the writes go to the
#                          address its jumpers give (2A8 -> 2A0)
# With E2E_REAL_CARD set the program runs with the real port library: there is
# no card trace, a "Resources in Use" warning before the question is answered
# with OK, the closing message is awaited as the box that follows the
# question, and the caller checks the writes (tests/vm/ reads them off an
# emulated machine's bus).
. "$(dirname "$0")/lib.sh"
base=${1:-}
missing=""
if [ "$base" = missing ]; then
    missing=1
    base=""
fi

. "$(dirname "$0")/port_steps.sh"

start_wm
if [ -n "$missing" ]; then
    start_app DODED32_SIM_DRIVER=missing
    wait_window Warning 20
    keys_in "$WID" Return
    wait_gone Warning
else
    start_app
fi
board_origin
dismiss_help

if [ -n "$base" ]; then
    ring_point BaseHighlight
    point_at "$PX" "$PY"
    wait_window "Control Base Address" 5
    xdotool click 1
    type_in "$WID" 92 17 "$base"
    point_away
fi

enter_port_resources 4
if [ -n "${E2E_REAL_CARD:-}" ]; then
    # The machine's own serial port may sit at one of the addresses: then the
    # "Resources in Use" warning comes before the question, and OK goes on.
    wait_until 'visible "Resources in Use" || visible Confirmation' 50 || fail "no question after Use"
    if visible "Resources in Use"; then
        wait_window "Resources in Use" 5
        log "warning: resources in use"
        keys_in "$WID" Return
        wait_gone "Resources in Use"
    fi
fi
wait_window Confirmation 5
question=$WID
keys_in "$WID" Return
if [ -n "$missing" ]; then
    wait_window "Resources Not Written" 10
    visible Confirmation && fail "the closing message is shown although nothing was written"
    keys_in "$WID" Return
    wait_gone "Resources Not Written"
    [ -z "$(trace_writes)" ] || fail "writes reached the card without port access"
    app_running || fail "the program ended"
    log "error box, nothing written"
    exit 0
fi
if [ -n "${E2E_REAL_CARD:-}" ]; then
    # A "Confirmation" box other than the question; the error box instead
    # means a write did not reach the card.
    closing()
    {
        visible "Resources Not Written" && fail "the program reports the resources not written"
        local ids
        ids=$(xdotool search --onlyvisible --name '^Confirmation$' 2>/dev/null | grep -vx "$question")
        [ -n "$ids" ] && WID=${ids%%$'\n'*}
    }
    wait_until closing 100 || fail "no closing message after the confirmation"
    keys_in "$WID" Return
    wait_gone Confirmation
    app_running || fail "the program ended"
    log "closing message after the writes"
    exit 0
fi
wait_until '[ "$(trace_writes | wc -l)" -ge 20 ]' 100 || fail "the program did not write 20 times"
# The closing message, after the writes.
wait_window Confirmation 5
keys_in "$WID" Return
wait_gone Confirmation

check_card_writes "${base:-300}"
[ "$(grep -v '^out ' "$TRACE")" = "in 0061 00FF" ] || fail "port reads other than the start-up probe"
app_running || fail "the program ended"
log "20 writes at $(printf '%X/%X' $((b + 1)) $((b + 2)))"
