#!/usr/bin/env bash
# The terminal front end end to end, in a tmux pane: half blocks in a pane large enough for them, keys
# typed as tmux types them, the mouse's presses as the terminal reports them, the closing box left on the
# normal screen as text with the cursor at its row 22, and the terminal given back in the modes it had
# (stty -a unchanged, mouse reporting off) after a normal end, Ctrl+C, SIGTERM, SIGHUP and a crash signal;
# a resize redraws at the new size; a pane too small to read the screen says so on its top row; kitty
# pictures asked for inside tmux, which does not pass them on, give half blocks and a warning. A late answer
# to the start-up query is no key; leading its own session, the program passes Ctrl+Z over and ends with
# status 3 when the terminal goes away.
#
# Usage: tests/e2e/terminal_tmux.sh PROGRAM DATA_DIR
# Exit status: 0 passed, 1 failed, 77 skipped (no tmux).
set -u

. "$(dirname "$0")/lib/tmux.sh"
start_tmux_work e2e "$@"

pane_value() { tm display -p -t "$session" "$1"; }
capture() { tm capture-pane -p -t "$session"; }
in_alternate_screen() { [ "$(pane_value '#{alternate_on}')" = 1 ]; }
on_normal_screen() { [ "$(pane_value '#{alternate_on}')" = 0 ]; }
first_screen_shown() { capture | grep -q "$shown_text"; }
# tmux's own view of the pane's mouse modes: normal tracking (1000) and the SGR form (1006).
mouse_modes() { pane_value '#{mouse_standard_flag}#{mouse_sgr_flag}'; }
finished() { [ -e "$dir/status" ]; }

# Starts the program in a fresh pane of the given size, drawing with the graphics given (half blocks when
# none is). The pane runs a script that records the terminal modes before and after, the program's exit
# status and its process id, then stays so that the pane can be read.
# A fifth argument is the text that shows the first screen is up (default: a half block).
start() {
    scenario=$1
    local columns=$2 rows=$3 graphics=${4:-blocks}
    shown_text=${5:-▀}
    dir="$work/$scenario"
    mkdir -p "$dir"
    cat >"$dir/run.sh" <<SCRIPT
#!/usr/bin/env bash
ulimit -c 0
cd "$dir"
# The shell lives through the signals sent to the program; a handler, unlike an ignored signal, is not
# inherited by it.
trap 'true' INT TERM HUP QUIT
stty -a >before
bash -c 'echo \$\$ >pid; exec "\$0" "\$@"' "$program" --frontend terminal --terminal-graphics $graphics \
    --data-dir "$work/data" --trace "$dir/trace"
echo \$? >status.part
stty -a >after
mv status.part status
exec sleep 3600
SCRIPT
    chmod +x "$dir/run.sh"
    tm new-session -d -s "$session" -x "$columns" -y "$rows" "$dir/run.sh"
    pid_file="$dir/pid"
    trace_file="$dir/trace"
    if ! wait_for 100 in_alternate_screen || ! wait_for 100 first_screen_shown; then
        fail "the program did not show its first picture"
        capture | head -5
        return 1
    fi
    if [ "$(mouse_modes)" = 11 ]; then pass "mouse reporting on"; else fail "mouse modes $(mouse_modes)"; fi
    return 0
}

stop() {
    tm kill-server >/dev/null 2>&1
}

keys() {
    press --events $# "$@"
}

# Sends the bytes a terminal sends for the mouse: an SGR report of button code $1 at column $2, row $3,
# pressed and released; $4 is how many events the program is to take from it (default 1).
mouse() {
    # shellcheck disable=SC2046 # one argument a byte
    press --events "${4:-1}" -H $(printf '%b' "\e[<$1;$2;$3M\e[<$1;$2;$3m" | od -An -tx1)
}

