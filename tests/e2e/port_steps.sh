# Steps in the "Port Resources" pop-up shared by the port-resource scenarios,
# sourced after lib.sh.

# Places in the pop-up's client area (the panel at its origin).
CONFIG_BUTTON="132 76"
PORT_EDIT=("52 32" "52 58" "52 84" "52 110")
IRQ_COMBO="220 32"
USE_BUTTON="132 148"

click_point() { local x y; read -r x y <<<"$2"; click_in "$1" "$x" "$y"; }

# Opens and pins the "Port Resources" pop-up, presses "Configure Port
# Resources..." (OK to the access warning), types the ports 3F8 2F8 3E8 2E8,
# chooses the IRQ $1 and presses "Use These Resources". Sets popup to the
# pop-up's window.
enter_port_resources()
{
    local irq=$1 ports=(3F8 2F8 3E8 2E8) i x y before
    ring_point COMBaseHighlight
    point_at "$PX" "$PY"
    wait_window "Port Resources" 5
    popup=$WID
    xdotool click 1

    click_point "$popup" "$CONFIG_BUTTON"
    wait_window "Access Warning" 5
    keys_in "$WID" Return
    wait_gone "Access Warning"

    for i in 0 1 2 3; do
        read -r x y <<<"${PORT_EDIT[$i]}"
        type_in "$popup" "$x" "$y" "${ports[$i]}"
    done
    before=$(app_windows)
    click_point "$popup" "$IRQ_COMBO"
    wait_new_window "$before"
    xdotool type "$irq"
    xdotool key Return
    wait_until '[ "$(app_windows)" = "$before" ]' 30 || fail "the IRQ list did not close"

    click_point "$popup" "$USE_BUTTON"
}
