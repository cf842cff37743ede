# Shared steps of the end-to-end tests: a private X server, the real Quorin
# binary, and a person's clicks and keys through xdotool.
#
# Each test sources this file with QUORIN (the binary) and SHOTS (a folder in
# the build tree for its screenshots) set.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

work=$(mktemp -d)
quorin_pid=""

# The screens' captions. With the screens' guidance on (guidance_on), an
# ordering screen's caption names its table: "$ORDER — 三号桌".
LOGIN="电子点菜登录界面"
TABLES="电子点菜选桌界面"
ORDER="点菜界面"
BILL="结束点菜界面"

# Points inside the windows, as the screens' geometry gives them.
USER_X=353 USER_Y=171
PASSWORD_X=353 PASSWORD_Y=221
OK_X=202 OK_Y=283
CANCEL_X=342 CANCEL_Y=283
BACK_X=540 BACK_Y=445
# The middle of table button $1 (1 to 6).
table_x() { echo $((150 + 140 * (($1 - 1) % 3))); }
table_y() { echo $((190 + 130 * (($1 - 1) / 3))); }
# The ordering screen, with the fonts that scripts/install-deps installs as
# a Chinese system picks them: tab $1 (1 to 5) of the menu, the first three
# rows of a dish list at x 130 (sorted by name, in pinyin order), the total,
# 确认点菜 and 重新点菜.
TAB_Y=95
tab_x() { echo $((70 + 58 * ($1 - 1))); }
ROW1=161 ROW2=179 ROW3=197
TOTAL_X=520 TOTAL_Y=435
CONFIRM_X=120 CONFIRM_Y=435
REORDER_X=250 REORDER_Y=435

# A private PostgreSQL server, beside the test's folder (which the server's
# user cannot enter), once start_postgresql has run.
pg_dir=""
pg_server="$(dirname "${BASH_SOURCE[0]}")/../../scripts/pg-server"

start_postgresql() {
    pg_dir=$(mktemp -u -d "${TMPDIR:-/tmp}/quorin-e2e-pg.XXXXXX")
    local facts
    facts=$("$pg_server" start "$pg_dir" --owner $$) || fail "no PostgreSQL server"
    eval "$facts"
}

cleanup() {
    [ -n "$quorin_pid" ] && kill "$quorin_pid" 2>/dev/null || true
    [ -n "$pg_dir" ] && [ -d "$pg_dir" ] && "$pg_server" stop "$pg_dir" >/dev/null 2>&1 || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/quorin.log" ] && tail -n 40 "$work/quorin.log" >&2
    [ -s "$work/xvfb.log" ] && tail -n 20 "$work/xvfb.log" >&2
    [ -n "${xvfb_pid:-}" ] && ! kill -0 "$xvfb_pid" 2>/dev/null \
        && echo "the X server (process $xvfb_pid) has ended" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$SHOTS/failure.png" 2>/dev/null || true
    exit 1
}

start_x() {
    start_xvfb "$work" || fail "no X server could be started"
    export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    mkdir -p "$SHOTS"
}

# From here on, Quorin and the tools run as on a Chinese system: the
# zh_CN.UTF-8 locale, built into this test's own folder (LOCPATH), so that
# nothing of the machine changes.
use_chinese_locale() {
    mkdir -p "$work/locale"
    localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8" >>"$work/localedef.log" 2>&1 \
        || fail "the zh_CN.UTF-8 locale could not be built"
    export LOCPATH="$work/locale" LANG=zh_CN.UTF-8
}

# Turns the screens' guidance on in the setting file that Quorin has written
# by the time its login screen shows; the next screens follow it.
guidance_on() {
    printf '\n[screens]\nguidance=true\n' >>"$XDG_CONFIG_HOME/Quorin/Quorin.conf"
}

start_quorin() {
    unset QT_QPA_PLATFORM
    "$QUORIN" "$@" >"$work/quorin.log" 2>&1 &
    quorin_pid=$!
}

# The window id of the visible screen with this caption, waiting up to 15 s
# (a sanitizer build on a busy machine starts slowly).
window() {
    local id
    for _ in $(seq 300); do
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

# A message carries its screen's title: the visible window named $1 other
# than the screen $2.
message_over() {
    local id
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "$2" | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    fail "no message over '$1'"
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
# clipboard, waiting up to 3 s for Quorin to take the clipboard over; status
# 1 when nothing was copied (a notice in front of the window).
copy_field() {
    local sentinel="<nothing copied>" text
    printf '%s' "$sentinel" | xclip -i -selection clipboard
    click "$1" "$2" "$3"
    press ctrl+a ctrl+c
    for _ in $(seq 60); do
        text=$(xclip -o -selection clipboard 2>/dev/null || true)
        [ "$text" != "$sentinel" ] && { printf '%s' "$text"; return 0; }
        sleep 0.05
    done
    return 1
}

read_field() {
    copy_field "$@" || fail "nothing was copied from the field at $2, $3"
}

# Types user $2 and password $3 into the login screen $1, replacing what
# the entries held.
fill_login() {
    click "$1" $USER_X $USER_Y; press ctrl+a; type_text "$2"
    click "$1" $PASSWORD_X $PASSWORD_Y; press ctrl+a; type_text "$3"
}

# Logs in on the login screen $1 with the delivered admin/123 and prints the
# table screen's window id.
log_in() {
    fill_login "$1" admin 123
    click "$1" $OK_X $OK_Y
    window "$TABLES"
}

# Fails unless the line edit at $2, $3 in window $1 shows $4; $5 says what it is.
expect_field() {
    local text
    text=$(read_field "$1" "$2" "$3")
    [ "$text" = "$4" ] || fail "$5 is '$text', not '$4'"
}

# How many windows with this caption exist, shown or hidden.
count_windows() {
    { xdotool search --name "^$1\$" 2>/dev/null || true; } | wc -l
}

# Fails unless, after input has settled, exactly $2 windows have caption $1.
expect_count() {
    local count
    sleep 0.5
    count=$(count_windows "$1")
    [ "$count" = "$2" ] || fail "$count windows '$1', not $2"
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