# Checks that the program ended with status $1 and the terminal is as it was: normal screen, cursor
# shown, the same stty modes (but for the window size when $2 is "resized").
check_given_back() {
    if ! wait_for 100 finished; then
        fail "the program did not end"
        return
    fi
    if [ "${2:-}" = resized ]; then
        sed -i '1s/rows [0-9]*; columns [0-9]*;//' "$dir/before" "$dir/after"
    fi
    local status
    status=$(cat "$dir/status")
    if [ "$status" = "$1" ]; then
        pass "exit status $status"
    else
        fail "exit status $status, expected $1"
    fi
    if on_normal_screen; then pass "normal screen"; else fail "still on the alternate screen"; fi
    if [ "$(mouse_modes)" = 00 ]; then pass "mouse reporting off"; else fail "mouse modes left $(mouse_modes)"; fi
    if [ "$(pane_value '#{cursor_flag}')" = 1 ]; then pass "cursor shown"; else fail "cursor hidden"; fi
    if diff "$dir/before" "$dir/after" >"$dir/stty.diff"; then
        pass "stty -a unchanged"
    else
        fail "stty -a changed:"
        cat "$dir/stty.diff"
    fi
    if capture | grep -q '▀'; then fail "picture left on the normal screen"; else pass "no picture left behind"; fi
}

# --- A whole run: title, map, a move, an info sheet, back, quit ---
if start run 330 110; then
    keys Enter        # the title's any key
    # The window's libraries stay on the disk: a terminal run maps no SDL, X, Wayland or OpenGL library.
    maps=$(cat "/proc/$(cat "$dir/pid")/maps" 2>/dev/null)
    if ! grep -q 'libc\.so' <<<"$maps"; then
        fail "the running program's memory map could not be read"
    elif grep -i -E 'SDL|libX|xcb|wayland|libGL|libEGL|libdrm' <<<"$maps" | head -3 | grep .; then
        fail "display libraries are mapped in a terminal run"
    else
        pass "no SDL or X library mapped"
    fi
    keys Right        # a move on the map
    before_sheet=$(capture | md5sum)
    keys Enter        # the info sheet
    if [ "$(capture | md5sum)" != "$before_sheet" ]; then pass "the info sheet was drawn"; else fail "Enter changed nothing"; fi
    keys PgDn
    keys Escape       # back to the map
    keys Left Right   # typed together, answered in order
    keys Escape       # quit
    check_given_back 0

    expected="key Enter|key Right|key Enter|key PgDn|key Esc|key Left|key Right|key Esc|exit 0"
    got=$(grep -E '^(key|exit) ' "$dir/trace" | paste -sd '|')
    if [ "$got" = "$expected" ]; then pass "keys arrived as typed"; else fail "keys: $got"; fi

    screen=$(capture)
    # The 80-column screen in the middle of the 330-column pane: its box from column 22 of the screen.
    indent=$(((330 - 80) / 2 + 21))
    top_line=$(printf '%s\n' "$screen" | grep -n "^ \{$indent\}╔═\{31\}╗$" | head -1 | cut -d: -f1)
    if [ -z "$top_line" ]; then
        fail "no closing box top in the middle of the normal screen"
        printf '%s\n' "$screen" | grep -v '^$'
    else
        pass "closing box top at column $((indent + 1)), in the middle of the pane"
        row() { printf '%s\n' "$screen" | sed -n "$((top_line + $1 - 7))p"; }
        # expect_row ROW TEXT: the closing screen's row ROW reads TEXT.
        expect_row() {
            if [ "$(row "$1")" = "$2" ]; then
                pass "row $1 of the box"
            else
                fail "row $1: '$(row "$1")'"
            fi
        }
        margin=$(printf '%*s' "$indent" '')
        side="$margin║$(printf '%31s' '')║"
        expect_row 8 "$side"
        expect_row 9 "$margin║      Thank You for Using      ║"
        expect_row 10 "$side"
        expect_row 11 "$margin║            KESTOVAR           ║"
        expect_row 12 "$margin║          version - 1.0        ║"
        expect_row 14 "$side"
        expect_row 15 "$margin╚$(printf '═%.0s' $(seq 31))╝"
        cursor_line=$(($(pane_value '#{cursor_y}') + 1))
        if [ $((cursor_line - top_line + 7)) = 22 ] && [ "$(pane_value '#{cursor_x}')" = 0 ]; then
            pass "cursor at row 22, column 1 of the screen"
        else
            fail "cursor at screen row $((cursor_line - top_line + 7)), column $(($(pane_value '#{cursor_x}') + 1))"
        fi
    fi
    if printf '%s\n' "$screen" | grep -q 'reduced'; then fail "a large pane reported a reduced picture"; fi
    stop
