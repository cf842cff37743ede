#!/usr/bin/env bash
# Hands that click twice: quick and slow double clicks on every button that
# leads to another screen, the wrong mouse buttons on a dish, Return and
# Enter in an order, and Return held down. Each click acts once, on the
# screen it was meant for, and no screen is left over.
. "$(dirname "$0")/lib.sh"

ANY_ORDER="$ORDER"

start_x
use_chinese_locale
start_quorin
w=$(window "$LOGIN")

# A quick double click on 确  定 opens one table screen, and 返 回 then
# goes back to the login indeed.
fill_login "$w" admin 123
xdotool mousemove --window "$w" $OK_X $OK_Y click --repeat 2 --delay 100 1
t=$(window "$TABLES")
expect_gone "$LOGIN"
expect_count "$TABLES" 1
shot 01-tables-once
click "$t" $BACK_X $BACK_Y
w=$(window "$LOGIN")
expect_count "$TABLES" 0

# A slow double click on 确  定 at a point where 四号桌 lies on the next
# screen opens no table.
fill_login "$w" admin 123
xdotool mousemove --window "$w" 180 $OK_Y click --repeat 2 --delay 300 1
t=$(window "$TABLES")
expect_count "$ANY_ORDER" 0
shot 02-no-table-four

# A double click on 一号桌, quick and very quick, orders nothing on the
# ordering screen that opens under it.
for delay in 100 1; do
    xdotool mousemove --window "$t" "$(table_x 1)" "$(table_y 1)" click --repeat 2 --delay $delay 1
    o=$(window "$ORDER")
    expect_count "$ANY_ORDER" 1
    expect_field "$o" $TOTAL_X $TOTAL_Y 0 "the total after a double click on 一号桌 ($delay ms)"
    press Escape                  # nothing ordered: back to the tables at once
    t=$(window "$TABLES")
    expect_count "$ANY_ORDER" 0
done

# Only the left button orders; Return and Enter in an order change nothing.
click "$t" "$(table_x 1)" "$(table_y 1)"
o=$(window "$ORDER")
xdotool mousemove --window "$o" 130 $ROW1 click --repeat 2 --delay 100 3
xdotool mousemove --window "$o" 130 $ROW1 click --repeat 2 --delay 100 2
expect_field "$o" $TOTAL_X $TOTAL_Y 0 "the total after right and middle double clicks"
click "$o" 130 $ROW1              # 干拌面 4
press Return
press KP_Enter
expect_field "$o" $TOTAL_X $TOTAL_Y 4 "the total after Return and Enter"
shot 03-order

# A very quick double click on 确认点菜 opens one bill.
xdotool mousemove --window "$o" 120 435 click --repeat 2 --delay 1 1
b=$(window "$BILL")
expect_count "$BILL" 1
expect_field "$b" 435 165 4 "the bill's total"
shot 04-one-bill
press Escape
t=$(window "$TABLES")
expect_count "$ANY_ORDER" 0
expect_count "$BILL" 0

# A quick double click on 放弃, in the question whether to discard an
# order, leaves for the tables once: its second click opens no 二号桌, which
# lies under 放弃 on the table screen.
click "$t" "$(table_x 1)" "$(table_y 1)"
o=$(window "$ORDER")
click "$o" 130 $ROW1              # 干拌面 4
expect_field "$o" $TOTAL_X $TOTAL_Y 4 "the total before discarding"
press Escape
q=$(message_over "$ORDER" "$o")
xdotool mousemove --window "$q" 68 62 click --repeat 2 --delay 200 1   # 放弃
t=$(window "$TABLES")
expect_count "$ANY_ORDER" 0
shot 05-discarded-once

# A very quick double click on 返 回 goes back to the login once.
xdotool mousemove --window "$t" $BACK_X $BACK_Y click --repeat 2 --delay 1 1
w=$(window "$LOGIN")
expect_count "$TABLES" 0

# Return held down in the password entry logs in once; its repeats open no
# table on the next screen.
fill_login "$w" admin 123
xdotool keydown Return
sleep 1.5
xdotool keyup Return
t=$(window "$TABLES")
expect_count "$ANY_ORDER" 0
shot 06-return-held

# And the program goes on as ever.
click "$t" $BACK_X $BACK_Y
w=$(window "$LOGIN")
press Escape
expect_exit 0
echo "double clicks passed"
