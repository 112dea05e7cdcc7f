#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop and the
# dynamic loader get from it: the exact file layout, the programs' RUNPATH into
# their private library folder, that the installed programs resolve the
# installed libDODED32, and that the simulated card's folder on
# LD_LIBRARY_PATH swaps the simulated card in.
#
#   check.sh BUILD_DIR BINDIR LIBDIR DATADIR FULL_LIBDIR LIBEXECDIR
#   (the GNUInstallDirs values)
set -euo pipefail

BUILD=$1 BINDIR=$2 LIBDIR=$3 DATADIR=$4 FULL_LIBDIR=$5 LIBEXECDIR=$6
PREFIX=/opt/ql4s
WORK=$(mktemp -d)
APP_PID=""
cleanup()
{
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$WORK/dest" cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" ||
    { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
ROOT="$WORK/dest$PREFIX"
BIN="$ROOT/$BINDIR/ql4s-setup"
CONFIG="$ROOT/$BINDIR/ql4s-config"
PRIVATE="$ROOT/$LIBDIR/ql4s-setup"
SIM="$PRIVATE/sim"
ICON_SIZES="16 22 24 32 48 64 128 256 512"

# Exactly these files and links, nothing else (no static libraries, tests,
# stand-in driver libraries or development links of the private libraries).
expected=$(sort <<EOF
$BINDIR/ql4s-config
$BINDIR/ql4s-setup
$LIBEXECDIR/ql4s-setup/ql4s-portd
$LIBDIR/ql4s-setup/libDODED32.so.1
$LIBDIR/ql4s-setup/sim/libDODED32.so.1
$DATADIR/applications/ql4s-setup.desktop
$DATADIR/metainfo/org.ql4s.setup.metainfo.xml
$DATADIR/man/man1/ql4s-config.1
$DATADIR/man/man1/ql4s-setup.1
$DATADIR/bash-completion/completions/ql4s-config
$DATADIR/doc/ql4s-setup/README.md
$DATADIR/icons/hicolor/scalable/apps/ql4s-setup.svg
$(for s in $ICON_SIZES; do echo "$DATADIR/icons/hicolor/${s}x$s/apps/ql4s-setup.png"; done)
EOF
)
actual=$(cd "$ROOT" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "installed files differ from the expected layout (- expected, + installed)"
fi
[ -x "$BIN" ] || fail "$BIN is not executable"
[ -x "$CONFIG" ] || fail "$CONFIG is not executable"
# The port service is for its group only; the group and the capability are
# given by root at install time, not by cmake --install.
[ "$(stat -c %a "$ROOT/$LIBEXECDIR/ql4s-setup/ql4s-portd")" = 750 ] ||
    fail "the port service's mode is not 0750"

# RUNPATH, not RPATH: the loader searches RPATH before LD_LIBRARY_PATH, which
# would make the simulated card impossible to swap in. Only the private
# library folder: relative to the program, then as configured.
want="\$ORIGIN/../$LIBDIR/ql4s-setup:$FULL_LIBDIR/ql4s-setup"
for p in "$BIN" "$CONFIG"; do
    dynamic=$(readelf -d "$p")
    grep -q '(RPATH)' <<<"$dynamic" && fail "$p carries an RPATH instead of a RUNPATH"
    runpath=$(sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p' <<<"$dynamic")
    [ "$runpath" = "$want" ] || fail "RUNPATH of $p is '$runpath', not '$want'"
done

# No program may search the current directory (an empty RUNPATH entry
# does that, even for a program with file capabilities).
for p in "$BIN" "$CONFIG" "$BUILD/bin/ql4s-setup" "$BUILD/bin/ql4s-config"; do
    rp=$(readelf -d "$p" | sed -n 's/.*R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
    [[ ":$rp:" == *::* ]] && fail "the RUNPATH '$rp' of $p has an empty entry"
done

resolved()
{
    local program=$1
    shift
    env "$@" ldd "$program" | awk '$1 == "libDODED32.so.1" { print $3 }'
}
for p in "$BIN" "$CONFIG"; do
    real=$(resolved "$p" LD_LIBRARY_PATH=)
    [ "$real" -ef "$PRIVATE/libDODED32.so.1" ] ||
        fail "libDODED32.so.1 of $p resolves to '$real', not the installed real library"
    sim=$(resolved "$p" LD_LIBRARY_PATH="$SIM")
    [ "$sim" -ef "$SIM/libDODED32.so.1" ] ||
        fail "with the sim folder on LD_LIBRARY_PATH libDODED32.so.1 of $p resolves to '$sim'"
done

# The installed command line writes through the simulated card.
CONFIG_TRACE="$WORK/config-trace.txt"
env LD_LIBRARY_PATH="$SIM" DODED32_SIM_TRACE="$CONFIG_TRACE" "$CONFIG" write --yes --base 300 \
    --ports 3F8,2F8,3E8,2E8 --irq 4 </dev/null >"$WORK/config.log" 2>&1 ||
    { cat "$WORK/config.log" >&2; fail "the installed ql4s-config did not write"; }
[ "$(grep -c '^out 030[12] ' "$CONFIG_TRACE")" = 20 ] ||
    fail "the installed ql4s-config did not make the 20 writes"

# Run it: only the simulated card writes a trace, and the start-up driver probe
# reads port 0x61, which the simulated card answers with 0xFF.
TRACE="$WORK/trace.txt"
env LD_LIBRARY_PATH="$SIM" DODED32_SIM_TRACE="$TRACE" QT_QPA_PLATFORM=offscreen "$BIN" \
    >"$WORK/app.log" 2>&1 &
APP_PID=$!
for _ in $(seq 100); do
    grep -qx 'in 0061 00FF' "$TRACE" 2>/dev/null && break
    kill -0 "$APP_PID" 2>/dev/null || { cat "$WORK/app.log" >&2; fail "the installed program ended early"; }
    sleep 0.1
done
grep -qx 'in 0061 00FF' "$TRACE" 2>/dev/null || fail "the installed program did not probe the simulated card"

# The desktop entry starts this program and names this icon.
DESKTOP="$ROOT/$DATADIR/applications/ql4s-setup.desktop"
grep -qx 'Exec=ql4s-setup' "$DESKTOP" || fail "the desktop entry does not start ql4s-setup"
grep -qx 'Icon=ql4s-setup' "$DESKTOP" || fail "the desktop entry does not name the ql4s-setup icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$DESKTOP" || fail "desktop-file-validate rejects the desktop entry"
fi
# Each hicolor size is a PNG of that size; the metainfo validates.
for s in $ICON_SIZES; do
    icon="$ROOT/$DATADIR/icons/hicolor/${s}x$s/apps/ql4s-setup.png"
    [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${s}x$s" ] || fail "$icon is not a ${s}x$s PNG"
done
appstreamcli validate --no-net --pedantic "$ROOT/$DATADIR/metainfo/org.ql4s.setup.metainfo.xml" ||
    fail "appstreamcli rejects the metainfo"

# bash-completion loads the installed completion by the command's name from
# the folder it searches under the prefix (XDG_DATA_DIRS) and completes the
# commands and a command's options.
BASH_COMPLETION=/usr/share/bash-completion/bash_completion
if [ -r "$BASH_COMPLETION" ]; then
    complete_words()
    {
        PATH="$(dirname "$CONFIG"):$PATH" XDG_DATA_DIRS="$ROOT/$DATADIR" bash --norc -c '
            . "$0"
            __load_completion ql4s-config || exit 1
            COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
            $(complete -p ql4s-config | sed "s/.*-F \([^ ]*\) .*/\1/") ql4s-config "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
            echo "${COMPREPLY[*]}"' "$BASH_COMPLETION" "$@"
    }
    [ "$(complete_words ql4s-config wr)" = write ] ||
        fail "the completion of 'ql4s-config wr' is '$(complete_words ql4s-config wr)'"
    [ "$(complete_words ql4s-config write --base 300 --y)" = "--yes" ] ||
        fail "the completion of write's options is '$(complete_words ql4s-config write --base 300 --y)'"
else
    echo "NOTE: bash-completion is not installed; the completion was not tried"
fi

echo "install layout under $PREFIX: OK"
