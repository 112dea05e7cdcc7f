#!/usr/bin/env bash
# The Linux additions of the port-resource write, with the simulated card
# whose stand-in for /proc/ioports gives 2F8-2FF to "serial": after "Use These
# Resources" the "Resources in Use" warning names that device before the
# question.
#   serial_ports.sh          OK on the warning: the question, the 20 writes,
#                            the closing message, then "Serial Ports for
#                            Linux"; Copy puts its lines on the clipboard, and
#                            File | Serial Ports for Linux... shows it again
#   serial_ports.sh cancel   Cancel on the warning: no question, nothing
#                            written, the entries stay
. "$(dirname "$0")/lib.sh"
cancel=${1:-}

. "$(dirname "$0")/port_steps.sh"
SERIAL="Serial Ports for Linux"

clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
command -v xclip >/dev/null || fail "xclip is missing (scripts/build.sh installs it)"

printf '0000-0cf7 : PCI Bus 0000:00\n  02f8-02ff : serial\n' >"$WORK/ioports.txt"
start_wm
start_app DODED32_SIM_IOPORTS="$WORK/ioports.txt"
board_origin
setup=$WID
dismiss_help

enter_port_resources 5
wait_window "Resources in Use" 5
warning=$WID
visible Confirmation && fail "the question came before the warning"
if [ -n "$cancel" ]; then
    keys_in "$warning" Escape
    wait_gone "Resources in Use"
    # The question would follow at once, in the same click handler.
    wait_until 'visible Confirmation' 5 && fail "the question followed a cancelled warning"
    [ -z "$(trace_writes)" ] || fail "writes reached the card after Cancel"
    app_running || fail "the program ended"
    log "warning cancelled, nothing written"
    exit 0
fi
keys_in "$warning" Return
wait_gone "Resources in Use"
wait_window Confirmation 5
keys_in "$WID" Return
wait_until '[ "$(trace_writes | wc -l)" -ge 20 ]' 100 || fail "the program did not write 20 times"
wait_window Confirmation 5
visible "$SERIAL" && fail "the serial ports window came before the closing message"
keys_in "$WID" Return
wait_gone Confirmation

wait_window "$SERIAL" 5
serial=$WID
keys_in "$serial" alt+c
wait_until '[ -n "$(clipboard)" ]' 50 || fail "Copy put nothing on the clipboard"
expected="/dev/ttyS0 port 0x3F8 irq 5 uart 16550A baud_base 115200 autoconfig
/dev/ttyS1 port 0x2F8 irq 5 uart 16550A baud_base 115200 autoconfig
/dev/ttyS2 port 0x3E8 irq 5 uart 16550A baud_base 115200 autoconfig
/dev/ttyS3 port 0x2E8 irq 5 uart 16550A baud_base 115200 autoconfig"
if [ "$(clipboard | grep '^/dev/')" != "$expected" ]; then
    clipboard >&2
    fail "the copied serial.conf lines differ"
fi
[ "$(clipboard | grep -c '^setserial /dev/ttyS[0-3] ')" = 4 ] || fail "the copied setserial commands are missing"
keys_in "$serial" alt+F4
wait_gone "$SERIAL"

# Again from the File menu, with the same entries.
before=$(app_windows)
keys_in "$setup" alt+f
wait_new_window "$before"
xdotool key s
wait_window "$SERIAL" 5
app_running || fail "the program ended"
log "warning named the device, 20 writes, serial ports shown, copied and shown again"
