#!/usr/bin/env bash
# An order that reaches the kitchen: a station set with the menu's tool, its
# printer and backup two test printers on 127.0.0.1. 确认点菜 prints the
# station's ticket at its printer (the table, the dishes routed to it with
# their counts, the order's number, who took it; not the dish routed to no
# station) and shows the bill as before. Then the printer runs out of paper:
# the next order's ticket comes out at the backup marked 备用, and a message
# over the screen says so.
. "$(dirname "$0")/lib.sh"

# A test printer $1 (primary or backup): its tickets in $work/$1, its events
# in $work/$1.out, and its commands through the descriptor kept in
# printer_fd[$1]. It ends when that descriptor closes.
declare -A printer_fd printer_pid printer_port
start_printer() {
    local name=$1 fd
    mkdir -p "$work/$name"
    mkfifo "$work/$name.in"
    "$QUORIN_TEST_PRINTER" --folder "$work/$name" --paper 80 \
        <"$work/$name.in" >"$work/$name.out" 2>>"$work/$name.err" &
    printer_pid[$name]=$!
    exec {fd}>"$work/$name.in"
    printer_fd[$name]=$fd
    for _ in $(seq 200); do
        printer_port[$name]=$(sed -n 's/^listening //p' "$work/$name.out")
        [ -n "${printer_port[$name]}" ] && return 0
        sleep 0.05
    done
    fail "the $name test printer did not start: $(cat "$work/$name.err")"
}

stop_printers() {
    local name
    for name in "${!printer_fd[@]}"; do
        exec {printer_fd[$name]}>&-
        kill "${printer_pid[$name]}" 2>/dev/null || true
    done
}
trap 'stop_printers; cleanup' EXIT

# Gives printer $1 the fault $2 and waits until it has taken it.
tell_printer() {
    echo "$2" >&"${printer_fd[$1]}"
    for _ in $(seq 100); do
        grep -qx "ok $2" "$work/$1.out" && return 0
        sleep 0.05
    done
    fail "the $1 printer did not take '$2'"
}

# The path of printer $1's ticket number $2 (1, 2, …) as it hands it back,
# waiting up to 10 s.
ticket_at() {
    local path
    for _ in $(seq 200); do
        path=$(sed -n 's/^\(ticket\|uncut\) //p' "$work/$1.out" | sed -n "$2p")
        [ -n "$path" ] && { echo "$path"; return 0; }
        sleep 0.05
    done
    fail "printer $1 printed no ticket $2: $(cat "$work/$1.out")"
}

tickets_of() { grep -c '^\(ticket\|uncut\) ' "$work/$1.out" || true; }

# Fails unless the ticket $1 has each of the lines (spaces around them
# aside) that follow.
expect_lines() {
    local file=$1 line
    shift
    for line in "$@"; do
        sed 's/^ *//; s/ *$//' "$file" | grep -qxF -- "$line" \
            || fail "the ticket lacks '$line':"$'\n'"$(cat "$file")"
    done
}

# Fails unless the ticket $1 lists dish $2 with count $3, padded between.
expect_dish() {
    grep -qE "^$2 +$3份\$" "$1" || fail "the ticket has no line '$2 … $3份':"$'\n'"$(cat "$1")"
}

# The journal's number of the latest order confirmed at table $1 (1 to 6).
order_number() {
    "$QUORIN_REPORT" --csv | tr -d '\r' \
        | awk -F, -v table="$1" '$2 == "confirmed" && $4 == table { n = $1 } END { print n }'
}

start_x
rm -f "$SHOTS/failure.png"        # from an earlier run that failed
use_chinese_locale
start_printer primary
start_printer backup

# The kitchen as a restaurant sets it up: 小吃类 cooked at 热菜, 餐具 at no
# station, in the journal that the terminal then opens.
"$QUORIN_MENU" stations add 热菜 >/dev/null
"$QUORIN_MENU" stations printer 热菜 "127.0.0.1:${printer_port[primary]}" --paper 80 >/dev/null
"$QUORIN_MENU" stations backup 热菜 "127.0.0.1:${printer_port[backup]}" --paper 80 >/dev/null
"$QUORIN_MENU" route 小吃类 热菜 >/dev/null
"$QUORIN_MENU" route 其他类 餐具 --none >/dev/null
"$QUORIN_MENU" stations >"$SHOTS/stations.txt" 2>&1 || fail "the stations cannot be listed"

