# A private X server for the end-to-end tests and the benchmarks. Source this
# file, then call start_xvfb with a folder of your own: it sets xvfb_pid and
# exports DISPLAY, and keeps the server's messages in that folder's xvfb.log.
# Stopping the server (kill "$xvfb_pid") is the caller's part.

# One attempt at a server on display :$2; true once a client has talked to it.
# A display whose sockets belong to some other server (a stale lock, another
# job on the same host) fails here, and start_xvfb tries another.
try_xvfb_display() {
    local dir=$1 display=$2
    rm -f "$dir/display"
    # -noreset: the server keeps going unchanged when its last client goes,
    # as when a test kills Quorin and starts it again.
    Xvfb ":$display" -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset \
        5>"$dir/display" 2>>"$dir/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ -s "$dir/display" ] && DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1; then
        return 0
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    return 1
}

start_xvfb() {
    local dir=$1 display
    for _ in $(seq 8); do
        display=$((100 + RANDOM % 900))
        if try_xvfb_display "$dir" "$display"; then
            export DISPLAY=":$display"
            return 0
        fi
    done
    return 1
}
