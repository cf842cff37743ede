#!/usr/bin/env bash
# Log in with a wrong and then the right pair, go back from the tables, and
# end the program with Escape and with Cancel.
. "$(dirname "$0")/lib.sh"

LOGIN="电子点菜登录界面"
TABLES="电子点菜选桌界面"

start_x
start_quorin
w=$(window "$LOGIN")
shot 01-login
[ -f "$XDG_CONFIG_HOME/Quorin/Quorin.conf" ] || fail "the delivered setting was not written"

# A wrong password leaves the login screen where it is.
click "$w" 353 171; type_text admin
click "$w" 353 221; type_text 999
click "$w" 202 283
expect_stays "$LOGIN"
is_visible "$TABLES" && fail "a wrong password opened the tables"

# The right pair opens the table selection screen.
click "$w" 353 221; press ctrl+a; type_text 123
click "$w" 202 283
t=$(window "$TABLES")
expect_gone "$LOGIN"
shot 02-tables

# "返 回" goes back to the login screen.
click "$t" 540 445
w=$(window "$LOGIN")
expect_gone "$TABLES"
shot 03-login-again

# Escape on the login screen ends the program with status 0.
press Escape
expect_exit 0

# And so does Cancel.
start_quorin
w=$(window "$LOGIN")
click "$w" 342 283
expect_exit 0
echo "login flow passed"
