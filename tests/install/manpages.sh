#!/usr/bin/env bash
# Each manual page says what its program's --help says: every option of
# --help is in the page and every option of the page in --help, every command
# of --help is in the page, and the page names the version --version prints.
# Also the page renders without a groff warning.
#
#   manpages.sh PAGE PROGRAM [PAGE PROGRAM ...]
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# Options as written in running text: -x or --word after a blank, "[", "|",
# "," or "(" (so that hyphenated words do not count).
options() { grep -oE -- '(^|[][ |,(])--?[a-zA-Z][a-zA-Z0-9-]*' | sed 's/^[][ |,(]//' | sort -u; }

while [ $# -ge 2 ]; do
    page=$1 program=$2
    shift 2
    name=${program##*/}
    help=$(QT_QPA_PLATFORM=offscreen timeout 10 "$program" --help) || fail "$name --help failed"
    version=$(QT_QPA_PLATFORM=offscreen timeout 10 "$program" --version) ||
        fail "$name --version failed"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -l "$page" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "$page renders with warnings: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 MANROFFOPT=-rHY=0 man -l "$page" 2>/dev/null | col -b | sed 's/\xe2\x80\x90/-/g')

    missing=$(comm -23 <(options <<<"$help") <(options <<<"$text"))
    [ -z "$missing" ] || fail "$name --help has options its page lacks:" $missing
    extra=$(comm -13 <(options <<<"$help") <(options <<<"$text"))
    [ -z "$extra" ] || fail "the page of $name has options its --help lacks:" $extra

    # Commands: lower-case words that open an indented line of --help.
    for command in $(sed -n 's/^  \([a-z][a-z-]*\)\( .*\)\{0,1\}$/\1/p' <<<"$help"); do
        grep -q -- "$name $command\b" <<<"$text" || fail "the page of $name lacks the command $command"
    done
    grep -qF -- "$version" <<<"$text" || fail "the page of $name does not name '$version'"
    echo "$page matches $name --help ($(options <<<"$help" | wc -l) options)"
done
