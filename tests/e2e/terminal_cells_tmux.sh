#!/usr/bin/env bash
# The terminal's half blocks end to end, in tmux panes of ordinary sizes (80x24, 120x40 and 200x60) in
# 24-bit and in 256 colours: the picture fills the pane's largest 4:3 area (tmux gives no cell size, so
# cells of 1:2), the map's name line reads "Texas" in words, and Texas's first page reads verbatim as
# text, its block-letter title as "TEXAS"; a line under the picture names the screen. In character cells
# (asked for) the screen's name is in the pane too. The pane's title names the screen while the program
# runs and is the shell's again after it ends, normally, by Ctrl+C and by SIGTERM. A resize signal that
# leaves the pane as it was costs a move no redraw.
#
# Usage: tests/e2e/terminal_cells_tmux.sh PROGRAM DATA_DIR
# Exit status: 0 passed, 1 failed, 77 skipped (no tmux).
set -u

. "$(dirname "$0")/lib/tmux.sh"
start_tmux_work cells-e2e "$@"

capture() { tm capture-pane -p -t "$session"; }
title() { tm display -p -t "$session" '#{pane_title}'; }
map_up() { capture | grep -q 'Arrows move'; }
finished() { [ -e "$dir/status" ]; }

# start NAME COLUMNS ROWS GRAPHICS: the program in a fresh pane, on the map once it is up.
start() {
    scenario=$1
    dir="$work/$scenario"
    mkdir -p "$dir"
    cat >"$dir/run.sh" <<RUN
#!/usr/bin/env bash
cd "$dir"
trap 'true' INT TERM
printf '\\033]2;the shell\\033\\\\'
bash -c 'echo \$\$ >pid; exec "\$0" "\$@"' "$program" --frontend terminal --terminal-graphics $4 \
    --data-dir "$work/data" --no-config --trace "$dir/trace" 2>stderr
echo \$? >status
exec sleep 3600
RUN
    chmod +x "$dir/run.sh"
    tm new-session -d -s "$session" -x "$2" -y "$3" "$dir/run.sh"
    pid_file="$dir/pid"
    trace_file="$dir/trace"
    tm send-keys -t "$session" Enter
    if ! wait_for 100 map_up; then
        fail "the map did not come up: $(capture | grep -v '^$' | head -3)"
        return 1
    fi
}

stop() {
    tm kill-server >/dev/null 2>&1
}

expect_text() {
    if capture | grep -q -F -- "$1"; then pass "reads \"$1\""; else fail "no \"$1\" on the screen"; fi
}

# expect_four_by_three COLUMNS ROWS WHAT: the cells painted in colours of their own make a box within a
# tenth of the pane's largest 4:3 area, and of that shape within a tenth, in cells of 1:2.
expect_four_by_three() {
    local used
    used=$(tm capture-pane -e -p -N -t "$session" | python3 "$(dirname "$0")/lib/picture_area.py")
    if awk -v c="$1" -v r="$2" -v w="${used% *}" -v h="${used#* }" 'BEGIN {
        largest_rows = (r < c * 3 / 8) ? r : c * 3 / 8
        largest = largest_rows * largest_rows * 8 / 3
        area = w * h
        shape = (w / (2 * h)) / (4 / 3)
        exit !(area >= 0.9 * largest && area <= largest * 1.001 && shape >= 0.9 && shape <= 1.1)
    }'; then
        pass "$3 fills the 4:3 area: ${used/ /x} cells of $1x$2"
    else
        fail "$3 covers ${used/ /x} cells of $1x$2"
    fi
}

for size in 80x24 120x40 200x60; do
    columns=${size%x*}
    rows=${size#*x}
    for graphics in blocks blocks256; do
        if start "$graphics-$size" "$columns" "$rows" "$graphics"; then
            for key in Down Right Right; do
                press "$key"
            done
            # The map's own name line, apart from the line under the picture.
            if capture | grep -v 'Map: Texas' | grep -q -w 'Texas'; then
                pass "the name line reads Texas"
            else
                fail "no name line Texas"
            fi
            expect_text "Map: Texas — F1: keys"
            if capture | grep -q '[▀▄█]'; then pass "the map drawn as a picture"; else fail "no picture"; fi
            expect_four_by_three "$columns" "$rows" "the map"
            if [ "$(title)" = "KESTOVAR — Map: Texas" ]; then pass "the title names the map"; else fail "title '$(title)'"; fi
            press Enter
            for text in "State Area" "268,601 sq.mi." "Austin" "TEXAS" "Incorporation" "Dec. 29, 1845" \
                "Texas — page 1 of 9 — F1: keys"; do
                expect_text "$text"
            done
            expect_four_by_three "$columns" "$rows" "the sheet"
            if [ "$(title)" = "KESTOVAR — Texas, page 1 of 9" ]; then pass "the title names the page"; else fail "title '$(title)'"; fi
            stop
        fi
    done
done

# Character cells, asked for: the 40x25 layout, and the screen's name beside it.
for size in 80x24 80x30; do
    if start "cells-$size" "${size%x*}" "${size#*x}" cells; then
        for key in Down Right Right Enter; do
            press "$key"
        done
        for text in "State Area" "268,601 sq.mi." "TEXAS" "Texas — page 1 of 9"; do
            expect_text "$text"
        done
        stop
    fi
done

# A resize signal that leaves the pane as it was redraws nothing: a move after it sends what the move
# changed, not the whole screen again.
if start same-size-resize 200 60 blocks; then
    tm pipe-pane -o -t "$session" "cat >>$dir/raw"
    sleep 0.5
    before=$(stat -c %s "$dir/raw" 2>/dev/null || echo 0)
    kill -WINCH "$(cat "$dir/pid")"
    press Right
    sent=$(($(stat -c %s "$dir/raw") - before))
    if [ "$sent" -gt 0 ] && [ "$sent" -lt 5000 ]; then
        pass "a move after a same-size resize sent $sent bytes"
    else
        fail "a move after a same-size resize sent $sent bytes"
    fi
    stop
fi

# The title comes back however the run ends.
# Two continues without a stop push the title no second time.
for ending in Escape INT TERM CONT; do
    if start "title-$ending" 80 24 blocks; then
        case $ending in
        Escape)
            press Escape
            tm send-keys -t "$session" Escape
            ;;
        INT) tm send-keys -t "$session" C-c ;;
        TERM) kill -TERM "$(cat "$dir/pid")" ;;
        CONT)
            kill -CONT "$(cat "$dir/pid")"
            kill -CONT "$(cat "$dir/pid")"
            press Escape
            tm send-keys -t "$session" Escape
            ;;
        esac
        if ! wait_for 100 finished; then
            fail "the program did not end"
        elif [ "$(title)" = "the shell" ]; then
            pass "the shell's title is back"
        else
            fail "the title after the run is '$(title)'"
        fi
        stop
    fi
done

finish_checks
