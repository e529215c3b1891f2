#!/usr/bin/env bash
# Drives the built program the way a person does: its own Xvfb display with a window manager, the real file
# dialog, real keys and clicks; reads what it checks from the files and from the accessibility bus, as a
# screen reader hears it. Usage: run-e2e.sh PROGRAM MAKE_TEST_IMAGES SCREENSHOT_FOLDER
set -euo pipefail
# The accessibility bus hangs off a session bus of this test's own.
if [ -z "${VERINDEL_E2E_SESSION:-}" ]; then
    exec env VERINDEL_E2E_SESSION=1 dbus-run-session -- bash "$0" "$@" 2> >(grep -v 'fd limit' >&2)
fi
here=$(dirname "$(realpath "$0")")
program=$(realpath "$1")
make_test_images=$2
shots=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/verindel e2e.XXXXXX")
xvfb_pid=
wm_pid=
program_pid=

stop_all() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    # The program's own words go beside the screenshots, for whoever reads a failure.
    [ -d "$shots" ] && cp "$work/program.log" "$shots/e2e-program.log" 2>/dev/null
    rm -rf "$work"
}
trap stop_all EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

source "$here/../support/display.sh"

# The longest the test waits for what it needs, which it takes as soon as it comes: a busy machine slows the
# program, the accessibility bus and the window manager alike.
patience=60

