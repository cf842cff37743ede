# Shared steps of the end-to-end tests: a private X server, the real Quorin
# binary, and a person's clicks and keys through xdotool.
#
# Each test sources this file with QUORIN (the binary) and SHOTS (a folder in
# the build tree for its screenshots) set.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

work=$(mktemp -d)
quorin_pid=""

cleanup() {
    [ -n "$quorin_pid" ] && kill "$quorin_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/quorin.log" ] && tail -n 40 "$work/quorin.log" >&2
    [ -s "$work/xvfb.log" ] && tail -n 20 "$work/xvfb.log" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$SHOTS/failure.png" 2>/dev/null || true
    exit 1
}

start_x() {
    start_xvfb "$work" || fail "no X server could be started"
    export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    mkdir -p "$SHOTS"
}

start_quorin() {
    unset QT_QPA_PLATFORM
    "$QUORIN" "$@" >"$work/quorin.log" 2>&1 &
    quorin_pid=$!
}

# The window id of the visible screen with this caption, waiting up to 5 s.
window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    fail "no visible window '$1'"
}

is_visible() {
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

expect_gone() {
    for _ in $(seq 40); do is_visible "$1" || return 0; sleep 0.05; done
    fail "window '$1' is still visible"
}

expect_stays() {
    sleep 0.4
    is_visible "$1" || fail "window '$1' went away"
}

# A left click at x, y inside the window, as the screens' geometry gives it.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.15
}

type_text() {
    xdotool type --delay 30 "$1"
    sleep 0.1
}

press() {
    xdotool key "$@"
    sleep 0.15
}

# What a line edit shows: click into it, select all, copy, read the
# clipboard, waiting up to 3 s for Quorin to take the clipboard over.
read_field() {
    local sentinel="<nothing copied>" text
    printf '%s' "$sentinel" | xclip -i -selection clipboard
    click "$1" "$2" "$3"
    press ctrl+a ctrl+c
    for _ in $(seq 60); do
        text=$(xclip -o -selection clipboard 2>/dev/null || true)
        [ "$text" != "$sentinel" ] && { printf '%s' "$text"; return 0; }
        sleep 0.05
    done
    fail "nothing was copied from the field at $2, $3"
}

shot() {
    import -window root "$SHOTS/$1.png"
}

# Waits up to 10 s for Quorin to end and fails unless its exit status is $1.
expect_exit() {
    for _ in $(seq 200); do kill -0 "$quorin_pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$quorin_pid" 2>/dev/null && fail "Quorin is still running"
    local status=0
    wait "$quorin_pid" || status=$?
    quorin_pid=""
    [ "$status" = "$1" ] || fail "Quorin ended with status $status, not $1"
}
