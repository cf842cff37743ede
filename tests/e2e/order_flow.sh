#!/usr/bin/env bash
# One order from table to bill and the next table after it, clicked at the
# screens' pixel positions and read back from the fields.
. "$(dirname "$0")/lib.sh"

LOGIN="电子点菜登录界面"
TABLES="电子点菜选桌界面"
ORDER="点菜界面"
BILL="结束点菜界面"

# Inside the ordering screen, with the fonts that scripts/install-deps
# installs: tab titles at y 93, the rows of a category list
# at y 152, 167 and 182 (sorted by name), the total at (520, 435).
TAB_Y=93
tab_x() { echo $((70 + 58 * ($1 - 1))); }
ROW1=152 ROW2=167 ROW3=182
total_of() { read_field "$1" 520 435; }

start_x
start_quorin
w=$(window "$LOGIN")
click "$w" 353 171; type_text admin
click "$w" 353 221; type_text 123
press Return                      # Enter in the password entry presses OK
t=$(window "$TABLES")

click "$t" 430 190                # 三号桌
o=$(window "$ORDER — 三号桌")
expect_gone "$TABLES"
[ "$(total_of "$o")" = 0 ] || fail "a new order does not start at 0"

click "$o" "$(tab_x 2)" $TAB_Y    # 小吃类
click "$o" 130 $ROW1              # 宫保鸡丁 12
click "$o" 130 $ROW2              # 家长豆腐 8
click "$o" "$(tab_x 4)" $TAB_Y    # 主食类
click "$o" 130 $ROW3              # 馒头 1
[ "$(total_of "$o")" = 21 ] || fail "total after three dishes is '$(total_of "$o")', not 21"
shot 01-order

click "$o" 250 435                # 重新点菜
[ "$(total_of "$o")" = 0 ] || fail "重新点菜 did not empty the order"

click "$o" "$(tab_x 1)" $TAB_Y    # 炒菜类
xdotool mousemove --window "$o" 130 $ROW1 click --repeat 2 --delay 80 1   # 干拌面 4, twice quickly
click "$o" "$(tab_x 3)" $TAB_Y    # 汤 类
click "$o" 130 $ROW2              # 西湖牛肉羹 15
click "$o" 130 300                # empty space below the rows: nothing
[ "$(total_of "$o")" = 23 ] || fail "total of the second order is '$(total_of "$o")', not 23"
shot 02-order-again

click "$o" 120 435                # 确认点菜
b=$(window "$BILL")
expect_gone "$ORDER — 三号桌"
[ "$(read_field "$b" 215 80)" = 3 ] || fail "the bill does not show table 3"
[ "$(read_field "$b" 435 165)" = 23 ] || fail "the bill does not show the total 23"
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
click "$t" 290 320                # 五号桌
o=$(window "$ORDER — 五号桌")
[ "$(total_of "$o")" = 0 ] || fail "the next order does not start at 0"
shot 04-next-order

# Leaving an order with dishes asks first; "No" keeps it.
click "$o" "$(tab_x 5)" $TAB_Y    # 其他类
click "$o" 130 $ROW1              # 餐具 1
press Escape
sleep 0.3
shot 05-leave-question
press Escape                      # Escape on the question answers No
expect_stays "$ORDER — 五号桌"
[ "$(total_of "$o")" = 1 ] || fail "answering no lost the order"
echo "order flow passed"
