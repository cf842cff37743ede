#!/usr/bin/env bash
# Two real terminals on one X server and one PostgreSQL journal: table 3,
# taken at the first, is marked and refused at the second; the first is
# killed with SIGKILL in the middle of its order, and the second then opens
# table 3 and finds the same total.
. "$(dirname "$0")/lib.sh"

LOGIN="电子点菜登录界面"
TABLES="电子点菜选桌界面"
ORDER="点菜界面"
TAB_Y=93
tab_x() { echo $((70 + 58 * ($1 - 1))); }
ROW1=152 ROW2=167

# Beside the test's folder, which the server's user cannot enter.
pg_dir=$(mktemp -u -d "${TMPDIR:-/tmp}/quorin-e2e-pg.XXXXXX")
first_pid="" second_pid=""
# What each terminal wrote, when the test fails.
show_logs() {
    for log in "$work"/*/quorin.log; do
        echo "--- $log" >&2
        tail -n 20 "$log" >&2
    done
}

stop_all() {
    [ "$?" = 0 ] || show_logs
    [ -n "$first_pid" ] && kill -9 "$first_pid" 2>/dev/null || true
    [ -n "$second_pid" ] && kill "$second_pid" 2>/dev/null || true
    [ -d "$pg_dir" ] && "$(dirname "$0")/../../scripts/pg-server" stop "$pg_dir" >/dev/null 2>&1 || true
    cleanup
}
trap stop_all EXIT

# The visible window of this terminal's process with this caption.
window_of() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    fail "no visible window '$2' of process $1"
}

count_windows_of() {
    xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | wc -l
}

# The tint of one pixel of a window: blue, yellow, or grey for neither.
tint() {
    local colour r b
    colour=$(import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n1)
    r=$((16#${colour:1:2})) b=$((16#${colour:5:2}))
    if [ $((b - r)) -gt 30 ]; then echo blue
    elif [ $((r - b)) -gt 30 ]; then echo yellow
    else echo grey; fi
}

# Waits up to 5 s for table 3's button (at 380, 140 in its screen) to take
# this tint: blue when another terminal has the table open, yellow when its
# order is unfinished.
expect_table3() {
    local seen=""
    for _ in $(seq 50); do
        seen=$(tint "$1" 430 220)
        [ "$seen" = "$2" ] && return 0
        sleep 0.1
    done
    fail "table 3 is $seen, not $2 ($3)"
}

# A terminal of its own: its own setting folder, pointed at the server.
start_terminal() {
    local home="$work/$1"
    mkdir -p "$home"
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$QUORIN_JOURNAL" use-postgresql \
        --host "$PGHOST" --port "$PGPORT" --database "$PGDATABASE" --user "$PGUSER" \
        >"$home/journal.log" 2>&1 || { cat "$home/journal.log" >&2; fail "quorin-journal refused the server"; }
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$QUORIN" >"$home/quorin.log" 2>&1 &
}

log_in() {
    local w
    w=$(window_of "$1" "$LOGIN")
    click "$w" 353 171; type_text admin
    click "$w" 353 221; type_text 123
    press Return
}

start_x
unset QT_QPA_PLATFORM
facts=$("$(dirname "$0")/../../scripts/pg-server" start "$pg_dir" --owner $$) || fail "no PostgreSQL server"
eval "$facts"

start_terminal first
first_pid=$!
log_in "$first_pid"
t=$(window_of "$first_pid" "$TABLES")
click "$t" 430 190                          # 三号桌
o=$(window_of "$first_pid" "$ORDER")
expect_gone "$TABLES"
[ "$(read_field "$o" 520 435)" = 0 ] || fail "a new order does not start at 0"
click "$o" "$(tab_x 2)" $TAB_Y              # 小吃类
click "$o" 130 $ROW1                        # 宫保鸡丁 12
click "$o" 130 $ROW2                        # 家长豆腐 8
[ "$(read_field "$o" 520 435)" = 20 ] || fail "the first terminal's total is not 20"

start_terminal second
second_pid=$!
log_in "$second_pid"
t2=$(window_of "$second_pid" "$TABLES")
expect_table3 "$t2" blue "in use at the first terminal"
shot 01-table-in-use

click "$t2" 430 190                         # 三号桌, in use elsewhere
for _ in $(seq 40); do
    [ "$(count_windows_of "$second_pid" "$TABLES")" -ge 2 ] && break
    sleep 0.05
done
[ "$(count_windows_of "$second_pid" "$TABLES")" -ge 2 ] || fail "no notice that table 3 is in use"
shot 02-refused
[ "$(count_windows_of "$second_pid" "$ORDER")" = 0 ] || fail "the second terminal opened table 3"
press Return                                # closes the notice

kill -9 "$first_pid"
wait "$first_pid" 2>/dev/null || true
first_pid=""
expect_table3 "$t2" yellow "unfinished, free again"
shot 03-table-free

click "$t2" 430 190
o2=$(window_of "$second_pid" "$ORDER")
press Return                                # the notice that the order was restored
[ "$(read_field "$o2" 520 435)" = 20 ] || fail "the second terminal did not find the total 20"
shot 04-taken-up
echo "two terminals passed"