fi

# --- The mouse: a press on a state, a press on it again, the wheel and the right button on its sheet ---
# The 290x109 cells of half blocks start at column 21, row 1 of a 330x110 pane (the 4:3 area in cells of
# 1:2, a row left for the name): the cell (143, 83) shows Texas's pixel (135, 151) under its middle.
if start mouse 330 110; then
    keys Enter
    mouse 0 143 83   # Texas
    mouse 0 143 83   # Texas again: its sheet
    mouse 65 143 83  # the wheel down: page 2
    mouse 2 30 10    # the right button: back to the map
    mouse 0 3 3 0    # beside the picture: nothing
    keys Escape
    check_given_back 0
    expected="key Enter|load kestovar.000|click 135 151|click 135 151|load kestovar.001|wheel down|rclick 10 17"
    expected+="|load kestovar.000|key Esc|exit 0"
    got=$(grep -E '^((key|click|rclick|wheel|exit) |load kestovar\.00[01]$)' "$dir/trace" | paste -sd '|')
    if [ "$got" = "$expected" ]; then pass "presses arrived at their screen pixels"; else fail "trace: $got"; fi
    stop
fi

# --- The terminal given back when a signal ends the run ---
for signal in INT TERM HUP SEGV ABRT; do
    if start "signal-$signal" 330 110; then
        keys Enter
        if [ "$signal" = INT ]; then
            tm send-keys -t "$session" C-c
        else
            kill -s "$signal" "$(cat "$dir/pid")"
        fi
        # A hang-up says the terminal went away: the run ends as one whose input ended.
        if [ "$signal" = HUP ]; then expected_status=3; else expected_status=$((128 + $(kill -l "$signal"))); fi
        check_given_back "$expected_status"
        stop
    fi
done

# --- A late answer to the start-up query (a slow link) and strings nobody asked for are never keys ---
if start late-answer 200 60; then
    # shellcheck disable=SC2046 # one argument a byte
    tm send-keys -t "$session" -H $(printf '%b' '\e_Gi=31;OK\e\\\e[6;16;8t\e[?2;0;1000;986S\e]11;rgb:0/0/0\e\\\eP1$r0m\e\\\e[?62;4c' |
        od -An -tx1)
    keys Enter
    keys Escape
    check_given_back 0
    got=$(grep -E '^(key|exit) ' "$dir/trace" | paste -sd '|')
    if [ "$got" = "key Enter|key Esc|exit 0" ]; then pass "the answer typed nothing"; else fail "trace: $got"; fi
    stop
fi

