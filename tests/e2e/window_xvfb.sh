#!/usr/bin/env bash
# The desktop window in a real X server: Xvfb without a window manager, keys typed and the mouse clicked
# through XTEST (xdotool key and click, no --window, so they travel as a keyboard's and a mouse's would),
# the window captured and compared, scaled down, with the headless front end's screenshots of the same input.
# Fullscreen covers the screen though no window manager resizes the window; Ctrl+F5 saves in the user's
# pictures folder and says so in the title; a window too large for the screen is made smaller, and one
# made huge by another program is brought back; a bell without a sound device says nothing.
#
#   [KESTOVAR_RENDERER=gpu|software] tests/e2e/window_xvfb.sh DATA_DIR [KESTOVAR_BINARY]
#
# DATA_DIR holds kestovar.000 to kestovar.004 (and kestovar.dat; a missing one is created empty in a copy).
# Exit status 0: passed; 1: failed; 77: skipped because no X server could be started here.
set -u

data_dir=${1:?usage: window_xvfb.sh DATA_DIR [KESTOVAR_BINARY]}
kestovar=${2:-${KESTOVAR_BINARY:-kestovar}}

. "$(dirname "$0")/lib/xvfb.sh"
use_work_dir window-e2e
need_tools Xvfb xdotool import convert compare identify
need_program_and_data "$kestovar" "$data_dir"
mkdir -p "$work/home/Shots" "$work/config"
# The user's pictures folder as xdg-user-dirs names it; Ctrl+F5 saves in its KESTOVAR folder.
export HOME="$work/home"
echo 'XDG_PICTURES_DIR="$HOME/Shots"' >"$work/config/user-dirs.dirs"
shots="$work/home/Shots/KESTOVAR"

# An X server of our own, on the first free display number, with no window manager.
start_x_server
# The settings file of whoever runs the test has no say in it.
export XDG_CONFIG_HOME="$work/config"

# The same keys in the headless front end give the pictures to compare with and the trace to expect.
# Window keys below:  Return Right KP_Down(Num Lock off) Left | Num_Lock KP_Up(Num Lock on: "8") Num_Lock |
#                     F11 F11 ctrl+F5 (the window's own) | KP_Enter | Escape |
#                     clicks: Texas, Texas again (its sheet), the wheel down, the right button |
#                     shift+a | Escape
# In the default 960x720 window a screen pixel is 3 window pixels wide and 3.6 tall: window (406, 541) is
# Texas's pixel (135, 150), and (16, 19) the pixel (5, 5).
headless_keys="Enter Right Down Left char:8 shot:$work/map.png Enter shot:$work/sheet.png Esc"
headless_keys+=" click:135,150 shot:$work/texas.png click:135,150 wheel:down shot:$work/texas-sheet.png"
headless_keys+=" rclick:5,5 shot:$work/texas-again.png char:A Esc"
"$kestovar" --frontend headless --data-dir "$work/data" --keys "$headless_keys" \
    --screenshot "$work/closing.png" --trace "$work/headless-trace.txt" >"$work/headless.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the headless run ended with status $status: $(cat "$work/headless.log")"

# KESTOVAR_RENDERER (auto, gpu, software) chooses how the window draws; both must show the same pixels.
"$kestovar" --frontend window ${KESTOVAR_RENDERER:+--renderer "$KESTOVAR_RENDERER"} --data-dir "$work/data" \
    --trace "$work/window-trace.txt" >"$work/window.log" 2>&1 &
app_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --classname '^kestovar$' | head -n 1)
[ -n "$window" ] || fail "no visible window of kestovar appeared: $(cat "$work/window.log")"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "960x720" ] || fail "the window is $geometry, not the default 960x720"

# Without a window manager the keyboard follows the pointer; both are put on the window.
xdotool mousemove 640 512
xdotool windowfocus --sync "$window" 2>/dev/null

# Waits until the window, sampled at each screen pixel's centre, shows the reference picture. Smoothing
# mixes neighbouring pixels a little where a screen pixel is not a whole number of window pixels wide, so
# that comparison allows a small colour distance, far below the distance between any two adapter colours.
# A fourth argument crops the window first (WxH+X+Y), to leave out the bars around the screen.
expect_screen() {
    local name=$1 reference=$2 fuzz=$3 crop=${4:-}
    local size
    size=$(identify -format '%wx%h' "$reference")
    local different=
    for _ in $(seq 100); do
        import -window "$window" "$work/$name-window.png" 2>/dev/null &&
            convert "$work/$name-window.png" ${crop:+-crop "$crop" +repage} -sample "$size!" \
                "$work/$name-sampled.png" &&
            different=$(compare -metric AE -fuzz "$fuzz" "$work/$name-sampled.png" "$reference" \
                "$work/$name-diff.png" 2>&1)
        [ "$different" = "0" ] && return 0
        sleep 0.1
    done
    fail "the window does not show the $name screen: $different pixels differ (see $work/$name-*.png)"
}

