#!/usr/bin/env bash
# The command-line tools run where there is no display (cron, a login over
# ssh): none of them links Qt Widgets or Qt Print Support, and none brings X
# of its own.
#
# Qt Gui as Debian builds it needs libX11, for GLX, and libX11 libxcb: so
# quorin-report, which lays its printouts out with Qt Gui, has libxcb among
# the libraries that ldd lists, loaded and never connected. A tool may have
# libxcb only that way: it needs no X library itself, and the Qt Gui it
# links has libxcb too.
#
# Usage: tools-link.sh TOOL...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: tools-link.sh TOOL..." >&2; exit 2; }

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

for tool in "$@"; do
    name=$(basename "$tool")
    libraries=$(ldd "$tool") || { fail "ldd cannot read $tool"; continue; }
    for library in libQt6Widgets libQt6PrintSupport; do
        if grep -q "$library\.so" <<<"$libraries"; then
            fail "$name links $library"
        fi
    done
    needed=$(readelf -d "$tool" | grep '(NEEDED)') || { fail "$name needs no library at all"; continue; }
    if grep -qE '\[lib(xcb|X11)[^]]*\.so' <<<"$needed"; then
        fail "$name needs X itself: $(grep -oE 'lib(xcb|X11)[^]]*' <<<"$needed" | tr '\n' ' ')"
    fi
    grep -q 'libxcb\.so' <<<"$libraries" || continue
    gui=$(awk '$1 ~ /^libQt6Gui\.so/ { print $3 }' <<<"$libraries")
    if [ -z "$gui" ]; then
        fail "$name has libxcb without Qt Gui"
    elif ! ldd "$gui" | grep -q 'libxcb\.so'; then
        fail "$name has libxcb, and its Qt Gui ($gui) has not"
    fi
done
exit "$failed"
