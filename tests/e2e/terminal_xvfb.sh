#!/usr/bin/env bash
# The terminal front end in real terminal emulators under Xvfb, not only tmux, each screenshot checked for
# the picture's shape and that it is not blank:
# - xterm as a VT340 (sixel) in a 1524x990 window, larger than xterm's 1000x1000 graphics area: the title,
#   the map and the sheet drawn as a 4:3 picture within that area, and still drawn after a resize to
#   1500x950;
# - kitty (its own graphics, drawn with software GL), 1080x760: the title, the map and the sheet;
# - lxterminal (VTE: no sixel, no kitty), 120x40: half blocks fill the window's 4:3 area, title, map and
#   sheet.
# In xterm and kitty a move on the map, sent as patches over the picture shown, must leave the screen as the
# next whole picture of the same state draws it, and a move back as it was.
# A terminal that is not installed is skipped with the reason; the script is skipped when none is.
#
# Usage: tests/e2e/terminal_xvfb.sh PROGRAM DATA_DIR
# Exit status: 0 passed, 1 failed, 77 skipped (no X server, or no terminal to try).
set -u

program=${1:?usage: terminal_xvfb.sh PROGRAM DATA_DIR}
data_dir=${2:?usage: terminal_xvfb.sh PROGRAM DATA_DIR}

. "$(dirname "$0")/lib/xvfb.sh"
use_work_dir terminal-xvfb
need_tools Xvfb xdotool import convert
need_program_and_data "$program" "$data_dir"
program=$(realpath "$program")
start_x_server 1600x1200x24
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"

# The terminals' background, which no picture uses, so that what is not it is the picture.
background='#203040'
tried=0
terminal_pid=

stop_terminal() {
    [ -n "$terminal_pid" ] && kill "$terminal_pid" 2>/dev/null
    wait "$terminal_pid" 2>/dev/null
    terminal_pid=
}
trap 'stop_terminal; cleanup' EXIT

# The script a terminal runs: it waits for $run/go (so that the window can be sized first), runs the
# program, and keeps the window open with its exit status in $run/status.
make_run_script() {
    run="$work/$1"
    mkdir -p "$run"
    cat >"$run/run.sh" <<SCRIPT
#!/usr/bin/env bash
cd "$run"
while [ ! -e go ]; do sleep 0.1; done
"$program" --frontend terminal --no-config --data-dir "$work/data" --trace "$run/trace" 2>stderr
echo \$? >status
exec sleep 3600
SCRIPT
    chmod +x "$run/run.sh"
}

# The window of the terminal just started, found by its class; sets window.
find_window() {
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --classname "$1" 2>/dev/null | tail -n 1)
        [ -n "$window" ] && return 0
        sleep 0.1
    done
    fail "no window of $1 appeared: $(cat "$run/terminal.log" 2>/dev/null)"
}

# "W H LIT" of the window's picture: the box of everything that is not the terminal's background (the
# window's border shaved off), and the share of that box that is not black.
measure() {
    local geometry shot
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    shot="$run/shot-$1.png"
    import -window root "$shot" 2>/dev/null || fail "no screenshot could be taken"
    convert "$shot" -crop "$geometry+0+0" +repage -shave 3x3 -bordercolor "$background" -border 1 -trim \
        +repage "$run/box-$1.png" 2>/dev/null
    convert "$run/box-$1.png" -format '%w %h ' info:
    convert "$run/box-$1.png" -fill white +opaque black -colorspace gray -format '%[fx:mean]\n' info:
}

# expect_picture NAME MAX_WIDTH TOLERANCE: waits (up to 10 s) until the window shows a picture of 4:3
# within TOLERANCE (a fraction), at most MAX_WIDTH pixels wide and 200 at least, not blank (a tenth of
# it lit at least).
expect_picture() {
    local result
    for _ in $(seq 20); do
        sleep 0.5
        result=$(measure "$1")
        if awk -v m="$2" -v t="$3" -v w="${result%% *}" -v rest="${result#* }" 'BEGIN {
            split(rest, v, " "); h = v[1]; lit = v[2]
            exit !(h > 0 && w >= 200 && w <= m && w / h >= 4 / 3 * (1 - t) && w / h <= 4 / 3 * (1 + t) && lit >= 0.1)
        }'; then
            echo "ok   [$terminal]: $1 drawn, ${result% *} pixels, $(echo "$result" | cut -d' ' -f3) of it lit"
            return 0
        fi
    done
    fail "[$terminal] $1: the picture measures '$result' (width height lit); screenshot in $run/shot-$1.png"
}

# settled_shot NAME: the window's picture in $run/NAME.png, once two screenshots half a second apart agree.
settled_shot() {
    local geometry
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    rm -f "$run/$1-before.png"
    for _ in $(seq 20); do
        sleep 0.5
        import -window root "$run/screen.png" 2>/dev/null || fail "no screenshot could be taken"
        convert "$run/screen.png" -crop "$geometry+0+0" +repage "$run/$1.png" 2>/dev/null
        if [ -e "$run/$1-before.png" ] && same_pictures "$run/$1.png" "$run/$1-before.png"; then
            return 0
        fi
        cp "$run/$1.png" "$run/$1-before.png"
    done
    fail "[$terminal] the screen did not settle for $1"
}

