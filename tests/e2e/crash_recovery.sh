#!/usr/bin/env bash
# No order is lost: Quorin killed in the middle of an order at table 3 comes
# back with table 3 marked and the same dishes and total; a SIGTERM ends it
# cleanly; the confirmed order reads back from quorin-report.
. "$(dirname "$0")/lib.sh"

# Whether table $2's button in window $1 shows the mark of an unfinished
# order, a warm yellow: far more red than blue, where a plain, hovered or
# focused button is grey or bluish.
is_marked() {
    local x y colour
    eval "$(xdotool getwindowgeometry --shell "$1")"
    x=$((X + $(table_x "$2") - 40)) y=$((Y + $(table_y "$2") - 40))
    colour=$(import -window root -crop "1x1+$x+$y" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n1)
    [ $((16#${colour:1:2} - 16#${colour:5:2})) -gt 60 ]
}

start_x
use_chinese_locale
start_quorin
w=$(window "$LOGIN")
guidance_on
t=$(log_in "$w")
click "$t" "$(table_x 3)" "$(table_y 3)"
o=$(window "$ORDER — 三号桌")
click "$o" "$(tab_x 2)" $TAB_Y    # 小吃类
click "$o" 130 $ROW1              # 宫保鸡丁 12
click "$o" 130 $ROW2              # 家长豆腐 8
click "$o" "$(tab_x 4)" $TAB_Y    # 主食类
click "$o" 130 $ROW1              # 馒头 1
expect_field "$o" $TOTAL_X $TOTAL_Y 21 "the total before the crash"
shot 01-before-the-crash

kill -9 "$quorin_pid"
wait "$quorin_pid" 2>/dev/null || true
quorin_pid=""

start_quorin
t=$(log_in "$(window "$LOGIN")")
sleep 0.3
shot 02-table-3-marked
is_marked "$t" 3 || fail "table 3 is not marked"
is_marked "$t" 1 && fail "table 1 is marked without an order"

# A double click on 三号桌, low on the button, where the notice's 知道了
# comes up: the notice stays to be read.
xdotool mousemove --window "$t" 450 219 click --repeat 2 --delay 150 1
o=$(window "$ORDER — 三号桌")
sleep 0.5
message_over "$ORDER — 三号桌" "$o" >/dev/null
shot 03-restored
press Return                      # closes the notice that the order was restored
expect_field "$o" $TOTAL_X $TOTAL_Y 21 "the restored total"

click "$o" $CONFIRM_X $CONFIRM_Y  # 确认点菜
b=$(window "$BILL")
expect_field "$b" 215 80 3 "the bill's table"
expect_field "$b" 435 165 21 "the bill's total"
press Escape
t=$(window "$TABLES")
is_marked "$t" 3 && fail "table 3 is still marked after its order was confirmed"

# A started order at table 5, then SIGTERM: Quorin ends at once with status 0,
# and the order is there at the next start.
click "$t" "$(table_x 5)" "$(table_y 5)"
o=$(window "$ORDER — 五号桌")
click "$o" "$(tab_x 2)" $TAB_Y
click "$o" 130 $ROW2              # 家长豆腐 8
kill -TERM "$quorin_pid"
expect_exit 0

start_quorin
t=$(log_in "$(window "$LOGIN")")
click "$t" "$(table_x 5)" "$(table_y 5)"
o=$(window "$ORDER — 五号桌")
press Return
expect_field "$o" $TOTAL_X $TOTAL_Y 8 "table 5's total after SIGTERM"

# The restored and confirmed order, read back as a spreadsheet would.
csv=$("$QUORIN_REPORT" --csv | tr -d '\r')
printf '%s\n' "$csv" >"$SHOTS/report.csv"
confirmed=$(printf '%s\n' "$csv" | awk -F, '$2 == "confirmed" { print $4 "|" $6 "|" $7 "|" $8 }')
[ "$confirmed" = "3|宫保鸡丁; 家长豆腐; 馒头|3|21" ] || fail "the report's confirmed order is '$confirmed'"
unfinished=$(printf '%s\n' "$csv" | awk -F, '$2 == "unfinished" { print $4 "|" $8 }')
[ "$unfinished" = "5|8" ] || fail "the report's unfinished order is '$unfinished'"
echo "crash recovery passed"
