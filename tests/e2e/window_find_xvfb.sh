#!/usr/bin/env bash
# The window's front-end commands in a real X server, typed and clicked through XTEST: Ctrl+F, "rhode",
# Enter highlights Rhode Island; F1 opens the help over the screen, a cell clear of each edge, and any key
# closes it, without either reaching the program; F3 and F2 draw their answers over the screen, closed by
# a key, which does not reach the program either; a click in Alaska's box in the sea reaches Alaska on the
# inset, and a click in the inset's sea comes back to California. Each screen is compared with the headless
# front end's.
#
#   tests/e2e/window_find_xvfb.sh DATA_DIR [KESTOVAR_BINARY]
#
# Exit status 0: passed; 1: failed; 77: skipped because no X server could be started here.
set -u

data_dir=${1:?usage: window_find_xvfb.sh DATA_DIR [KESTOVAR_BINARY]}
kestovar=${2:-${KESTOVAR_BINARY:-kestovar}}

. "$(dirname "$0")/lib/xvfb.sh"
use_work_dir window-find
need_tools Xvfb xdotool import convert compare identify
need_program_and_data "$kestovar" "$data_dir"
start_x_server
export XDG_CONFIG_HOME="$work/config"

# The screens to expect, from the same steps in the headless front end: the goto input stands for the find
# prompt's Enter, and the clicks are the window's at the screen pixels below.
"$kestovar" --frontend headless --data-dir "$work/data" --no-config \
    --keys "Enter shot:$work/map.png goto:RI shot:$work/rhode.png click:20,150 shot:$work/alaska.png
            click:150,150 shot:$work/back.png Esc" --trace "$work/headless-trace.txt" >"$work/headless.log" 2>&1 ||
    fail "the headless run failed: $(cat "$work/headless.log")"

"$kestovar" --frontend window --no-config --data-dir "$work/data" --trace "$work/window-trace.txt" \
    >"$work/window.log" 2>&1 &
app_pid=$!
focus_the_window

# The window sampled at each screen pixel's centre against a headless screenshot: "is" waits until they are
# the same, "is-not" until they differ.
screen_compare() {
    local name=$1 reference=$2 want=$3 size different=
    size=$(identify -format '%wx%h' "$reference")
    for _ in $(seq 100); do
        import -window "$window" "$work/$name-window.png" 2>/dev/null &&
            convert "$work/$name-window.png" -sample "$size!" "$work/$name-sampled.png" &&
            different=$(compare -metric AE "$work/$name-sampled.png" "$reference" null: 2>&1)
        if [ "$want" = is ] && [ "$different" = "0" ]; then return 0; fi
        if [ "$want" = is-not ] && [ -n "$different" ] && [ "$different" != "0" ]; then return 0; fi
        sleep 0.1
    done
    fail "the window $want the $name screen: $different pixels differ (see $work/$name-*.png)"
}

xdotool key Return
screen_compare map "$work/map.png" is

# Help over the map, closed by a key that the program would otherwise answer. It is a box over the map:
# a cell's width of the map shows on every side of it.
xdotool key F1
screen_compare help "$work/map.png" is-not
for edge in 320x8+0+0 320x8+0+192 8x200+0+0 8x200+312+0; do
    convert "$work/help-sampled.png" -crop "$edge" +repage "$work/help-edge.png"
    convert "$work/map.png" -crop "$edge" +repage "$work/map-edge.png"
    different=$(compare -metric AE "$work/help-edge.png" "$work/map-edge.png" null: 2>&1)
    [ "$different" = "0" ] || fail "the help covers the edge $edge of the map: $different pixels differ"
done
convert "$work/help-sampled.png" -crop 304x184+8+8 +repage "$work/help-inside.png"
convert "$work/map.png" -crop 304x184+8+8 +repage "$work/map-inside.png"
different=$(compare -metric AE "$work/help-inside.png" "$work/map-inside.png" null: 2>&1)
[ "$different" != "0" ] || fail "no help inside the edge"
xdotool key Left
screen_compare map-again "$work/map.png" is

# Where am I (F3), without speech: its answer drawn over the map, the picture changed, until a key that the
# program would otherwise answer closes it; and the same for F2's last announcement.
for command in F3 F2; do
    xdotool key "$command"
    screen_compare "answer-$command" "$work/map.png" is-not
    xdotool key Up
    screen_compare "after-$command" "$work/map.png" is
done

# Find: the prompt over the bottom of the screen, then Rhode Island.
xdotool key ctrl+f
screen_compare prompt "$work/map.png" is-not
xdotool type --delay 50 rhode
xdotool key Return
screen_compare rhode "$work/rhode.png" is

# The pointer to Alaska and back: window (60, 540) is screen pixel (20, 150), (451, 540) is (150, 150).
xdotool mousemove --window "$window" 61 541 click 1
screen_compare alaska "$work/alaska.png" is
xdotool mousemove --window "$window" 451 541 click 1
screen_compare back "$work/back.png" is

xdotool key Escape
close_the_window "the window run"

# The program saw the same events as the headless run and none of the commands' keys: no bell, no key
# line for F1, F2, F3, the keys that closed them, Ctrl+F or what was typed into the prompt.
grep -v '^say ' "$work/headless-trace.txt" >"$work/headless-events.txt"
diff -u "$work/headless-events.txt" "$work/window-trace.txt" >"$work/trace.diff" ||
    fail "the window run's events differ from the headless run's: $(cat "$work/trace.diff")"
grep -q '^goto RI$' "$work/window-trace.txt" || fail "the find prompt did not go to Rhode Island"
echo "passed: find, help and the pointer to Alaska and back in the window"
