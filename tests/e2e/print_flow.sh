#!/usr/bin/env bash
# A bill printed through the system print dialog on a CUPS of the test's
# own: once on the PDF queue, whose spooled document is read back, and once
# on a queue that refuses jobs, which Quorin names in a message.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../cups/cups.sh"

PRINT_DIALOG="打印"

cups_dir=$(mktemp -d)
trap 'stop_cupsd; rm -rf "$cups_dir"; cleanup' EXIT
start_cupsd "$cups_dir" || fail "the private CUPS did not start"

spooled() { find "$CUPS_SPOOL" -maxdepth 1 -name 'd*' | sort; }

expect_no_message_over() {
    for _ in $(seq 40); do
        xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -qvx "$2" || return 0
        sleep 0.05
    done
    fail "a message over '$1' stays open"
}

start_x
use_chinese_locale
start_quorin
w=$(window "$LOGIN")
guidance_on
t=$(log_in "$w")
click "$t" "$(table_x 3)" "$(table_y 3)"   # 三号桌
o=$(window "$ORDER — 三号桌")
# As the order flow finds them on a Chinese system: 小吃类's tab, and its
# first two rows.
click "$o" 128 95                 # 小吃类
click "$o" 130 161                # 宫保鸡丁 12
click "$o" 130 179                # 家长豆腐 8
click "$o" 120 435                # 确认点菜
b=$(window "$BILL")

# The dialog offers the system's default queue, PDF; Return prints on it.
click "$b" 285 365                # 打印账单
p=$(window "$PRINT_DIALOG")
sleep 0.5
shot 01-print-dialog
press Return
expect_gone "$PRINT_DIALOG"
m=$(message_over "$BILL" "$b")
shot 02-sent
[[ "$(xdotool getwindowname "$m")" == "$BILL" ]] || fail "the message is not titled '$BILL'"
documents=$(spooled)
[ "$(wc -l <<<"$documents")" = 1 ] || fail "not one document was spooled: $documents"
text=$(pdftotext -layout "$documents" - | tr -s ' \n' ' ')
for line in "电子点菜账单" "桌号：三号桌" "宫保鸡丁 12" "家长豆腐 8" "合计：20 元"; do
    [[ "$text" == *"$line"* ]] || fail "the spooled bill lacks '$line': $text"
done
title=$(pdfinfo "$documents" | sed -n 's/^Title: *//p')
[[ "$title" == 账单-三号桌-*-* ]] || fail "the job is named '$title'"
remembered=$(cat "$XDG_CONFIG_HOME/Quorin/Printing.conf" 2>/dev/null || true)
[[ "$remembered" == *"name=PDF"* ]] || fail "the printer was not remembered: $remembered"
press Return                      # closes the message
expect_no_message_over "$BILL" "$b"

# The same bill on the queue that refuses jobs: a message names it, and
# nothing more is spooled.
click "$b" 285 365
p=$(window "$PRINT_DIALOG")
sleep 0.5
press alt+n                       # the printer list
type_text Rej
sleep 0.3
shot 03-rejecting-chosen
press Return
expect_gone "$PRINT_DIALOG"
message_over "$BILL" "$b" >/dev/null
shot 04-refused
[ "$(spooled)" = "$documents" ] || fail "the refusing queue got a document"
press Return
expect_no_message_over "$BILL" "$b"
expect_stays "$BILL"

# The bill's window destroyed by another program while the dialog is open:
# the dialog holds the bill, which comes back on a window made anew, and
# can still be cancelled.
click "$b" 285 365
p=$(window "$PRINT_DIALOG")
xdotool windowclose "$b"
sleep 0.5
b=$(window "$BILL")
shot 05-dialog-kept
xdotool windowfocus --sync "$p"
press Escape
expect_gone "$PRINT_DIALOG"
expect_stays "$BILL"
[ "$(spooled)" = "$documents" ] || fail "a cancelled dialog spooled a document"

echo "print flow passed"
