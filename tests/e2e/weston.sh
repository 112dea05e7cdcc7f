#!/usr/bin/env bash
# A Wayland session: weston runs nested on this X server (its X11 backend,
# 1280 x 1024, on a larger screen) with its XWayland, and the program starts
# in it with QT_QPA_PLATFORM unset. It must go through XWayland: its windows
# are X windows of weston's X display. The pointer, moved by xdotool on
# weston's window, reaches the program through weston: hovering a ring opens
# its pop-up next to the picture; moving from the ring into the pop-up keeps
# it; moving away closes it. A click on the setup window brings it over the
# pinned pop-up (weston's stacking); choosing the pop-up's Settings entry
# twice brings the pop-up back in front. Skipped (status 77) where weston or
# Xwayland is not installed.
. "$(dirname "$0")/lib.sh"

for tool in weston Xwayland; do
    command -v "$tool" >/dev/null || {
        echo "SKIP [$SCENARIO]: $tool is not installed (Debian packages weston, xwayland)"
        exit 77
    }
done

mkdir -p -m 0700 "$WORK/wayland"
cat >"$WORK/weston.ini" <<'INI'
[core]
xwayland=true
[shell]
panel-position=none
background-color=0xff303030
INI
XDG_RUNTIME_DIR="$WORK/wayland" weston --backend=x11-backend.so --width=1280 --height=1024 \
    --xwayland --socket=wayland-ql4s --config="$WORK/weston.ini" --log="$WORK/weston.log" &
WM_PID=$!
wait_until "grep -q 'xserver listening on display' '$WORK/weston.log' 2>/dev/null" 100 ||
    fail "weston did not start its XWayland ($(tail -n 3 "$WORK/weston.log" 2>/dev/null))"
# The program and its windows are on weston's X display; the pointer moves
# on this X server's screen, which weston's window covers from (0, 0).
DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log")
export DISPLAY

# Whether window $1 is the active one, as weston's window manager says.
active_is() { [ "$(($(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# *\(0x[0-9a-f]*\).*/\1/p')))" = "$(($1))" ]; }

# Whether the screen shows window $1 as the program draws it: its client area
# on the screen differs from the window's own pixels in few places (a
# blinking text cursor, say), not all over as where another window covers it.
shown_on_screen()
{
    window_geometry "$1"
    import -window "$1" "$WORK/own.png" 2>/dev/null || return 1
    DISPLAY=$SCREEN_DISPLAY import -window root -crop "${WW}x${WH}+${WX}+${WY}" +repage \
        "$WORK/seen.png" 2>/dev/null || return 1
    local differ
    differ=$(compare -metric AE -fuzz 2% "$WORK/own.png" "$WORK/seen.png" null: 2>&1 || true)
    [ "${differ%%.*}" -lt $((WW * WH / 20)) ] 2>/dev/null
}

APP_CHOOSES_PLATFORM=1 start_app WAYLAND_DISPLAY=wayland-ql4s XDG_SESSION_TYPE=wayland \
    XDG_RUNTIME_DIR="$WORK/wayland"
wait_window Setup 30
setup=$WID
log "the setup window is X window $setup on weston's XWayland $DISPLAY"
wait_until "maximised $setup" 50 || fail "the setup window is not maximised"
board_in "$setup"
wait_window "$HELP" 10
keep_shot started
# The help window opens over the picture; Escape presses its Start, which
# opens and pins the first ring's pop-up, and Escape closes that.
keys_in "$WID" Escape
wait_gone "$HELP"
wait_window "Control Base Address" 10
pinned=$WID
# weston brings the setup window over the pinned pop-up when it is clicked
# (its menu bar here); choosing the pop-up's menu entry twice closes it and
# opens it again in front.
window_geometry "$setup"
click_at $((WX + WW - 40)) $((WY + MENU_H / 2))
wait_until "active_is $setup" 50 || fail "a click on the menu bar did not activate the setup window"
keep_shot pinned-clicked
shown_on_screen "$pinned" || log "the setup window covers the pinned pop-up"
# Chooses "Control Base Address" in the Settings menu by its key, and waits
# for the menu to close. The menu drops down right below the menu bar: weston
# moved the maximised window's frame without telling the program, which
# takes its place from the X server again.
choose_base_address()
{
    local before bar_bottom
    before=$(app_windows)
    window_geometry "$setup"
    bar_bottom=$((WY + MENU_H))
    keys_in "$setup" alt+s
    wait_new_window "$before"
    window_geometry "$WID"
    [ "$WY" -ge $((bar_bottom - 2)) ] && [ "$WY" -le $((bar_bottom + 2)) ] ||
        fail "the Settings menu opens at y $WY, not below the menu bar (y $bar_bottom)"
    xdotool key --clearmodifiers c
    wait_until "! xwininfo -id $WID | grep -q IsViewable" 50 || fail "the Settings menu stayed open"
}
choose_base_address
wait_gone "Control Base Address"
choose_base_address
wait_window "Control Base Address" 10
pinned=$WID
wait_until "shown_on_screen $pinned" 50 || fail "the pop-up opened again is not shown in front"
keep_shot pinned-again
log "the pinned pop-up, closed and opened again from the Settings menu, is in front"
keys_in "$pinned" Escape
wait_gone "Control Base Address"
# The ring is pointed at where the picture is drawn once the window has
# settled: the picture must be there on the screen, not only in Qt's idea.
wait_until "DISPLAY=$SCREEN_DISPLAY picture_at $BX $BY" 50 ||
    fail "the screen does not show the picture at ($BX, $BY), where the maximised window centres it"

# weston follows the pointer once it has entered its window.
point_at 1300 1040
point_at 640 100
ring_point COMHighlight
point_at "$PX" "$PY"
caption=${CAPTION[COMHighlight]}
wait_window "$caption" 5
popup=$WID
# weston does not tell X clients their frame: Qt, and this check, take the
# frame window for it, shadow included; the pop-up's visible frame stands
# next to the picture, 32 pixels inside that window.
FRAME_SHADOW=32
check_popup_place COMHighlight "$popup"
keep_shot popup
log "'$caption' at ($((WX - FL + FRAME_SHADOW)), $((WY - FT + FRAME_SHADOW))), next to the picture at ($BX, $BY)"

point_at $((WX + WW / 2)) $((WY + WH - 30))
sleep 0.5
visible "$caption" || fail "the pop-up closed when the pointer moved into it"
point_at 1200 100
wait_gone "$caption" 5
app_running || fail "the program ended"
log "pointing into the pop-up kept it, pointing away closed it"
