# Shared steps of the end-to-end scenarios, sourced by each scenario script.
# A scenario runs inside an X server of its own (run.sh starts it with
# xvfb-run), starts a window manager, then the program against the simulated
# card, and drives it with xdotool through XTEST input, as a person would: no
# hooks inside the program. Every wait is bounded; a failure keeps a
# screenshot, the card trace and the program's output in $E2E_OUT.
set -euo pipefail
# Tells run.sh that the X server came up and the scenario itself ran.
[ -n "${E2E_STARTED:-}" ] && : >"$E2E_STARTED"

: "${QL4S_BIN:?path of the ql4s-setup binary}"
: "${QL4S_SIMLIB:?folder of the simulated-card library}"
: "${E2E_OUT:?folder for traces and failure screenshots}"
: "${DISPLAY:?an X display (run the scenario through run.sh)}"

SCENARIO=${SCENARIO:-$(basename "$0" .sh)}
WORK=$(mktemp -d)
TRACE="$WORK/trace.txt"
APP_LOG="$WORK/app.log"
APP_PID=""
APP_STATUS=""
WM_PID=""
mkdir -p "$E2E_OUT"
rm -f "$E2E_OUT/$SCENARIO"-*

# The board image of the setup window and the highlight rectangles on it, in
# the image's own pixels (left, top, width, height).
BOARD_SIZE=400
declare -A RING=(
    [BaseHighlight]="32 304 49 21"
    [ClockHighlight]="95 304 13 21"
    [DFHighlight]="82 304 13 21"
    [COMHighlight]="5 64 44 217"
    [COMBaseHighlight]="156 178 84 84"
)

log() { echo "[$SCENARIO] $*"; }

# The X display whose screen the pointer moves on and the screenshots show:
# the program's own, unless it runs nested in a compositor on this one.
SCREEN_DISPLAY=$DISPLAY

shot() { DISPLAY=$SCREEN_DISPLAY import -window root "$E2E_OUT/$SCENARIO-$1.png" 2>/dev/null || true; }

# A screenshot of a moment worth looking at, kept when E2E_SHOTS is set.
keep_shot() { [ -z "${E2E_SHOTS:-}" ] || shot "$1"; }

fail()
{
    echo "FAIL [$SCENARIO]: $*" >&2
    shot failure
    [ -f "$TRACE" ] && cp "$TRACE" "$E2E_OUT/$SCENARIO-trace.txt"
    if [ -s "$APP_LOG" ]; then
        cp "$APP_LOG" "$E2E_OUT/$SCENARIO-app.log"
        echo "--- program output:" >&2
        tail -n 40 "$APP_LOG" >&2
    fi
    echo "kept in $E2E_OUT/$SCENARIO-*" >&2
    exit 1
}

cleanup()
{
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
        kill "$APP_PID" 2>/dev/null || true
        wait "$APP_PID" 2>/dev/null || true
    fi
    if [ -n "$WM_PID" ]; then
        kill "$WM_PID" 2>/dev/null || true
        wait "$WM_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# Every bound on a wait is multiplied by E2E_SLOWER (default 1), for machines
# that run the same steps slower, such as an emulated one (tests/vm/).
SLOWER=${E2E_SLOWER:-1}
# The clear margin around a window's visible frame, inside the window
# manager's frame window (weston's shadow); none elsewhere.
FRAME_SHADOW=0

for tool in xdotool xwininfo xprop import convert openbox; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/build.sh installs it)"
done

# Waits until a command succeeds, at most $2 tenths of a second (default 5 s).
wait_until()
{
    local cond=$1 tenths=$((${2:-50} * SLOWER))
    for _ in $(seq "$tenths"); do
        eval "$cond" && return 0
        sleep 0.1
    done
    return 1
}

# openbox runs its --startup command once it manages the screen.
start_wm()
{
    local marker="$WORK/wm-ready"
    openbox --startup "touch $marker" >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    wait_until "[ -f '$marker' ]" 100 || fail "window manager did not start"
    read -r SCREEN_W SCREEN_H < <(xwininfo -root | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w, h }')
}

# Starts the program against the simulated card; arguments are extra
# environment assignments (DODED32_SIM_DRIVER=missing). The platform is xcb,
# unless APP_CHOOSES_PLATFORM is set: then QT_QPA_PLATFORM is unset and the
# program chooses.
start_app()
{
    mkdir -p -m 0700 "$WORK/xdg"
    local platform=(QT_QPA_PLATFORM=xcb)
    [ -z "${APP_CHOOSES_PLATFORM:-}" ] || platform=(-u QT_QPA_PLATFORM)
    env "${platform[@]}" LD_LIBRARY_PATH="$QL4S_SIMLIB" DODED32_SIM_TRACE="$TRACE" \
        DBUS_SESSION_BUS_ADDRESS=disabled: XDG_RUNTIME_DIR="$WORK/xdg" \
        "$@" "$QL4S_BIN" >"$APP_LOG" 2>&1 &
    APP_PID=$!
}

