#!/usr/bin/env bash
# Log in with a wrong and then the right pair, go back from the tables, and
# end the program with Escape and with Cancel.
. "$(dirname "$0")/lib.sh"

start_x
start_quorin
w=$(window "$LOGIN")
shot 01-login
[ -f "$XDG_CONFIG_HOME/Quorin/Quorin.conf" ] || fail "the delivered setting was not written"

# A wrong password leaves the login screen where it is.
fill_login "$w" admin 999
click "$w" $OK_X $OK_Y
expect_stays "$LOGIN"
is_visible "$TABLES" && fail "a wrong password opened the tables"

# The right pair opens the table selection screen.
t=$(log_in "$w")
expect_gone "$LOGIN"
shot 02-tables

# "返 回" goes back to the login screen.
click "$t" $BACK_X $BACK_Y
w=$(window "$LOGIN")
expect_gone "$TABLES"
shot 03-login-again

# Escape on the login screen ends the program with status 0.
press Escape
expect_exit 0

# And so does Cancel.
start_quorin
w=$(window "$LOGIN")
click "$w" $CANCEL_X $CANCEL_Y
expect_exit 0
echo "login flow passed"