# put_bytes FILE OFFSET BYTES: BYTES may hold escapes such as \x00, which a shell string cannot carry.
put_bytes() {
    printf '%b' "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# changed_bytes BEFORE AFTER: "offset:value" in hex for every byte that differs.
changed_bytes() {
    { cmp -l "$1" "$2" || true; } | while read -r position _ after; do
        printf '%X:%02X\n' $((position - 1)) $((8#$after))
    done | tr '\n' ' '
}

# What a screen reader hears of the program: "role|name|captions" for every object.
heard() {
    /usr/bin/python3 "$here/heard.py" Verindel
}

# hears LINE: the program's accessible objects include one that is heard exactly so.
hears() {
    heard | grep -qxF "$1"
}

expect_heard() {
    wait_for $patience hears "$1" || fail "a screen reader does not hear \"$1\"; it hears: $(heard | grep -v '|$' | tr '\n' ';')"
}

# frame_of WINDOW: "left top right bottom" of the window with the window manager's frame around it.
frame_of() {
    local x y width height left right top bottom
    read -r x y width height < <(xwininfo -id "$1" | sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p' | paste -sd' ')
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo $((x - left)) $((y - top)) $((x + width + right - 1)) $((y + height + bottom - 1))
}

program_windows() {
    xdotool search --onlyvisible --class Verindel 2>/dev/null | wc -l
}

more_program_windows_than() {
    [ "$(program_windows)" -gt "$1" ]
}

# open_menu KEY: opens a menu of the main window by its mnemonic and waits until it shows.
open_menu() {
    local before
    before=$(program_windows)
    focus "$main"
    xdotool key "$1"
    wait_for $patience more_program_windows_than "$before" || fail "the menu of $1 did not open"
}

window_named() {
    xdotool search --onlyvisible --name "^$(sed 's/[][\.*^$]/\\&/g' <<<"$1")\$" | head -n 1
}

focus() {
    xdotool windowfocus --sync "$1"
}

# The caption as the window manager reads it, which is what title bars and task lists show.
caption_of() {
    xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

expect_caption() {
    local caption
    caption=$(caption_of "$1")
    [ "$caption" = "$2" ] || fail "the window manager reads the caption \"$caption\", not \"$2\""
}

# Clicks at a point of the main window's client area (below the menu bar), then clears what the box holds.
click_box() {
    xdotool mousemove --window "$main" "$1" $((menu_height + $2)) click 1
    xdotool key --clearmodifiers End BackSpace BackSpace BackSpace BackSpace BackSpace
}

dialog_gone() {
    [ -z "$(window_named "$1")" ]
}

open_image() {
    local dialog
    wait_for $patience window_named "Open your favorite Pokemon ROM" || fail "no file dialog"
    dialog=$(window_named "Open your favorite Pokemon ROM")
    focus "$dialog"
    xdotool type --delay 10 "$1"
    xdotool key Return
    # A completion list may take the first Return; a dialog slow to close may have gone meanwhile.
    if ! wait_for 3 dialog_gone "Open your favorite Pokemon ROM"; then
        focus "$dialog" 2>/dev/null && xdotool key Return
    fi
    wait_for $patience dialog_gone "Open your favorite Pokemon ROM" || fail "the file dialog stays"
}

# Accepts the message box that the program shows with its own name as the title.
dismiss_message() {
    local box
    wait_for $patience window_named "Verindel" || fail "no message box"
    box=$(window_named "Verindel")
    focus "$box"
    xdotool key Return
    wait_for $patience test -z "$(window_named "Verindel")" || fail "the message box stays"
}

# start_program ARGUMENTS...: started from the work folder, so that a file may be named relative to it.
start_program() {
    (cd "$work" && QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$program" "$@") >>"$work/program.log" 2>&1 &
    program_pid=$!
}

program_ended() {
    wait_for $patience bash -c "! kill -0 $program_pid" || fail "the program did not end"
    program_pid=
}

# hears_part TEXT: some object is heard saying TEXT, among more.
hears_part() {
    heard | grep -qF "$1"
}

# Presses the message box's OK as assistive technology does: the main window may share the box's caption.
accept_message() {
    wait_for $patience hears_part "$1" || fail "no message saying \"$1\"; a screen reader hears: $(heard | grep -v '|$' | tr '\n' ';')"
    wait_for $patience /usr/bin/python3 "$here/press.py" Verindel OK || fail "no OK button on the message"
    wait_for $patience bash -c "! /usr/bin/python3 '$here/heard.py' Verindel | grep -qF '$1'" || fail "the message stays"
}

choose_open_new_rom() {
    # The menu opens on its first enabled item, which after a load is Open New ROM.
    open_menu alt+f
    xdotool key Return
}

# The start step's frame is the only magenta on the Map window: its box, "width height x y", says where the
# map lies.
map_frame() {
    import -window "$map_window" "$shots/e2e-map.png"
    convert "$shots/e2e-map.png" -fill black +opaque '#FF00FF' -trim -format '%w %h %X %Y\n' info: | tr -d +
}

gold="$work/gold image.gbc"
silver="$work/silver image.gbc"
other="$work/other game.gbc"
with_maps="$work/image with maps.gbc"
japanese="$work/japanese image.gbc"
game="$work/game.gbc"
"$make_test_images" "$work"
for image in "$gold" "$silver" "$other" "$with_maps" "$japanese" "$game"; do
    cp "$image" "$image.before"
done

start_display 1600x1000 "$work" || fail "no display"
# The kept game states go to a cache of this run alone.
export XDG_CACHE_HOME="$work/cache"
# and the choices the user makes to a configuration of its own, never the account's.
export XDG_CONFIG_HOME="$work/config"

# A program joins the accessibility bus only when the bus is there as it starts; asking for it starts it.
/usr/bin/python3 "$here/heard.py" Verindel >/dev/null 2>&1 || true
start_program
wait_for $patience window_named "Verindel" || fail "no window captioned Verindel"
main=$(window_named "Verindel")
height=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')
menu_height=$((height - 305))
expect_caption "$main" "Verindel"
xprop -id "$main" WM_CLASS | grep -q '"Verindel"' || fail "the window class does not match the desktop entry"

echo "Credits"
open_menu alt+a
xdotool key Return
wait_for $patience window_named "Credits" || fail "no Credits window"
credits=$(window_named "Credits")
expect_caption "$credits" "Credits"
focus "$credits"
xdotool key alt+F4
wait_for $patience test -z "$(window_named "Credits")" || fail "the Credits window stays"

echo "Open ROM with the Gold image"
focus "$main"
xdotool key ctrl+o
open_image "$gold"
wait_for $patience window_named "[$gold]" || fail "the caption does not show the Gold image's path"
expect_caption "$main" "[$gold]"
# What a screen reader hears: each value with its caption, and the note naming the image's group 1, map 2.
expect_heard "label|Gold ROM|Loaded ROM:"
expect_heard "label|2097152(bytes)|FileSize:"
expect_heard "label|Olivine Gym|Where would you like to start the game?"
mkdir -p "$shots"
import -window "$main" "$shots/e2e-after-load.png"

echo "Edit and save"
focus "$main"
click_box 48 57
xdotool type --delay 20 "9a9"
click_box 48 105
xdotool type --delay 20 "7"
click_box 168 57
xdotool type --delay 20 "300"
click_box 168 105
xdotool type --delay 20 "12"
click_box 124 201
xdotool type --delay 20 "12345x"
xdotool key ctrl+s
dismiss_message
changed=$(changed_bytes "$gold.before" "$gold")
[ "$changed" = "5D01:30 5D06:39 1532E:1A 1532F:07 15330:FF 15331:0C " ] || fail "Gold image changed: $changed"
cp "$gold" "$work/gold.saved"

echo "Save Patch through the real dialog: a name without a suffix gets the chosen filter's"
# save_patch NAME: types the name into the Save Patch dialog and waits for the message that it was saved.
save_patch() {
    focus "$main"
    xdotool key ctrl+shift+s
    wait_for $patience window_named "Save Patch" || fail "no Save Patch dialog"
    focus "$(window_named "Save Patch")"
    xdotool type --delay 10 "$1"
    xdotool key Return
    dismiss_message
}
save_patch "$work/start"
[ "$(head -c 5 "$work/start.ips")" = "PATCH" ] || fail "Save Patch did not write an IPS patch to start.ips"
[ "$(tail -c 3 "$work/start.ips")" = "EOF" ] || fail "the IPS patch does not end as one"
save_patch "$work/start.bps"
[ "$(head -c 4 "$work/start.bps")" = "BPS1" ] || fail "a name ending in .bps did not get a BPS patch"
save_patch "$other"
[ "$(head -c 5 "$other.ips")" = "PATCH" ] || fail "a cartridge image's name did not get the patch's suffix"
cmp -s "$other" "$other.before" || fail "Save Patch wrote over another cartridge image"
cmp -s "$gold" "$work/gold.saved" || fail "saving a patch changed the image"

echo "Open New ROM with the Silver image, and save"
choose_open_new_rom
open_image "$silver"
wait_for $patience window_named "[$silver]" || fail "the caption does not show the Silver image's path"
focus "$main"
xdotool key ctrl+s
dismiss_message
changed=$(changed_bytes "$silver.before" "$silver")
[ "$changed" = "5D01:30 5D06:39 " ] || fail "Silver image changed: $changed"
cmp -s "$gold" "$work/gold.saved" || fail "saving the Silver image changed the Gold image"

echo "Open New ROM with an image whose maps can be read; choose a step on the Map window, and save"
choose_open_new_rom
open_image "$with_maps"
wait_for $patience window_named "[$with_maps]" || fail "the caption does not show the map image's path"
focus "$main"
# Over the map's picture, the status line would begin with the step under the mouse.
xdotool mousemove 0 0
xdotool key ctrl+m
wait_for $patience window_named "Map" || fail "no Map window"
map_window=$(window_named "Map")
expect_caption "$map_window" "Map"
expect_heard "label|Olivine Pokecenter 1F — NEW BARK — 8 × 6 steps. On foot the player reaches: Olivine Gym.|"
# Each combo box is heard by what it shows and by its caption.
expect_heard "combo box|Olivine Pokecenter 1F (NEW BARK)|Map:"
# The window cannot hold the picture at 2× beside the main window on this screen: it opens at 1×.
expect_heard "combo box|1×|Zoom:"
expect_heard "combo box|Day|Time of day:"
stands_clear() {
    read -r main_left main_top main_right main_bottom < <(frame_of "$main")
    read -r map_left map_top map_right map_bottom < <(frame_of "$map_window")
    if [ "$map_left" -le "$main_right" ] && [ "$main_left" -le "$map_right" ] && [ "$map_top" -le "$main_bottom" ] \
        && [ "$main_top" -le "$map_bottom" ]; then
        fail "the Map window ($map_left,$map_top-$map_right,$map_bottom) covers the main window ($main_left,$main_top-$main_right,$main_bottom)"
    fi
}
stands_clear
placed=$(frame_of "$map_window")
# A smaller map, then the larger one again: the window stays where it was put.
focus "$main"
click_box 48 105
xdotool type --delay 20 "2"
expect_heard "combo box|Olivine Gym|Map:"
click_box 48 105
xdotool type --delay 20 "1"
expect_heard "label|Olivine Pokecenter 1F — NEW BARK — 8 × 6 steps. On foot the player reaches: Olivine Gym.|"
stands_clear
[ "$(frame_of "$map_window")" = "$placed" ] || fail "the Map window moved from $placed to $(frame_of "$map_window")"
[ "$(map_frame | cut -d' ' -f1,2)" = "16 16" ] || fail "the Map window shows no whole framed start step: $(map_frame)"
read -r frame_width frame_height frame_x frame_y < <(map_frame)
# One step right of the start: X 4, Y 2.
xdotool mousemove --window "$map_window" $((frame_x + 24)) $((frame_y + 8)) click 1
xdotool mousemove 0 0
focus "$main"
xdotool key ctrl+s
dismiss_message
changed=$(changed_bytes "$with_maps.before" "$with_maps")
[ "$changed" = "5D01:30 5D06:39 15330:04 " ] || fail "the map image changed: $changed"

echo "Save the first screen of that start"
first_screen="$work/first screen.png"
cp "$with_maps" "$work/with maps.saved"
wait_for $patience /usr/bin/python3 "$here/press.py" Verindel "Save First Screen…" || fail "no Save First Screen… button"
wait_for $patience window_named "Save First Screen" || fail "no file dialog for the first screen"
focus "$(window_named "Save First Screen")"
xdotool type --delay 10 "$first_screen"
xdotool key Return
wait_for $patience test -s "$first_screen" || fail "the first screen was not saved"
[ "$(identify -format '%w %h' "$first_screen")" = "160 144" ] || fail "the first screen is not 160 × 144"
# The player, 4 pixels above his step at X 64, Y 64 of the screen: colour 1 of the day's object palette 0.
pixel_at() { convert "$first_screen" -format "%[pixel:p{$1,$2}]" info:; }
[ "$(pixel_at 64 60)" = "srgb(66,82,189)" ] || fail "the player is not drawn at the first screen's X 64, Y 60"
[ "$(pixel_at 79 75)" = "srgb(66,82,189)" ] || fail "the player is not drawn 16 × 16"
[ "$(pixel_at 64 59)" != "srgb(66,82,189)" ] || fail "the player is not lifted by 4 pixels only"
cmp -s "$with_maps" "$work/with maps.saved" || fail "saving the first screen changed the image"

echo "Open New ROM with a Japanese image: its location name in the Map window"
choose_open_new_rom
open_image "$japanese"
wait_for $patience window_named "[$japanese]" || fail "the caption does not show the Japanese image's path"
expect_heard "label|Olivine Pokecenter 1F — ワカバタウン — 8 × 6 steps. On foot the player reaches: Olivine Gym.|"
import -window "$map_window" "$shots/e2e-japanese-map.png"
cmp -s "$japanese" "$japanese.before" || fail "opening the Japanese image changed it"

echo "Open New ROM with a cartridge the emulator core plays; F5 plays it"
choose_open_new_rom
open_image "$game"
wait_for $patience window_named "[$game]" || fail "the caption does not show the game's path"
focus "$main"
xdotool key F5
wait_for $patience window_named "Play" || fail "no Play window"
expect_caption "$(window_named "Play")" "Play"
# The money box keeps what was typed into it before.
wait_for $((2 * patience)) hears "label|The game put the player on Olivine Pokecenter 1F, X 2, Y 2, with 12345 money, as predicted. From there he can walk away to Olivine Gym.|" ||
    fail "the Play window does not say where the game put the player; it says: $(heard | grep '^label|The game' | tr '\n' ';')"
import -window "$(window_named "Play")" "$shots/e2e-play.png"
cmp -s "$game" "$game.before" || fail "playing the cartridge changed it"

echo "Open New ROM with an unsupported image"
choose_open_new_rom
open_image "$other"
dismiss_message
program_ended
cmp -s "$other" "$other.before" || fail "the unsupported image was written"
cmp -s "$gold" "$work/gold.saved" || fail "the Gold image changed after its save"
cmp -s "$silver" "$silver.before" && fail "the Silver image lost its save"

echo "The command line: answers without a window"
# "arguments|exit code|the first line it writes, on standard output for 0, else on standard error (a pattern)"
while IFS='|' read -r arguments code first; do
    read -ra words <<<"$arguments"
    status=0
    (cd "$work" && timeout "$patience" "$program" "${words[@]}" >"$work/out" 2>"$work/err") || status=$?
    [ "$status" = "$code" ] || fail "verindel $arguments exits with $status, not $code"
    [ "$code" = 0 ] && written="$work/out" || written="$work/err"
    head -n 1 "$written" | grep -Eqx "$first" || fail "verindel $arguments writes \"$(head -n 1 "$written")\" first"
    if [ "$code" != 0 ]; then
        grep -q '^Usage: .* \[options\] \[file\]$' "$work/err" || fail "verindel $arguments does not show the usage"
        [ ! -s "$work/out" ] || fail "verindel $arguments writes to standard output"
    fi
    [ "$(program_windows)" = 0 ] || fail "verindel $arguments shows a window"
done <<'CASES'
--help|0|Usage: .*/verindel \[options\] \[file\]
--version|0|Verindel [0-9]+\.[0-9]+\.[0-9]+
--bogus|2|Unknown option 'bogus'\.
gold.gbc silver.gbc|2|Unexpected argument 'silver\.gbc': one file at most\.
CASES

echo "The command line: a file, named from where the program starts"
start_program "$(basename "$gold")"
wait_for $patience window_named "[$gold]" || fail "the caption does not show the full path of the file named"
main=$(window_named "[$gold]")
expect_heard "label|Gold ROM|Loaded ROM:"
cmp -s "$gold" "$work/gold.saved" || fail "opening the Gold image from the command line changed it"
focus "$main"
xdotool key alt+F4
program_ended

echo "The command line: a file that is not there"
start_program "$work/missing.gbc"
accept_message "Could not load $work/missing.gbc"
main=$(window_named "Verindel")
[ -n "$main" ] || fail "the window did not stay after the message"
expect_caption "$main" "Verindel"
focus "$main"
xdotool key alt+F4
program_ended

echo "The command line: another game's image"
start_program "$other"
accept_message "You are using a ROM that is unsupported by this program."
program_ended
cmp -s "$other" "$other.before" || fail "the unsupported image was written"
echo "the program did its whole job under a real X server"
