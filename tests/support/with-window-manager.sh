#!/usr/bin/env bash
# Runs a test program on a display of its own, WIDTHxHEIGHT, with a window manager that frames its windows as
# a desktop's does. Usage: with-window-manager.sh WIDTHxHEIGHT PROGRAM [ARGUMENT...]
set -euo pipefail
size=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/verindel-wm.XXXXXX")
xvfb_pid=
wm_pid=
stop_all() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap stop_all EXIT

# wait_for SECONDS COMMAND...: retries the command until it succeeds, for at most SECONDS.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
wait_for 10 test -s "$work/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
# A window mapped while the window manager still starts up is never managed.
wait_for 10 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || {
    echo "the window manager did not start"
    exit 1
}
QT_QPA_PLATFORM=xcb "$@"
