# Sourced by the tests that need a display of their own with a window manager framing its windows as a
# desktop's does. Sets DISPLAY, xvfb_pid and wm_pid; the caller stops both.

# wait_for SECONDS COMMAND...: retries the command until it succeeds, for at most SECONDS.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

window_manager_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# start_display WIDTHxHEIGHT FOLDER: Xvfb of that size and openbox, their files in FOLDER.
start_display() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$2/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    wait_for 10 test -s "$2/display" || { echo "Xvfb did not start"; return 1; }
    export DISPLAY=":$(cat "$2/display")"
    openbox --sm-disable >"$2/openbox.log" 2>&1 &
    wm_pid=$!
    # A window mapped while the window manager still starts up is never managed.
    wait_for 10 window_manager_ready || { echo "the window manager did not start"; return 1; }
}
