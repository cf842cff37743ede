# A private CUPS for the print tests: its own configuration, spool and logs
# in one folder, listening only on a socket in that folder, with the queues
# the tests print to. Nothing reaches the machine's own print system.
#
# Source this file and call start_cupsd FOLDER: it exports CUPS_SERVER (the
# socket) and CUPS_SPOOL (where every spooled document stays, as d<job>-001),
# and sets cupsd_pid; stop_cupsd stops the server. Or run it as a program
# with a FOLDER: it starts the server, prints "ready", and when its standard
# input ends (the test that started it has finished or died) stops the
# server and removes the folder.
#
# Queues:
#   PDF        cups-pdf's driver, the default queue
#   Receipt    the tests' receipt printer (receipt.ppd): 80 and 58 mm rolls
#   Stopped    stopped (cupsdisable), accepting jobs that then wait
#   Rejecting  not accepting jobs (cupsreject)
#   Off        a printer that cannot be reached: its jobs wait for ever
#   Broken     a printer whose output cannot be opened: its jobs stop
# The printers' output goes nowhere; the tests read the spooled documents.

CUPS_TESTS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
CUPS_STOPPED_REASON="缺纸，请换纸卷"
CUPS_REJECTING_REASON="维修中"
cupsd_pid=""

write_cupsd_config() {
    local dir=$1
    cat >"$dir/etc/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel debug
MaxLogSize 0
ErrorPolicy stop-printer
PreserveJobFiles Yes
PreserveJobHistory Yes
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
    cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
StateDir $dir/state
CacheDir $dir/cache
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
User lp
Group lp
SystemGroup root
CONF
}

# Runs a CUPS command quietly (lpadmin warns that drivers are deprecated),
# trying again while a busy cupsd cannot be reached yet; on failure says why.
admin() {
    local said
    for _ in $(seq 20); do
        said=$("$@" 2>&1) && return 0
        [[ "$said" == *"Unable to connect"* ]] || break
        sleep 0.25
    done
    echo "$*: $said" >&2
    return 1
}

add_cups_queues() {
    local receipt="$CUPS_TESTS_DIR/receipt.ppd" pdf=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    local lpadmin=(admin lpadmin -h "$CUPS_SERVER")
    "${lpadmin[@]}" -p PDF -E -v file:/dev/null -P "$pdf" || return 1
    "${lpadmin[@]}" -p Receipt -E -v file:/dev/null -P "$receipt" || return 1
    "${lpadmin[@]}" -p Stopped -E -v file:/dev/null -P "$receipt" || return 1
    "${lpadmin[@]}" -p Rejecting -E -v file:/dev/null -P "$receipt" || return 1
    "${lpadmin[@]}" -p Off -E -v socket://127.0.0.1:9 -P "$receipt" || return 1
    # Its driver's filters run, and then the output cannot be opened.
    "${lpadmin[@]}" -p Broken -E -v file:/nonexistent/folder/output -P "$pdf" || return 1
    "${lpadmin[@]}" -d PDF || return 1
    admin cupsdisable -h "$CUPS_SERVER" -r "$CUPS_STOPPED_REASON" Stopped || return 1
    admin cupsreject -h "$CUPS_SERVER" -r "$CUPS_REJECTING_REASON" Rejecting
}

start_cupsd() {
    local dir=$1
    mkdir -p "$dir"/{etc/ppd,spool/tmp,state,cache,log}
    # The filters run as lp and read the spooled documents.
    chmod 755 "$dir"
    chgrp lp "$dir/spool" && chmod 710 "$dir/spool"
    write_cupsd_config "$dir"
    export CUPS_SERVER="$dir/cups.sock" CUPS_SPOOL="$dir/spool"
    # Dies with the shell that started it, even one killed with -9.
    setpriv --pdeathsig TERM cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
        >"$dir/log/cupsd.out" 2>&1 &
    cupsd_pid=$!
    # For the tests that stop and continue the print system.
    echo "$cupsd_pid" >"$dir/cupsd.pid"
    for _ in $(seq 400); do
        lpstat -h "$CUPS_SERVER" -r >/dev/null 2>&1 && break
        kill -0 "$cupsd_pid" 2>/dev/null || break
        sleep 0.05
    done
    if ! lpstat -h "$CUPS_SERVER" -r >/dev/null 2>&1; then
        echo "cupsd did not start:" >&2
        tail -n 20 "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
        return 1
    fi
    add_cups_queues
}

stop_cupsd() {
    [ -n "$cupsd_pid" ] || return 0
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
    cupsd_pid=""
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    folder=$1
    trap 'stop_cupsd; rm -rf "$folder"' EXIT
    trap 'exit 1' TERM INT HUP
    start_cupsd "$folder"
    echo ready
    # In the background, so that a signal ends the wait at once.
    cat >/dev/null <&0 &
    wait $!
fi
