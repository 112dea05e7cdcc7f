#!/usr/bin/env bash
# The whole job by keyboard alone, the pointer never moved or clicked: Enter
# on the help window presses Start, which opens "Control Base Address" with
# the focus in its field; 2A8 typed there; Next steps through the other
# settings; Escape closes the last one; the Settings menu (Alt+S) opens
# "Port Resources"; Enter on "Configure Port Resources...", OK to the access
# warning, the four ports and IRQ 4 typed, Enter on "Use These Resources",
# the question and the closing message answered with Enter, and Escape
# closes "Serial Ports for Linux". Each key goes to the window that has the
# focus by then; the scenario only waits for that window to be the active one.
. "$(dirname "$0")/lib.sh"

start_wm
start_app
wait_window Setup 20
setup=$WID

# Waits until the window named $1 is shown and is the active window.
wait_active()
{
    wait_window "$1" "${2:-10}"
    local id=$WID
    wait_until "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $id ]" 50 ||
        fail "'$1' is shown but not the active window"
    WID=$id
}

press() { xdotool key --delay 60 "$@"; }

wait_active "$HELP"
press Return
wait_gone "$HELP"

wait_active "Control Base Address"
press ctrl+a
xdotool type --delay 60 2A8
keep_shot typed

# Next from the address field: the window's tab order ends with Previous,
# Next, Done and the explanation, so Next is three back from the field.
for caption in "Baud Clock Rate" "Port Disable"; do
    press shift+Tab shift+Tab shift+Tab Return
    wait_active "$caption"
done
keep_shot stepped
press Escape
wait_gone "Port Disable"

wait_until "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $setup ]" 50 ||
    fail "the setup window did not get the focus back"
before=$(app_windows)
press alt+s
wait_new_window "$before"
press p
wait_active "Port Resources"
popup=$WID

press Return # "Configure Port Resources...", the panel's first control
wait_active "Access Warning"
press Return
wait_gone "Access Warning"
wait_until "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $popup ]" 50 ||
    fail "'Port Resources' did not get the focus back after the access warning"
# The first port's field has the focus; each field is followed by its
# up-down control in tab order, the last one by the IRQ list (Tab passes
# over "Configure Port Resources...", hidden now).
for port in 3F8 2F8 3E8 2E8; do
    press ctrl+a
    xdotool type --delay 60 "$port"
    press Tab Tab
done
xdotool type 4
press Tab Return # "Use These Resources"
keep_shot resources

wait_active Confirmation
press Return
wait_until '[ "$(trace_writes | wc -l)" -ge 20 ]' 100 || fail "the program did not write 20 times"
wait_active Confirmation
press Return
wait_gone Confirmation
wait_active "Serial Ports for Linux"
press Escape
wait_gone "Serial Ports for Linux"

check_card_writes 2A8
app_running || fail "the program ended"
log "keyboard only: 2A8, the settings stepped through, 20 writes at $(printf '%X/%X' $((b + 1)) $((b + 2)))"
