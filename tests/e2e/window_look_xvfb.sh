#!/usr/bin/env bash
# The window's looks and notices in a real X server (Xvfb, no window manager), with SDL's software renderer
# unless KESTOVAR_RENDERER says otherwise:
#   --look crt at 960x720 and in fullscreen: the picture, averaged over each screen pixel's patch, is the
#     headless screen's within a small distance (every colour the adapter's own), yet not the sharp picture;
#     the raw Ctrl+F5 screenshot is the screen and its 1600x1200 copy shows the look;
#   in fullscreen, Ctrl+F5's notice (the file and its folder) is drawn over the bottom of the picture for a
#     while and then goes;
#   --scaling square opens a window of the picture's 8:5 shape;
#   on an 8-bit display the window says why it cannot open and ends with status 1, not the usage error's 2.
#
#   [KESTOVAR_RENDERER=gpu|software] tests/e2e/window_look_xvfb.sh DATA_DIR [KESTOVAR_BINARY]
#
# Exit status 0: passed; 1: failed; 77: skipped because no X server could be started here.
set -u

data_dir=${1:?usage: window_look_xvfb.sh DATA_DIR [KESTOVAR_BINARY]}
kestovar=${2:-${KESTOVAR_BINARY:-kestovar}}
renderer=${KESTOVAR_RENDERER:-software}

. "$(dirname "$0")/lib/xvfb.sh"
use_work_dir look-e2e
need_tools Xvfb xdotool import convert compare identify
need_program_and_data "$kestovar" "$data_dir"
mkdir -p "$work/home" "$work/config"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
shots="$work/shots"

"$kestovar" --frontend headless --data-dir "$work/data" --keys "Enter shot:$work/map.png Esc" \
    >"$work/headless.log" 2>&1 || fail "the headless run failed: $(cat "$work/headless.log")"

start_x_server

# open_window ARGS...: starts the window and sets window to its id.
open_window() {
    "$kestovar" --frontend window --renderer "$renderer" --data-dir "$work/data" --screenshot-dir "$shots" "$@" \
        >"$work/window.log" 2>&1 &
    app_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --classname '^kestovar$' | head -n 1)
    [ -n "$window" ] || fail "no visible window for $*: $(cat "$work/window.log")"
    xdotool mousemove 640 512
    xdotool windowfocus --sync "$window" 2>/dev/null
}

geometry_of() {
    xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'
}