# Waits until the window's geometry is the one given ("WxH" at "X,Y").
expect_geometry() {
    local expected=$1 got=
    for _ in $(seq 50); do
        got="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p') at $(xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9,]*\).*/\1/p')"
        [ "$got" = "$expected" ] && return 0
        sleep 0.1
    done
    fail "the window is $got, not $expected"
}

xdotool key Return Right KP_Down Left Num_Lock KP_Up Num_Lock
# Fullscreen with no window manager: the window itself covers the screen, the 4:3 screen in its middle.
xdotool key F11
expect_geometry "1280x1024 at 0,0"
expect_screen map-fullscreen "$work/map.png" 0 1280x960+0+32
xdotool key F11
expect_geometry "960x720 at 160,152"
# Another program makes the window 20000x20000 (no window manager holds it to the largest size it was
# told): the window brings itself back to the largest picture it composes, and not a 20000x20000 one.
xdotool windowsize "$window" 20000 20000
expect_geometry "4096x4096 at 160,152"
xdotool windowsize "$window" 960 720
expect_geometry "960x720 at 160,152"
map_title=$(xdotool getwindowname "$window")
xdotool key ctrl+F5
expect_screen map "$work/map.png" 0

# The title says which file the screenshot went to and in which folder, the home as ~, for two seconds,
# and then names the screen again.
saved_title=
for _ in $(seq 50); do
    saved_title=$(xdotool getwindowname "$window")
    [ "$saved_title" != "$map_title" ] && break
    sleep 0.1
done
case "$saved_title" in
"Saved kestovar-"*".png in ~/Shots/KESTOVAR") ;;
*) fail "after Ctrl+F5 the title is '$saved_title', not 'Saved kestovar-....png in ~/Shots/KESTOVAR'" ;;
esac
for _ in $(seq 50); do
    [ "$(xdotool getwindowname "$window")" = "$map_title" ] && break
    sleep 0.1
done
[ "$(xdotool getwindowname "$window")" = "$map_title" ] || fail "the title did not return to '$map_title'"

xdotool key KP_Enter
expect_screen sheet "$work/sheet.png" 0

xdotool key Escape
# The mouse, at a place of the window, as a person points: a press on a state moves the highlight there,
# a press on it again opens its sheet, the wheel turns the page and the right button goes back.
xdotool mousemove --window "$window" 406 541 click 1
expect_screen texas "$work/texas.png" 0
xdotool click 1 click 5
expect_screen texas-sheet "$work/texas-sheet.png" 0
xdotool mousemove --window "$window" 16 19 click 3
expect_screen texas-again "$work/texas-again.png" 0

xdotool key shift+a Escape
expect_screen closing "$work/closing.png" 15%

close_the_window "the window run"

# Every key reached the program as the PC would have typed it, the window's own chords none at all, and
# every click at the screen pixel under the pointer. (What the headless run would have said is its own.)
grep -v '^say ' "$work/headless-trace.txt" >"$work/headless-events.txt"
diff -u "$work/headless-events.txt" "$work/window-trace.txt" >"$work/trace.diff" ||
    fail "the window run's keys differ from the headless run's: $(cat "$work/trace.diff")"

# Ctrl+F5 saved the map as it is, with its 5:6 pixel shape, and the exact 5x6 enlargement.
raw=$(find "$shots" -name 'kestovar-*.png' ! -name '*-1600x1200.png')
scaled=$(find "$shots" -name 'kestovar-*-1600x1200.png')
if [ "$(echo "$raw" | grep -c .)" -ne 1 ] || [ "$(echo "$scaled" | grep -c .)" -ne 1 ]; then
    fail "Ctrl+F5 did not save one raw and one 1600x1200 picture in $shots: $(ls -R "$work/home")"
fi
[ "$(compare -metric AE "$raw" "$work/map.png" null: 2>&1)" = "0" ] ||
    fail "the raw screenshot is not the map screen"
