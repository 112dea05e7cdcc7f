#!/usr/bin/env bash
# The program as a screen reader reads it: on an accessibility bus of its own
# (dbus-run-session, at-spi2-core), with Qt's accessibility switched on, the
# AT-SPI tree is read and checked by atspi_check.py: names of everything
# interactive, the rings with their press action opening their pop-ups as
# windows, every jumper with its position and fitted state, the fields' names.
here=$(dirname "$0")
if [ -z "${E2E_IN_DBUS_SESSION:-}" ]; then
    command -v dbus-run-session >/dev/null ||
        { echo "dbus-run-session is missing (scripts/build.sh installs dbus)" >&2; exit 1; }
    E2E_IN_DBUS_SESSION=1 exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v 'fd limit' >&2)
fi
. "$here/lib.sh"

/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    fail "python3-pyatspi is missing (scripts/build.sh installs it)"

start_wm
start_app DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
wait_window Setup 20
wait_window "$HELP" 10
timeout 120 /usr/bin/python3 "$here/atspi_check.py" >"$WORK/tree.txt" 2>"$WORK/faults.txt" || {
    cp "$WORK/tree.txt" "$E2E_OUT/$SCENARIO-tree.txt"
    cat "$WORK/faults.txt" >&2
    fail "the accessibility check failed (tree in $E2E_OUT/$SCENARIO-tree.txt)"
}
[ -z "${E2E_SHOTS:-}" ] || cp "$WORK/tree.txt" "$E2E_OUT/$SCENARIO-tree.txt"
app_running || fail "the program ended"
log "$(grep -c . "$WORK/tree.txt") objects read; every interactive one named, rings and jumpers as expected"
