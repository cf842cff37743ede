#!/usr/bin/env bash
# Two real terminals on one X server and one PostgreSQL journal: table 3,
# taken at the first, is marked and refused at the second; the first is
# killed with SIGKILL in the middle of its order, and the second then opens
# table 3 and finds the same total.
. "$(dirname "$0")/lib.sh"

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
    cleanup
}
trap stop_all EXIT

# The visible window of this terminal's process whose caption matches $2.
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
    { xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null || true; } | wc -l
}

# The tint of table $2's button in window $1: yellow for an unfinished order,
# blue for a table open at another terminal, grey for neither (a hovered or
# focused button is only slightly bluish).
table_tint() {
    local colour r b
    colour=$(import -window "$1" -crop "1x1+$(($(table_x "$2") - 40))+$(($(table_y "$2") + 30))" \
        -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n1)
    r=$((16#${colour:1:2})) b=$((16#${colour:5:2}))
    if [ $((b - r)) -gt 30 ]; then echo blue
    elif [ $((r - b)) -gt 60 ]; then echo yellow
    else echo grey; fi
}

# Waits up to 5 s, the marks following other terminals by themselves.
expect_table_tint() {
    local seen=""
    for _ in $(seq 50); do
        seen=$(table_tint "$1" "$2")
        [ "$seen" = "$3" ] && return 0
        sleep 0.1
    done
    fail "table $2 is $seen, not $3 ($4)"
}

# A terminal of its own: its own setting folder, pointed at the server
# with quorin-journal; prints its process id.
start_terminal() {
    local home="$work/$1"
    mkdir -p "$home"
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$QUORIN_JOURNAL" use-postgresql \
        --host "$PGHOST" --port "$PGPORT" --database "$PGDATABASE" --user "$PGUSER" \
        >"$home/journal.log" 2>&1 || { cat "$home/journal.log" >&2; fail "quorin-journal refused the server"; }
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$QUORIN" >"$home/quorin.log" 2>&1 &
}

# Logs terminal $1 in and prints its table screen's window id.
log_in_at() {
    local w
    w=$(window_of "$1" "$LOGIN")
    fill_login "$w" admin 123
    click "$w" $OK_X $OK_Y
    window_of "$1" "$TABLES"
}

start_x
use_chinese_locale
unset QT_QPA_PLATFORM
start_postgresql

start_terminal first
first_pid=$!
t=$(log_in_at "$first_pid")
click "$t" "$(table_x 3)" "$(table_y 3)"
o=$(window_of "$first_pid" "$ORDER")
click "$o" "$(tab_x 2)" $TAB_Y              # 小吃类
click "$o" 130 $ROW1                        # 宫保鸡丁 12
click "$o" 130 $ROW2                        # 家长豆腐 8
expect_field "$o" $TOTAL_X $TOTAL_Y 20 "the first terminal's total"

start_terminal second
second_pid=$!
t2=$(log_in_at "$second_pid")
expect_table_tint "$t2" 3 blue "open at the first terminal"
[ "$(table_tint "$t2" 1)" = grey ] || fail "table 1 is marked without an order"
shot 01-table-in-use

click "$t2" "$(table_x 3)" "$(table_y 3)"   # refused: open elsewhere
for _ in $(seq 40); do
    [ "$(count_windows_of "$second_pid" "$TABLES")" -ge 2 ] && break
    sleep 0.05
done
[ "$(count_windows_of "$second_pid" "$TABLES")" -ge 2 ] || fail "no notice that table 3 is in use"
shot 02-refused
[ "$(count_windows_of "$second_pid" "$ORDER.*")" = 0 ] || fail "the second terminal opened table 3"
press Return                                # closes the notice

kill -9 "$first_pid"
wait "$first_pid" 2>/dev/null || true
first_pid=""
expect_table_tint "$t2" 3 yellow "unfinished, and free once the first terminal died"
shot 03-table-free

click "$t2" "$(table_x 3)" "$(table_y 3)"
o2=$(window_of "$second_pid" "$ORDER")
sleep 0.3
press Return                                # closes the notice that the order was restored
expect_field "$o2" $TOTAL_X $TOTAL_Y 20 "the total the second terminal found"
shot 04-taken-up
echo "two terminals passed"
