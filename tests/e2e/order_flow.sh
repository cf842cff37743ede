#!/usr/bin/env bash
# One order from table to bill and the next table after it, clicked at the
# screens' pixel positions and read back from the fields, on a Chinese system.
. "$(dirname "$0")/lib.sh"

expect_total() { expect_field "$1" $TOTAL_X $TOTAL_Y "$2" "$3"; }

start_x
use_chinese_locale
start_quorin
w=$(window "$LOGIN")
fill_login "$w" admin 123
press Return                      # Enter in the password entry presses OK
t=$(window "$TABLES")

click "$t" "$(table_x 3)" "$(table_y 3)"   # 三号桌
o=$(window "$ORDER")
expect_gone "$TABLES"
expect_total "$o" 0 "the total of a new order"

click "$o" "$(tab_x 2)" $TAB_Y    # 小吃类
click "$o" 130 $ROW1              # 宫保鸡丁 12
click "$o" 130 $ROW2              # 家长豆腐 8
click "$o" "$(tab_x 4)" $TAB_Y    # 主食类
click "$o" 130 $ROW1              # 馒头 1 (before 米饭 and 面条 in pinyin)
expect_total "$o" 21 "the total after three dishes"
shot 01-order

click "$o" 250 435                # 重新点菜
expect_total "$o" 0 "the total after 重新点菜"

click "$o" "$(tab_x 1)" $TAB_Y    # 炒菜类
xdotool mousemove --window "$o" 130 $ROW1 click --repeat 2 --delay 80 1   # 干拌面 4, twice quickly
click "$o" "$(tab_x 3)" $TAB_Y    # 汤 类
click "$o" 130 $ROW2              # 西湖牛肉羹 15
click "$o" 130 300                # empty space below the rows: nothing
expect_total "$o" 23 "the total of the second order"
shot 02-order-again

click "$o" 120 435                # 确认点菜
b=$(window "$BILL")
expect_gone "$ORDER"
expect_field "$b" 215 80 3 "the bill's table"
expect_field "$b" 435 165 23 "the bill's total"
shot 03-bill

# "打印账单" opens the print dialog; Escape cancels it and the bill stays.
click "$b" 285 365
p=$(window "打印")
sleep 0.3
shot 03-print-dialog
press Escape
expect_gone "打印"
expect_stays "$BILL"

press Escape                      # back to the tables for the next order
t=$(window "$TABLES")
expect_gone "$BILL"
click "$t" "$(table_x 5)" "$(table_y 5)"   # 五号桌
o=$(window "$ORDER")
expect_total "$o" 0 "the total of the next order"
shot 04-next-order

# Leaving an order with dishes asks first; "No" keeps it.
click "$o" "$(tab_x 5)" $TAB_Y    # 其他类
click "$o" 130 $ROW1              # 餐具 1
press Escape
sleep 0.3
shot 05-leave-question
press Escape                      # Escape on the question answers No
expect_stays "$ORDER"
expect_total "$o" 1 "the total after answering no"
echo "order flow passed"
