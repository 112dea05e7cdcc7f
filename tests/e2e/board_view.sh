#!/usr/bin/env bash
# The board view after start-up: the photograph fills the 400 x 400 board image
# centred on the setup window's outer size (in client coordinates, below the
# menu bar). Around the box the white window background shows; inside, each
# edge row and column is mostly picture.
. "$(dirname "$0")/lib.sh"

start_wm
start_app
board_origin
dismiss_help
point_away

# Whether the screen shows the picture in its box and nothing of it around;
# sets WRONG to what is not so.
box_drawn()
{
    # picture_at leaves its screenshot in $WORK/screen.png.
    picture_at "$BX" "$BY" || { WRONG="the edges of the box at ($BX, $BY) are not all picture"; return 1; }
    local strip
    for strip in "$((BX - 3)) $BY 2 400" "$((BX + 401)) $BY 2 400" "$BX $((BY - 3)) 400 2" "$BX $((BY + 401)) 400 2"; do
        # shellcheck disable=SC2086
        [ "$(ink "$WORK/screen.png" $strip)" -eq 0 ] || { WRONG="picture outside the 400 x 400 box at $strip"; return 1; }
    done
}
WRONG=""
wait_until box_drawn 50 || fail "$WRONG"
log "photograph in the 400 x 400 box at ($BX, $BY)"
