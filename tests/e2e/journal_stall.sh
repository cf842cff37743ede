#!/usr/bin/env bash
# The real Quorin on a private PostgreSQL journal whose server stops
# (SIGSTOP) in the middle of an order: while it is stopped the ordering
# screen still repaints and answers Escape, and the dishes clicked show only
# once recorded; when the server goes on, those clicks are either all
# recorded once or refused with a message, what the screen shows is what the
# journal holds, and the next click is recorded.
. "$(dirname "$0")/lib.sh"

stopped=""

# The server's processes: the postmaster and every process it started.
server_processes() {
    local postmaster
    postmaster=$(head -n1 "$pg_dir/data/postmaster.pid")
    echo "$postmaster" $(pgrep -P "$postmaster" || true)
}

go_on() {
    [ -n "$stopped" ] && kill -CONT $stopped 2>/dev/null || true
    stopped=""
}

stop_all() {
    go_on
    cleanup
}
trap stop_all EXIT

# What the journal holds for table 3's order: one dish name a line, in the
# order recorded.
journal_dishes() {
    "$PGBIN/psql" -X -q -At -v ON_ERROR_STOP=1 -h "$PGHOST" -p "$PGPORT" -U "$PGUSER" -d "$PGDATABASE" \
        -c "SELECT e.dish_name FROM quorin_event e JOIN quorin_order o ON o.id = e.order_id
             WHERE o.table_no = 3 AND e.kind = 'dish' ORDER BY e.id" \
        || fail "the journal could not be read"
}

# The ordering screen's total, or nothing when it cannot be read (a notice
# in front of the screen).
peek_total() { copy_field "$o" $TOTAL_X $TOTAL_Y || true; }

# Waits up to 20 s for the total to become $1, a dish showing once recorded.
expect_total() {
    local seen=""
    for _ in $(seq 40); do
        seen=$(peek_total)
        [ "$seen" = "$1" ] && return 0
        sleep 0.2
    done
    fail "the total is '$seen', not $1 ($2)"
}

# The sum of the dishes named on standard input, one a line.
price_of() {
    case $1 in 宫保鸡丁) echo 12 ;; 家长豆腐) echo 8 ;; 馒头) echo 1 ;; 西湖牛肉羹) echo 15 ;;
        *) fail "no price known for $1" ;; esac
}
sum_of() {
    local sum=0 name
    while IFS= read -r name; do
        [ -n "$name" ] && sum=$((sum + $(price_of "$name")))
    done
    echo $sum
}

# The pixels of window $1, as one hash.
looks() {
    import -window "$1" "$work/look.png"
    identify -format '%#' "$work/look.png"
}

visible_count() {
    { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; } | wc -l
}

# Waits up to 20 s (a loaded machine) until $1 windows with caption $2 show.
wait_count() {
    for _ in $(seq 200); do
        [ "$(visible_count "$2")" = "$1" ] && return 0
        sleep 0.1
    done
    fail "$(visible_count "$2") windows '$2' show, not $1 ($3)"
}

start_x
use_chinese_locale
start_postgresql
"$QUORIN_JOURNAL" use-postgresql --host "$PGHOST" --port "$PGPORT" --database "$PGDATABASE" \
    --user "$PGUSER" >"$work/journal.log" 2>&1 \
    || { cat "$work/journal.log" >&2; fail "quorin-journal refused the server"; }

start_quorin
w=$(window "$LOGIN")
t=$(log_in "$w")
click "$t" "$(table_x 3)" "$(table_y 3)"   # 三号桌
o=$(window "$ORDER")
click "$o" "$(tab_x 2)" $TAB_Y              # 小吃类
click "$o" 130 $ROW1                        # 宫保鸡丁 12
expect_total 12 "with the server running"
[ "$(journal_dishes)" = "宫保鸡丁" ] || fail "the journal holds '$(journal_dishes)', not 宫保鸡丁"
shot 01-recorded

stopped=$(server_processes)
kill -STOP $stopped
click "$o" 130 $ROW2                        # 家长豆腐 8
click "$o" "$(tab_x 4)" $TAB_Y              # 主食类
click "$o" 130 $ROW1                        # 馒头 1
sleep 1
[ "$(peek_total)" = 12 ] || fail "dishes show that the stopped server has not recorded"
shot 02-clicked-while-stopped

# It repaints: another tab shows other dishes.
before=$(looks "$o")
click "$o" "$(tab_x 3)" $TAB_Y              # 汤 类
for _ in $(seq 100); do
    [ "$(looks "$o")" != "$before" ] && break
    sleep 0.1
done
[ "$(looks "$o")" != "$before" ] || fail "the ordering screen did not repaint another tab"
shot 03-repainted-while-stopped

# It answers Escape: its question shows, and keeping the order keeps it.
press Escape
wait_count 2 "$ORDER" "the question whether to discard the order"
shot 04-question-while-stopped
press Escape                                # 继续点菜
wait_count 1 "$ORDER" "the order kept"
shot 05-kept-while-stopped
[ "$(visible_count "$TABLES")" = 0 ] || fail "the order was left"

go_on
# All recorded (the total reaches 21) or refused (a notice in front of the
# ordering screen, with the same caption).
clicked=$'宫保鸡丁\n家长豆腐\n馒头'
outcome=""
for _ in $(seq 100); do
    if [ "$(visible_count "$ORDER")" -ge 2 ]; then outcome=refused; break; fi
    if [ "$(peek_total)" = 21 ]; then outcome=recorded; break; fi
    sleep 0.2
done
[ -n "$outcome" ] || fail "the clicks made while the server was stopped were neither recorded nor refused"
shot 06-$outcome
if [ $outcome = refused ]; then
    press Return                            # closes the notice
    wait_count 1 "$ORDER" "the notice closed"
fi

# Each dish recorded at most once and in the order clicked; fewer than
# clicked only with the notice; the screen shows what is recorded.
recorded=$(journal_dishes)
case $clicked$'\n' in
    "$recorded"$'\n'*) ;;
    *) fail "after the server went on the journal holds: $recorded" ;;
esac
[ $outcome = refused ] || [ "$recorded" = "$clicked" ] \
    || fail "not every click was recorded, and none was refused: $recorded"
shown=$(peek_total)
[ "$shown" = "$(sum_of <<<"$recorded")" ] || fail "the screen shows $shown while the journal holds: $recorded"

# A new click, with the server back, is recorded.
click "$o" 130 $ROW2                        # 西湖牛肉羹 15
expect_total $((shown + 15)) "after a click with the server back"
[ "$(journal_dishes)" = "$recorded"$'\n西湖牛肉羹' ] \
    || fail "the journal holds $(journal_dishes) after a click with the server back"
shot 07-recorded-again
echo "journal stall passed ($outcome: $(wc -l <<<"$recorded") of 3 dishes recorded)"