# --- The program leading its own session (tmux new 'kestovar'): Ctrl+Z, which no shell could continue,
# changes nothing; the pane closed ends the run with status 3, its trace written ---
# start_leader NAME: the program is the pane's process itself, with its trace in $dir/trace.
start_leader() {
    scenario=$1
    dir="$work/$scenario"
    mkdir -p "$dir"
    tm new-session -d -s "$session" -x 200 -y 60 "exec $program --frontend terminal --terminal-graphics blocks \
        --no-config --data-dir $work/data --trace $dir/trace"
    tm set-option -t "$session" remain-on-exit on
    pid_file="$dir/pid"
    trace_file="$dir/trace"
    tm display -p -t "$session" '#{pane_pid}' >"$pid_file"
    wait_for 100 in_alternate_screen && wait_for 100 first_screen_shown
}
if start_leader ctrl-z-leader; then
    keys Enter
    tm send-keys -t "$session" C-z
    sleep 0.3
    if in_alternate_screen; then pass "Ctrl+Z left the screen as it was"; else fail "Ctrl+Z gave the screen back"; fi
    keys Escape
    wait_for 100 test -e "$dir/trace"
    if [ "$(tail -n 1 "$dir/trace" 2>/dev/null)" = "exit 0" ]; then
        pass "Esc still ends the run"
    else
        fail "the run did not end on Esc: $(capture | grep -v '^$' | tail -3)"
    fi
    stop
fi
if start_leader hang-up-leader; then
    keys Enter
    tm kill-server >/dev/null 2>&1 # the terminal goes away
    if wait_for 100 test -e "$dir/trace" && [ "$(tail -n 1 "$dir/trace")" = "exit 3" ]; then
        pass "exit status 3 when the terminal went away"
    else
        fail "the run did not end with status 3: $(tail -n 1 "$dir/trace" 2>/dev/null || echo 'no trace')"
    fi
fi

# --- A resize redraws, smaller; one too small for half blocks draws character cells, and the run ends
# with the size of pane that shows the picture ---
# How far right the picture reaches, in columns.
picture_width() { capture | sed -e 's/▀/#/g' -e 's/▄/#/g' -e 's/█/#/g' | awk '/#/ { if (length($0) > w) w = length($0) } END { print w + 0 }'; }
if start resize 330 110; then
    keys Enter
    wide=$(picture_width)
    tm resize-window -t "$session" -x 160 -y 60
    settle
    narrow=$(picture_width)
    if [ "$wide" -gt 160 ] && [ "$narrow" -gt 0 ] && [ "$narrow" -le 160 ]; then
        pass "redrawn within the new size ($wide columns, then $narrow)"
    else
        fail "the picture reached $wide columns, then $narrow after the resize"
    fi
    tm resize-window -t "$session" -x 50 -y 30
    settle
    if capture | grep -q 'California'; then pass "character cells in a 50x30 pane"; else fail "no name line at 50x30"; fi
    keys Escape
    check_given_back 0 resized
    if tm capture-pane -p -J -t "$session" | grep -q 'at least 54x21 cells shows the picture'; then
        pass "the size of pane for the half-block picture is reported"
    else
        fail "no report of the size of pane that shows the picture"
        capture | grep -v '^$' | tail -4
    fi
    stop
fi

# --- A pane too small for the screen's cells says on its top row what it needs, and its words below ---
if start small 40 12 blocks "Press any key"; then
    top=$(capture | head -n 1)
    if [ "$top" = "Pane too small: needs 40x25 cells" ]; then
        pass "the notice on the top row"
    else
        fail "the top row reads '$top'"
    fi
    keys Enter
    if capture | grep -q 'Arrows move, Enter: facts, Esc: quit'; then
        pass "the map's words below it"
    else
        fail "no words below the notice: $(capture | head -4)"
    fi
    keys Escape
    check_given_back 0
    stop
fi

# --- Kitty asked for inside tmux: half blocks drawn, and a warning after the run ---
if start kitty-in-tmux 200 60 kitty; then
    pass "half blocks drawn instead of a blank screen"
    keys Enter
    keys Escape
    check_given_back 0
    if capture | grep -q -- '--terminal-graphics kitty: tmux does not pass kitty pictures on to the terminal here; half blocks were drawn instead'; then
        pass "the warning after the run"
    else
        fail "no warning about the kitty pictures"
        capture | grep -v '^$' | tail -5
    fi
    stop
fi

finish_checks