start_quorin
w=$(window "$LOGIN")
guidance_on
t=$(log_in "$w")
click "$t" "$(table_x 3)" "$(table_y 3)"   # 三号桌
o=$(window "$ORDER — 三号桌")
click "$o" "$(tab_x 2)" $TAB_Y    # 小吃类, cooked at 热菜
click "$o" 130 $ROW1              # 宫保鸡丁 12
click "$o" 130 $ROW2              # 家长豆腐 8
sleep 0.4                         # not a double click: a second click of its own
click "$o" 130 $ROW1              # 宫保鸡丁 again
click "$o" "$(tab_x 5)" $TAB_Y    # 其他类
click "$o" 130 $ROW1              # 餐具 1, to no station
expect_field "$o" $TOTAL_X $TOTAL_Y 33 "the order's total"
shot 01-order
click "$o" $CONFIRM_X $CONFIRM_Y  # 确认点菜
b=$(window "$BILL")
expect_gone "$ORDER — 三号桌"
expect_field "$b" 215 80 3 "the bill's table"
expect_field "$b" 435 165 33 "the bill's total"

first=$(ticket_at primary 1)
shot 02-bill-ticket-printed
cp "$first" "$SHOTS/ticket-1.txt"
number=$(order_number 3)
[ -n "$number" ] || fail "the report lists no confirmed order of table 3"
[ "$(head -n1 "$first" | sed 's/^ *//; s/ *$//')" = 热菜 ] \
    || fail "the ticket does not open with its station:"$'\n'"$(cat "$first")"
expect_lines "$first" 三号桌 "单号：$number" "点菜：admin" "共3份"
expect_dish "$first" 宫保鸡丁 2
expect_dish "$first" 家长豆腐 1
! grep -q 餐具 "$first" || fail "a dish routed to no station is on the ticket"
! grep -qx 备用 <(sed 's/^ *//; s/ *$//' "$first") || fail "the station's own ticket is marked 备用"
[ "$(sed -n '/宫保鸡丁/=' "$first")" -lt "$(sed -n '/家长豆腐/=' "$first")" ] \
    || fail "the dishes are not in the order first clicked"
[[ "$first" == *-uncut.txt ]] && fail "the ticket was not cut"
[ "$(tickets_of backup)" = 0 ] || fail "the backup printed while the station's printer could"
is_visible "$BILL" || fail "the bill went away"
xdotool search --onlyvisible --name "^$BILL\$" 2>/dev/null | grep -qvx "$b" \
    && fail "a message opened although the ticket printed"

# The station's printer out of paper: the next order's ticket goes to the
# backup, marked 备用 with the station it was meant for, and the terminal
# says so over the screen that is shown.
tell_printer primary paper-out
press Escape                      # back to the tables
t=$(window "$TABLES")
click "$t" "$(table_x 5)" "$(table_y 5)"   # 五号桌
o=$(window "$ORDER — 五号桌")
click "$o" "$(tab_x 2)" $TAB_Y    # 小吃类
click "$o" 130 $ROW3              # 鱼香肉丝 12
expect_field "$o" $TOTAL_X $TOTAL_Y 12 "the second order's total"
click "$o" $CONFIRM_X $CONFIRM_Y  # 确认点菜
b=$(window "$BILL")

second=$(ticket_at backup 1)
cp "$second" "$SHOTS/ticket-2-backup.txt"
number=$(order_number 5)
expect_lines "$second" 备用 "本应由热菜的打印机打出" 五号桌 "单号：$number" "点菜：admin" "共1份"
expect_dish "$second" 鱼香肉丝 1
[ "$(tickets_of primary)" = 1 ] || fail "the printer without paper printed: $(cat "$work/primary.out")"

# The message over the bill; its words can be selected and copied, as a
# line edit's are.
m=$(message_over "$BILL" "$b")
sleep 0.3
shot 03-kitchen-notice
[[ "$(xdotool getwindowname "$m")" == "$BILL" ]] || fail "the message is not titled '$BILL'"
said=$(copy_field "$m" 120 30) || fail "nothing was copied from the message"
printf '%s\n' "$said" >"$SHOTS/kitchen-notice.txt"
for words in 五号桌 热菜 备用 没纸; do
    [[ "$said" == *"$words"* ]] || fail "the message does not say '$words': $said"
done
press Return                      # 知道了
for _ in $(seq 40); do
    xdotool search --onlyvisible --name "^$BILL\$" 2>/dev/null | grep -qx "$m" || break
    sleep 0.05
done
xdotool search --onlyvisible --name "^$BILL\$" 2>/dev/null | grep -qx "$m" && fail "the message stays open"
expect_stays "$BILL"
expect_field "$b" 435 165 12 "the second bill's total"
shot 04-bill-after-notice
sleep 1                           # a ticket printed twice would be out by now
[ "$(tickets_of backup)" = 1 ] || fail "the backup printed the ticket more than once"
[ "$(tickets_of primary)" = 1 ] || fail "the ticket went to the station's printer as well"

echo "kitchen flow passed"