# Waits for the program to end (at most $1 seconds) and sets APP_STATUS.
wait_exit()
{
    wait_until "! kill -0 $APP_PID 2>/dev/null" $((${1:-10} * 10)) ||
        fail "the program did not end"
    APP_STATUS=0
    wait "$APP_PID" || APP_STATUS=$?
    APP_PID=""
}

app_running() { [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; }

# Waits for a visible window with exactly this name (at most $2 seconds) and
# sets WID to it, once the window is painted. Each look is one short query: a query that fails (a window
# destroyed while xdotool reads it, a connection the loaded X server turns
# away) is only a look that found nothing, so the bound alone decides. What
# the last failing query said goes into the failure message.
wait_window()
{
    local ids="" err="$WORK/search.err"
    for _ in $(seq $((${2:-15} * 10 * SLOWER))); do
        ids=$(xdotool search --onlyvisible --name "^$1\$" 2>"$err") && [ -n "$ids" ] && break
        ids=""
        sleep 0.1
    done
    [ -n "$ids" ] || fail "no window named '$1'$([ -s "$err" ] && echo " (xdotool: $(head -c 200 "$err"))")"
    WID=${ids%%$'\n'*}
    wait_painted "$WID"
}

# Whether a window with exactly this name is shown. A query that fails says
# so on standard error, and is asked again rather than read as "no".
visible()
{
    local err="$WORK/visible.err"
    for _ in $(seq $((20 * SLOWER))); do
        [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>"$err")" ] && return 0
        [ -s "$err" ] || return 1
        sleep 0.1
    done
    return 1
}

# Waits until the window has been painted: a window that is mapped but not
# painted yet is one colour all over (the background X gave it), while each
# of the program's windows shows text.
wait_painted()
{
    local img="$WORK/painted.png"
    for _ in $(seq $((50 * SLOWER))); do
        import -window "$1" "$img" 2>/dev/null &&
            [ "$(convert "$img" -format %k info: 2>/dev/null || echo 0)" -gt 1 ] && return 0
        sleep 0.1
    done
    fail "window $1 was not painted"
}

wait_gone()
{
    wait_until "! visible '$1'" $((${2:-5} * 10)) || fail "window '$1' is still shown"
}

# The window's client area on the screen (the part inside the window
# manager's frame): WX WY WW WH; and the frame around it: FL FR FT FB.
window_geometry()
{
    eval "$(xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { print "WX=" $4 }
        /Absolute upper-left Y:/ { print "WY=" $4 }
        /^  Width:/ { print "WW=" $2 }
        /^  Height:/ { print "WH=" $2 }')"
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r FL FR FT FB <<<"${extents:-0,0,0,0}"
    [ -n "$extents" ] || frame_by_ancestor "$1"
}

# A window manager that does not publish the frame (weston's XWayland one):
# the frame is the window's top ancestor below the root window, as Qt takes
# it then.
frame_by_ancestor()
{
    local root id=$1 parent
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    while parent=$(xwininfo -tree -id "$id" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [ -n "$parent" ] && [ "$parent" != "$root" ]; do
        id=$parent
    done
    [ "$id" = "$1" ] && return 0
    local PX PY PW PH
    eval "$(xwininfo -id "$id" | awk '
        /Absolute upper-left X:/ { print "PX=" $4 }
        /Absolute upper-left Y:/ { print "PY=" $4 }
        /^  Width:/ { print "PW=" $2 }
        /^  Height:/ { print "PH=" $2 }')"
    FL=$((WX - PX)) FT=$((WY - PY))
    FR=$((PX + PW - WX - WW)) FB=$((PY + PH - WY - WH))
}

maximised()
{
    local state
    state=$(xprop -id "$1" _NET_WM_STATE)
    [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}

# Height of the menu bar at the top of a window. It is drawn inside the
# window (no X window of its own), so it is read off the window's pixels: the
# setup window's background is white, and the menu bar's bottom row is the
# first non-white row in a column right of the menu titles. A window that is
# mapped but not painted yet shows no white at all, so the reading is repeated
# until the column starts white.
menu_height()
{
    local img="$WORK/menu.png" x column y
    for _ in $(seq $((50 * SLOWER))); do
        window_geometry "$1"
        x=$((WW - 4))
        if import -window "$1" "$img" 2>/dev/null; then
            column=$(convert "$img" -crop "1x80+$x+0" +repage -depth 8 txt:- | tail -n +2)
            y=$(awk -F'[,: ]+' '$0 !~ /#FFFFFF/ { print $2; exit }' <<<"$column")
            if [[ $column == *"#FFFFFF"* && -n $y && $y -ge 8 ]]; then
                MENU_H=$((y + 1))
                return 0
            fi
        fi
        sleep 0.1
    done
    fail "no menu bar found in window $1"
}

# Share of non-white pixels, in per cent, in a strip of a screenshot:
# file l t w h.
ink()
{
    convert "$1" -crop "${4}x${5}+$2+$3" +repage -fill black +opaque white \
        -colorspace gray -format '%[fx:round(100*(1-mean))]' info:
}

# Whether the screen shows the photograph in the board image at ($1, $2):
# each edge row and column of the 400 x 400 box is mostly picture.
picture_at()
{
    import -window root "$WORK/screen.png" 2>/dev/null || return 1
    local strip
    for strip in "$1 $2 1 400" "$(($1 + 399)) $2 1 400" "$1 $2 400 1" "$1 $(($2 + 399)) 400 1"; do
        # shellcheck disable=SC2086
        [ "$(ink "$WORK/screen.png" $strip)" -ge 50 ] || return 1
    done
}

# Waits until a window has stopped moving and resizing (the program and the
# window manager may place it after it is mapped).
wait_settled()
{
    local last="" now
    for _ in $(seq $((30 * SLOWER))); do
        window_geometry "$1"
        now="$WX $WY $WW $WH"
        [ "$now" = "$last" ] && return 0
        last=$now
        sleep 0.1
    done
    fail "window $1 keeps moving"
}

# Screen position of the board image's top left corner, BX BY. The image
# centres itself on the setup window's outer size (frame, caption and menu bar
# included), in the window's client coordinates, which begin below the menu
# bar.
board_origin()
{
    wait_window Setup
    local setup=$WID
    wait_until "maximised $setup" 50 || fail "the setup window is not maximised"
    board_in "$setup"
}

# The same for the setup window $1 as it stands, maximised or not.
board_in()
{
    wait_settled "$1"
    menu_height "$1"
    window_geometry "$1"
    local outer_w=$((WW + FL + FR)) outer_h=$((WH + FT + FB))
    BX=$((WX + (outer_w - BOARD_SIZE) / 2))
    BY=$((WY + MENU_H + (outer_h - BOARD_SIZE) / 2))
}

# Each ring's pop-up: its caption, the top left corner of its outer frame
# relative to the board image (its panel's place in the layout less the
# image's, 195, 133), and its client size before the outer minimum of
# 194 x 122 applies (panel width; panel height + memo height + 51).
declare -A CAPTION=(
    [BaseHighlight]="Control Base Address"
    [ClockHighlight]="Baud Clock Rate"
    [COMHighlight]="Serial Connector #1"
    [DFHighlight]="Port Disable"
    [COMBaseHighlight]="Port Resources"
)
declare -A POPUP=(
    [BaseHighlight]="-195 339 185 230"
    [ClockHighlight]="253 371 233 190"
    [COMHighlight]="-283 195 273 118"
    [DFHighlight]="29 371 185 190"
    [COMBaseHighlight]="341 -125 265 344"
)

# Checks that the pop-up window $2 of ring $1 stands at its place next to the
# board image (needs BX BY; a place past the screen's edges is not checked
# here) and has its size: the outer minimum applies to the outer size, frame
# included.
check_popup()
{
    check_popup_place "$1" "$2"
    local dx dy cw ch
    read -r dx dy cw ch <<<"${POPUP[$1]}"
    local min_w=$((194 - FL - FR)) min_h=$((122 - FT - FB))
    [ "$cw" -ge "$min_w" ] || cw=$min_w
    [ "$ch" -ge "$min_h" ] || ch=$min_h
    [ "$WW x $WH" = "$cw x $ch" ] ||
        fail "'${CAPTION[$1]}' has a $WW x $WH client area, not $cw x $ch (frame $FL $FR $FT $FB)"
}

# The place alone; sets WX WY WW WH and the frame. The place is the visible
# frame's: FRAME_SHADOW is the clear margin a window manager draws around it.
check_popup_place()
{
    local dx dy cw ch
    read -r dx dy cw ch <<<"${POPUP[$1]}"
    wait_settled "$2"
    window_geometry "$2"
    local x=$((WX - FL + FRAME_SHADOW)) y=$((WY - FT + FRAME_SHADOW))
    [ "$x $y" = "$((BX + dx)) $((BY + dy))" ] ||
        fail "'${CAPTION[$1]}' stands at ($x, $y), not at ($((BX + dx)), $((BY + dy))) next to the picture at ($BX, $BY)"
}

# Screen position of a point on a highlight, PX PY (needs board_origin): the
# middle of its width, a quarter down its height. The pop-ups of the jumper
# row open just below the row, and their frames may reach into its lower half.
ring_point()
{
    local l t w h
    read -r l t w h <<<"${RING[$1]}"
    PX=$((BX + l + w / 2))
    PY=$((BY + t + h / 4))
}

# Moves the pointer and waits until it is there. (mousemove --sync would wait
# for a movement that never comes when the pointer is there already.)
point_at()
{
    local X Y SCREEN WINDOW
    eval "$(DISPLAY=$SCREEN_DISPLAY xdotool getmouselocation --shell)"
    [ "$X" -eq "$1" ] && [ "$Y" -eq "$2" ] && return 0
    DISPLAY=$SCREEN_DISPLAY timeout $((5 * SLOWER)) xdotool mousemove --sync "$1" "$2" ||
        fail "the pointer did not move to ($1, $2)"
}

click_at()
{
    point_at "$1" "$2"
    DISPLAY=$SCREEN_DISPLAY xdotool click 1
}

# A place on the setup window that no ring, pop-up or menu covers: below the
# menu bar at the right edge of the screen.
point_away() { point_at $((SCREEN_W - 8)) 60; }

# Shows that the program has handled the pointer's moves so far (needs BX BY):
# the pointer goes to ring $1, whose pop-up opens, and away again, where that
# pop-up closes. The program takes the pointer's events in order, so a pop-up
# that an earlier move should have closed is closed by then.
pointer_handled()
{
    ring_point "$1"
    point_at "$PX" "$PY"
    wait_window "${CAPTION[$1]}" 5
    point_away
    wait_gone "${CAPTION[$1]}"
}

# Clicks a point given in a window's client coordinates.
click_in()
{
    wait_settled "$1"
    click_at $((WX + $2)) $((WY + $3))
}

# Replaces the text of the edit at client point ($2, $3) of window $1.
type_in()
{
    click_in "$1" "$2" "$3"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 30 "$4"
}

# The port writes of the card trace, one "out PPPP VV" per line.
trace_writes() { grep '^out ' "$TRACE" 2>/dev/null || true; }

# Checks that the card got exactly the 20 writes of ports 3F8, 2F8, 3E8, 2E8
# on IRQ 4 at the control base the jumpers make of $1 (hexadecimal); sets b
# to that base.
check_card_writes()
{
    b=$((16#$1 & 0x3F0))
    local expected pair
    expected=$(for pair in 1:7F 2:5F 3:7D 4:5D 5:00 6:00 7:00 8:00 9:04 10:00; do
        printf 'out %04X %02X\nout %04X %s\n' $((b + 1)) "${pair%%:*}" $((b + 2)) "${pair#*:}"
    done)
    if [ "$(trace_writes)" != "$expected" ]; then
        diff <(echo "$expected") <(trace_writes) >&2 || true
        fail "the port writes differ from the expected 20 (- expected, + written)"
    fi
}

# Presses keys in a window after making it the active one, so the keys reach
# it whatever had the focus before.
keys_in()
{
    local id=$1
    shift
    timeout $((5 * SLOWER)) xdotool windowactivate --sync "$id" >/dev/null 2>&1 || fail "cannot activate window $id"
    xdotool key --clearmodifiers "$@"
}

# The program's visible windows, menus and drop-down lists included.
app_windows() { xdotool search --onlyvisible --class ql4s-setup 2>/dev/null | sort || true; }

# Waits for a visible window of the program that is not in the list $1
# (from app_windows) and sets WID to it.
wait_new_window()
{
    local now
    for _ in $(seq $((50 * SLOWER))); do
        now=$(comm -13 <(echo "$1") <(app_windows))
        if [ -n "$now" ]; then
            WID=${now%%$'\n'*}
            return 0
        fi
        sleep 0.1
    done
    fail "no new window of the program appeared"
}

# The help window comes up over the board shortly after start-up; its frame's
# close box (Alt+F4) hides it without pressing Start.
HELP="Instructions for Settings utility"
dismiss_help()
{
    wait_window "$HELP" 10
    local help=$WID
    keys_in "$help" alt+F4
    wait_until "! visible '$HELP'" 50 ||
        fail "the help window is still shown after Alt+F4 (active window $(xdotool getactivewindow 2>&1)," \
            "keyboard focus $(xdotool getwindowfocus 2>&1), help window $help)"
}