offset=$(grep -obUa pHYs "$raw" | head -n 1 | cut -d: -f1)
[ -n "$offset" ] || fail "the raw screenshot has no pHYs chunk"
phys=$(od -An -tu1 -j $((offset + 4)) -N 9 "$raw" | tr -s ' ' | sed 's/^ //;s/ $//')
[ "$phys" = "0 0 0 5 0 0 0 6 0" ] || fail "the raw screenshot's pHYs is '$phys', not 5:6"
[ "$(identify -format '%wx%h' "$scaled")" = "1600x1200" ] || fail "the scaled screenshot is not 1600x1200"
convert "$work/map.png" -sample '500%x600%' "$work/map-5x6.png"
[ "$(compare -metric AE "$scaled" "$work/map-5x6.png" null: 2>&1)" = "0" ] ||
    fail "the 1600x1200 screenshot is not the map at exactly 5x6"

# A window destroyed by another client ends the run as closing it does, not with an X error.
"$kestovar" --frontend window --data-dir "$work/data" --trace "$work/destroyed-trace.txt" \
    >"$work/destroyed.log" 2>&1 &
destroyed_pid=$!
destroyed=$(timeout 20 xdotool search --sync --onlyvisible --classname '^kestovar$' | head -n 1)
[ -n "$destroyed" ] || fail "the second window did not appear"
xdotool windowclose "$destroyed"
status=0
timeout 20 tail --pid="$destroyed_pid" -f /dev/null || fail "the program went on after its window was destroyed"
wait "$destroyed_pid" || status=$?
[ "$status" -eq 0 ] || fail "a destroyed window ended the run with status $status: $(cat "$work/destroyed.log")"
[ "$(tail -n 1 "$work/destroyed-trace.txt")" = "exit 0" ] || fail "the trace does not end with exit 0"

# --scale 5 is 1600x1200, larger than this 1280x1024 screen: the window opens at --scale 4 and says so. The
# sound is left to SDL's own choice, which finds no device here; the bell is silent and, but for the one
# line --verbose asks for, nothing is said about it.
unset SDL_AUDIODRIVER
"$kestovar" --frontend window --data-dir "$work/data" --scale 5 --verbose --trace "$work/big-trace.txt" \
    >"$work/big.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --classname '^kestovar$' | head -n 1)
[ -n "$window" ] || fail "no window for --scale 5: $(cat "$work/big.log")"
expect_geometry "1280x960 at 0,32"
xdotool mousemove 640 512
# Two bells on the map (x has no command), then Esc and a key on the closing box end the run.
xdotool key Return x x Escape
for _ in $(seq 50); do
    grep -q 'the bell is silent' "$work/big.log" && break
    sleep 0.1
done
xdotool key space
timeout 20 tail --pid="$app_pid" -f /dev/null || fail "the --scale 5 run did not end"
wait "$app_pid" 2>/dev/null
app_pid=
[ "$(grep -c '^bell$' "$work/big-trace.txt")" -eq 2 ] || fail "the bell did not ring twice: $(cat "$work/big-trace.txt")"
grep -qx 'kestovar: --scale 5 (1600x1200) does not fit the display.s usable 1280x1024; the window is --scale 4 (1280x960)' \
    "$work/big.log" || fail "--verbose did not say the scale was lowered: $(cat "$work/big.log")"
grep -q 'ALSA lib' "$work/big.log" && fail "the sound library spoke on standard error: $(cat "$work/big.log")"
[ "$(grep -c 'bell' "$work/big.log")" -le 1 ] || fail "more than one line about the bell: $(cat "$work/big.log")"
# --verbose also says how the window draws, and why where the choice was the machine's.
grep -q -e '^kestovar: the window draws with SDL.s [a-z0-9]* renderer' \
    -e '^kestovar: the window draws on SDL.s window surface, composed by the processor: ' "$work/big.log" ||
    fail "--verbose did not say how the window draws: $(cat "$work/big.log")"
# And whether the window speaks by itself, and why (here: kept off the accessibility bus).
grep -q '^kestovar: speech: the window does not speak by itself: NO_AT_BRIDGE=1' "$work/big.log" ||
    fail "--verbose did not say whether the window speaks: $(cat "$work/big.log")"
others=$(grep -v -e 'does not fit' -e 'the bell is silent' -e 'the window draws ' -e '^kestovar: speech: ' \
    "$work/big.log")
[ -z "$others" ] || fail "unexpected output on standard error: $others"

echo "PASSED: window under Xvfb shows the headless screens for the same keys and clicks"
