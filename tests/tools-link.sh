#!/usr/bin/env bash
# The command-line tools run where there is no display (cron, a login over
# ssh): none of them loads Qt Gui, Qt Widgets, Qt Print Support or X
# (libxcb, libX11), neither itself nor through another library, as ldd
# lists what a program loads. quorin-report lays its printouts out with Qt
# Gui in a program of its own, quorin-report-printout, which it runs in its
# place to print; that program is no tool.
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
    libraries=$(ldd "$tool" | awk '{ print $1 }') || { fail "ldd cannot read $tool"; continue; }
    # A list without Qt Core is no list of a tool's libraries.
    grep -q '^libQt6Core\.so' <<<"$libraries" || { fail "ldd lists no Qt Core for $name"; continue; }
    loaded=$(grep -E '^lib(Qt6Gui|Qt6Widgets|Qt6PrintSupport|xcb|xcb-[^.]*|X11|X11-[^.]*)\.so' <<<"$libraries" || true)
    [ -z "$loaded" ] || fail "$name loads $(tr '\n' ' ' <<<"$loaded")"
done
exit "$failed"