same_pictures() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

# On the map: a move (patched) shows what the state's next whole picture shows (after the sheet and back),
# and a move back what the first whole picture showed.
expect_exact_patches() {
    settled_shot first
    keys Right
    settled_shot patched
    same_pictures "$run/first.png" "$run/patched.png" && fail "[$terminal] a move changed nothing on the screen"
    keys Return
    sleep 1
    keys Escape
    settled_shot whole
    same_pictures "$run/patched.png" "$run/whole.png" ||
        fail "[$terminal] the patched map differs from the whole one: $run/patched.png, $run/whole.png"
    keys Left
    settled_shot back
    same_pictures "$run/first.png" "$run/back.png" ||
        fail "[$terminal] moving back does not give the first map again: $run/first.png, $run/back.png"
    echo "ok   [$terminal]: moves patched exactly as whole pictures draw them"
}

keys() {
    local key
    for key; do
        xdotool key "$key"
        sleep 0.4
    done
}

# Escape on the map, then any key on the closing box: the run ends with status 0.
expect_clean_end() {
    keys Escape space
    for _ in $(seq 50); do
        [ -e "$run/status" ] && break
        sleep 0.1
    done
    [ "$(cat "$run/status" 2>/dev/null)" = 0 ] ||
        fail "[$terminal] the run ended with '$(cat "$run/status" 2>/dev/null)': $(cat "$run/stderr")"
    echo "ok   [$terminal]: ended with status 0"
}

# --- xterm as a VT340: sixel pictures within its graphics area, at 1524x990 and after a resize ---
terminal=xterm-vt340
if ! command -v xterm >/dev/null; then
    echo "SKIP [$terminal]: xterm is not installed"
else
    tried=$((tried + 1))
    make_run_script "$terminal"
    xterm -ti vt340 -fa 'DejaVu Sans Mono' -fs 10 -bg "$background" -fg white -geometry 80x24+0+0 \
        -e "$run/run.sh" >"$run/terminal.log" 2>&1 &
    terminal_pid=$!
    find_window '^xterm$'
    xdotool windowsize "$window" 1524 990
    xdotool mousemove 700 500 # the keyboard follows the pointer without a window manager
    sleep 0.5
    touch "$run/go"
    expect_picture title 1000 0.03
    keys Return
    expect_picture map 1000 0.03
    expect_exact_patches
    keys Return
    expect_picture sheet 1000 0.03
    xdotool windowsize "$window" 1500 950
    expect_picture sheet-resized 1000 0.03
    keys Escape
    expect_picture map-resized 1000 0.03
    expect_clean_end
    stop_terminal
fi

# --- kitty: its graphics protocol, the whole picture once and patches after it ---
terminal=kitty
if ! command -v kitty >/dev/null; then
    echo "SKIP [$terminal]: kitty is not installed"
else
    make_run_script "$terminal"
    # Xvfb has no GPU: kitty's OpenGL through Mesa's software renderer.
    LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o "background=$background" -o foreground=white \
        -o font_size=10 -o remember_window_size=no -o initial_window_width=1080 \
        -o initial_window_height=760 "$run/run.sh" >"$run/terminal.log" 2>&1 &
    terminal_pid=$!
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --classname '^kitty$' 2>/dev/null | tail -n 1)
        [ -n "$window" ] && break
        kill -0 "$terminal_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "SKIP [$terminal]: no window opened under Xvfb: $(tail -n 2 "$run/terminal.log" | tr '\n' ' ')"
        stop_terminal
    else
        tried=$((tried + 1))
        xdotool mousemove 500 400
        touch "$run/go"
        expect_picture title 1080 0.03
        keys Return
        expect_picture map 1080 0.03
        expect_exact_patches
        keys Return
        expect_picture sheet 1080 0.03
        keys Escape
        expect_clean_end
        stop_terminal
    fi
fi

# --- lxterminal on VTE: half blocks fill the window's 4:3 area ---
terminal=lxterminal
if ! command -v lxterminal >/dev/null; then
    echo "SKIP [$terminal]: lxterminal is not installed"
else
    tried=$((tried + 1))
    make_run_script "$terminal"
    mkdir -p "$XDG_CONFIG_HOME/lxterminal"
    cat >"$XDG_CONFIG_HOME/lxterminal/lxterminal.conf" <<CONF
[general]
fontname=DejaVu Sans Mono 10
bgcolor=$background
fgcolor=#ffffff
hidescrollbar=true
hidemenubar=true
CONF
    lxterminal --geometry=120x40 -e "$run/run.sh" >"$run/terminal.log" 2>&1 &
    terminal_pid=$!
    find_window '^lxterminal$'
    xdotool mousemove 400 300
    touch "$run/go"
    # The line under the picture that names the screen is in the box too: a row more than 4:3.
    expect_picture title 1600 0.1
    keys Return
    expect_picture map 1600 0.1
    keys Return
    expect_picture sheet 1600 0.1
    keys Escape
    expect_clean_end
    stop_terminal
fi

[ "$tried" -gt 0 ] || skip "none of xterm, kitty and lxterminal could be tried"
echo "all checks passed"
