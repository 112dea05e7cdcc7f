#!/usr/bin/env bash
# A setup window that is neither maximised nor at the screen's origin, on a
# wide screen (run with E2E_SCREEN=3840x1080): restored by a double click on
# its title bar and dragged by it to the right half of the screen, it still
# shows the photograph, and a ring's pop-up opens next to the picture, not
# where the picture stands inside the window; pointing from the ring into the
# pop-up keeps it, pointing away from it closes it.
. "$(dirname "$0")/lib.sh"

start_wm
start_app
board_origin
dismiss_help
wait_window Setup
setup=$WID

window_geometry "$setup"
point_at $((WX + WW / 3)) $((WY - FT / 2))
xdotool click --repeat 2 --delay 80 1
wait_until "! maximised $setup" 50 || fail "a double click on the title bar did not restore the window"
wait_settled "$setup"
window_geometry "$setup"
log "restored: $WW x $WH at ($WX, $WY)"

# Drag by the title bar until the window's left edge is past the middle.
point_at $((WX + WW / 3)) $((WY - FT / 2))
xdotool mousedown 1
step=$(((SCREEN_W / 2 + 100 - WX) / 10))
for _ in $(seq 10); do
    xdotool mousemove_relative -- "$step" 10
    sleep 0.05
done
xdotool mouseup 1
wait_settled "$setup"
window_geometry "$setup"
maximised "$setup" && fail "the window is maximised again"
[ "$WX" -gt $((SCREEN_W / 2)) ] || fail "the window did not reach the right half: left edge at $WX"
log "moved: $WW x $WH at ($WX, $WY)"

board_in "$setup"
point_away
wait_until "picture_at $BX $BY" 30 || fail "no photograph in the board image at ($BX, $BY)"

ring_point BaseHighlight
point_at "$PX" "$PY"
wait_window "${CAPTION[BaseHighlight]}" 5
popup=$WID
check_popup BaseHighlight "$popup"
keep_shot popup
log "'${CAPTION[BaseHighlight]}' at ($((WX - FL)), $((WY - FT))), next to the picture at ($BX, $BY)"

point_at $((WX + WW / 2)) $((WY + WH - 30))
sleep 0.5
visible "${CAPTION[BaseHighlight]}" || fail "the pop-up closed when the pointer moved into it"
point_away
wait_gone "${CAPTION[BaseHighlight]}" 5
app_running || fail "the program ended"
log "pointing into the pop-up kept it, pointing away closed it"
