#!/usr/bin/env bash
# The ordering screen's window taken away from outside: destroyed by another
# X client (xdotool windowclose) it is closed as by its close button; with
# Quorin's whole connection to the X server cut (xdotool windowkill) Quorin
# ends at once, says why, and loses no order.
. "$(dirname "$0")/lib.sh"

start_x
use_chinese_locale
start_quorin
t=$(log_in "$(window "$LOGIN")")
click "$t" "$(table_x 3)" "$(table_y 3)"
o=$(window "$ORDER")
click "$o" "$(tab_x 2)" $TAB_Y    # 小吃类
click "$o" 130 $ROW1              # 宫保鸡丁 12

# With a dish ordered, the window destroyed asks first; "No" keeps the
# order, on a window of its own again.
xdotool windowclose "$o"
q=$(window "$ORDER")              # the question, titled as its screen
xdotool windowfocus --sync "$q"
shot 01-question
press Escape
sleep 0.3
o=$(window "$ORDER")
expect_field "$o" $TOTAL_X $TOTAL_Y 12 "the total kept after the window was destroyed"

# With nothing ordered it goes straight back to the tables.
click "$o" $REORDER_X $REORDER_Y  # 重新点菜
xdotool windowclose "$o"
t=$(window "$TABLES")
expect_gone "$ORDER"
shot 02-tables

# Destroyed while Escape's question is open, it asks no second time and
# keeps that question in front; 放弃 there discards the order.
click "$t" "$(table_x 3)" "$(table_y 3)"
o=$(window "$ORDER")
click "$o" 130 $ROW1              # 干拌面 4
xdotool windowfocus --sync "$o"
press Escape
q=$(message_over "$ORDER" "$o")
xdotool windowclose "$o"
sleep 0.5
o=$(message_over "$ORDER" "$q")   # the screen on a window of its own again
eval "$(xdotool getwindowgeometry --shell "$o")"
[ "$WIDTH" = 600 ] && [ "$(xdotool search --onlyvisible --name "^$ORDER\$" | wc -l)" = 2 ] \
    || fail "a second question was asked over the first"
shot 03-question-kept
click "$o" 256 219                # 放弃, where the question lies over the screen
t=$(window "$TABLES")
expect_count "$ORDER" 0

# The connection cut in the middle of an order.
click "$t" "$(table_x 3)" "$(table_y 3)"
o=$(window "$ORDER")
click "$o" "$(tab_x 2)" $TAB_Y    # 小吃类
click "$o" 130 $ROW1              # 宫保鸡丁 12
xdotool windowkill "$o"
expect_exit 1
grep -q "^Quorin: the connection to the X display was lost" "$work/quorin.log" \
    || fail "Quorin did not say why it ended"

# Nothing was lost: table 3's order comes back.
start_quorin
t=$(log_in "$(window "$LOGIN")")
click "$t" "$(table_x 3)" "$(table_y 3)"
o=$(window "$ORDER")
press Return                      # closes the notice that the order was restored
expect_field "$o" $TOTAL_X $TOTAL_Y 12 "the total after the connection was cut"
echo "window loss passed"