# expect_size WxH WHAT: the window comes to that size.
expect_size() {
    for _ in $(seq 50); do
        [ "$(geometry_of)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "$2 is $(geometry_of), not $1"
}

# The adapter's sixteen colours, for mapping a picture to the nearest of them.
palette=$work/cga.png
convert xc:'#000000' xc:'#0000AA' xc:'#00AA00' xc:'#00AAAA' xc:'#AA0000' xc:'#AA00AA' xc:'#AA5500' xc:'#AAAAAA' \
    xc:'#555555' xc:'#5555FF' xc:'#55FF55' xc:'#55FFFF' xc:'#FF5555' xc:'#FF55FF' xc:'#FFFF55' xc:'#FFFFFF' \
    +append "$palette"

# look_matches NAME REFERENCE CROP: the window, cropped to the picture and averaged over each screen
# pixel's patch, has the reference's colours: mapped to the nearest of the adapter's sixteen, fewer than
# 1% of the pixels differ (one-pixel dark lines between bright areas take some glow). The sharp sampling
# of it is not the reference: the look is there.
look_matches() {
    local name=$1 reference=$2 crop=$3 different=
    for _ in $(seq 50); do
        import -window "$window" "$work/$name.png" 2>/dev/null &&
            convert "$work/$name.png" -crop "$crop" +repage -filter box -resize '320x200!' \
                -dither None -remap "$palette" "$work/$name-colours.png" &&
            different=$(compare -metric AE "$work/$name-colours.png" "$reference" null: 2>&1)
        [ -n "$different" ] && [ "$different" -lt 640 ] 2>/dev/null && break
        sleep 0.1
    done
    [ -n "$different" ] && [ "$different" -lt 640 ] 2>/dev/null ||
        fail "the $name picture does not have the screen's colours: $different pixels differ (see $work)"
    convert "$work/$name.png" -crop "$crop" +repage -sample '320x200!' "$work/$name-sampled.png"
    [ "$(compare -metric AE -fuzz 2% "$work/$name-sampled.png" "$reference" null: 2>&1)" != "0" ] ||
        fail "the $name picture shows no look at all"
}

# The map in the CRT look, windowed and in fullscreen (the 4:3 picture in the middle of 1280x1024).
open_window --look crt
expect_size 960x720 "the crt window"
xdotool key Return
look_matches crt-window "$work/map.png" 960x720+0+0
xdotool key F11
expect_size 1280x1024 "the fullscreen crt window"
look_matches crt-fullscreen "$work/map.png" 1280x960+0+32

# Ctrl+F5 in fullscreen: its notice, the file and its folder, over the bottom rows of the picture (three at
# most, 38.4 pixels each here), gone again after two seconds.
import -window "$window" "$work/before-shot.png"
xdotool key ctrl+F5
noticed=
for _ in $(seq 30); do
    import -window "$window" "$work/notice.png" 2>/dev/null
    convert "$work/notice.png" -crop 1280x38+0+954 +repage "$work/notice-band.png"
    convert "$work/before-shot.png" -crop 1280x38+0+954 +repage "$work/before-band.png"
    if [ "$(compare -metric AE -fuzz 10% "$work/notice-band.png" "$work/before-band.png" null: 2>&1)" -gt 500 ]; then
        noticed=1
        break
    fi
    sleep 0.1
done
[ -n "$noticed" ] || fail "no notice appeared over the fullscreen picture after Ctrl+F5 (see $work)"
convert "$work/notice.png" -crop 1280x844+0+32 +repage "$work/notice-top.png"
convert "$work/before-shot.png" -crop 1280x844+0+32 +repage "$work/before-top.png"
[ "$(compare -metric AE "$work/notice-top.png" "$work/before-top.png" null: 2>&1)" = "0" ] ||
    fail "the notice changed more of the picture than its bottom three rows"
gone=
for _ in $(seq 40); do
    sleep 0.1
    import -window "$window" "$work/after-notice.png" 2>/dev/null
    if [ "$(compare -metric AE "$work/after-notice.png" "$work/before-shot.png" null: 2>&1)" = "0" ]; then
        gone=1
        break
    fi
done
[ -n "$gone" ] || fail "the notice stayed over the picture (see $work)"

raw=$(find "$shots" -name 'kestovar-*.png' ! -name '*-1600x1200.png')
scaled=$(find "$shots" -name 'kestovar-*-1600x1200.png')
[ -n "$raw" ] && [ -n "$scaled" ] || fail "Ctrl+F5 saved no pair of screenshots in $shots"
[ "$(compare -metric AE "$raw" "$work/map.png" null: 2>&1)" = "0" ] || fail "the raw screenshot is not the screen"
convert "$work/map.png" -sample '500%x600%' "$work/map-5x6.png"
[ "$(compare -metric AE "$scaled" "$work/map-5x6.png" null: 2>&1)" != "0" ] ||
    fail "the 1600x1200 copy does not show the crt look"
xdotool key Escape
close_the_window "the crt run"

# --look contrast: the map in the high-contrast colours, pixel for pixel: the headless screen with each of
# its four colours made the look's (frontends/common/contrast_colours.h), and its 1600x1200 copy in them.
convert "$work/map.png" -fill '#FFFFFF' -opaque '#AAAAAA' -fill '#D000D0' -opaque '#AA00AA' \
    -fill '#006CFF' -opaque '#00AAAA' "$work/map-contrast.png"
open_window --look contrast
xdotool key Return
different=
for _ in $(seq 50); do
    import -window "$window" "$work/contrast.png" 2>/dev/null &&
        convert "$work/contrast.png" -sample '320x200!' "$work/contrast-sampled.png" &&
        different=$(compare -metric AE "$work/contrast-sampled.png" "$work/map-contrast.png" null: 2>&1)
    [ "$different" = "0" ] && break
    sleep 0.1
done
[ "$different" = "0" ] || fail "the contrast look does not show the map in its colours: $different pixels differ (see $work)"
xdotool key ctrl+F5
scaled=
for _ in $(seq 50); do
    scaled=$(find "$shots" -name 'kestovar-*-1600x1200.png' -newer "$work/map-contrast.png" 2>/dev/null | head -n 1)
    [ -n "$scaled" ] && break
    sleep 0.1
done
[ -n "$scaled" ] || fail "Ctrl+F5 saved no copy in the contrast look"
convert "$work/map-contrast.png" -sample '500%x600%' "$work/map-contrast-5x6.png"
[ "$(compare -metric AE "$scaled" "$work/map-contrast-5x6.png" null: 2>&1)" = "0" ] ||
    fail "the 1600x1200 copy is not the screen in the contrast look's colours"
xdotool key Escape
close_the_window "the contrast run"

# A disk with room for the raw file but not for its 1600x1200 copy (a file size limit answers writes as a
# nearly full disk does): Ctrl+F5 says the screenshot was not saved, and leaves neither file of the pair.
nearly_full=$work/nearly-full
(
    ulimit -f 8
    trap '' XFSZ
    exec "$kestovar" --frontend window --renderer "$renderer" --data-dir "$work/data" \
        --screenshot-dir "$nearly_full"
) >"$work/window.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --classname '^kestovar$' | head -n 1)
[ -n "$window" ] || fail "no visible window for the nearly full disk: $(cat "$work/window.log")"
xdotool mousemove 640 512
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key Return
title=
for _ in $(seq 50); do
    xdotool key ctrl+F5
    for _ in $(seq 20); do
        title=$(xdotool getwindowname "$window")
        [ "${title#Screenshot not saved}" != "$title" ] && break 2
        sleep 0.1
    done
done
case "$title" in
"Screenshot not saved: "*"File too large"*) ;;
*) fail "Ctrl+F5 on a nearly full disk left the title '$title' (see $work/window.log)" ;;
esac
left=$(find "$nearly_full" -type f 2>/dev/null)
[ -z "$left" ] || fail "Ctrl+F5 on a nearly full disk left a half of the pair: $left"
xdotool key Escape
close_the_window "the nearly full disk's run"

# Square pixels: the window is the picture's shape, with no bars.
open_window --scaling square
expect_size 960x600 "the --scaling square window"
xdotool key Return Escape
close_the_window "the square run"

# An 8-bit display: the reason in words, and the status of a failed run.
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=
start_x_server 640x480x8
status=0
timeout 20 "$kestovar" --frontend window --data-dir "$work/data" >"$work/depth.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "on an 8-bit display the window ended with status $status, not 1: $(cat "$work/depth.log")"
grep -q "^kestovar: cannot open a window: the display.s pixels are of a kind SDL cannot draw into" "$work/depth.log" ||
    fail "on an 8-bit display the window did not say why: $(cat "$work/depth.log")"

echo "PASSED: the crt and contrast looks, notices over fullscreen, a nearly full disk, square windows and an 8-bit display"
