#!/usr/bin/env bash
# Runs a test program on a display of its own, WIDTHxHEIGHT, with a window manager that frames its windows as
# a desktop's does. Usage: with-window-manager.sh WIDTHxHEIGHT PROGRAM [ARGUMENT...]
set -euo pipefail
source "$(dirname "$0")/display.sh"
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
start_display "$size" "$work"
QT_QPA_PLATFORM=xcb "$@"
