#!/usr/bin/env bash
# Hovering each of the five rings opens its pop-up, captioned with the ring's
# title without '&', at its place next to the picture and with its size, the
# outer minimum applied to the window manager's frame; moving the pointer away
# closes it again.
. "$(dirname "$0")/lib.sh"

start_wm
start_app
board_origin
dismiss_help
point_away
for ring in BaseHighlight ClockHighlight COMHighlight DFHighlight COMBaseHighlight; do
    caption=${CAPTION[$ring]}
    ring_point "$ring"
    point_at "$PX" "$PY"
    wait_window "$caption" 5
    check_popup "$ring" "$WID"
    point_away
    wait_gone "$caption" 5
    log "$ring: '$caption' opened at ($PX, $PY), $WW x $WH next to the picture, and closed"
done
app_running || fail "the program ended"
