#!/usr/bin/env bash
# The terminal front end inside GNU screen (in a tmux pane), started from an xterm-like environment that
# says COLORTERM=truecolor: screen passes no 24-bit colour on, so none is sent; TERM=screen's terminfo
# entry gives eight colours, so only the eight basic ones are; the kitty question, which screen would take for
# its status line, is not asked. Screen without its alternate screen keeps what was drawn, so the picture
# is cleared before the closing box is written.
#
# Usage: tests/e2e/terminal_screen_tmux.sh PROGRAM DATA_DIR
# Exit status: 0 passed, 1 failed, 77 skipped (no tmux or no GNU screen).
set -u

. "$(dirname "$0")/lib/tmux.sh"
start_tmux_work screen-e2e "$@"
if ! command -v screen >/dev/null 2>&1; then
    echo "SKIP: GNU screen is not installed"
    exit 77
fi
scenario=screen

capture() { tm capture-pane -p -t "$session"; }
map_up() { capture | grep -q 'Arrows move'; }

# screen's log is what the program wrote to its window, byte for byte. Without autodetach off, screen
# would detach when tmux's pane goes away and live on with the run script's sleep after the test.
cat >"$work/screenrc" <<RC
startup_message off
autodetach off
altscreen off
logfile $work/sent
logfile flush 0
RC
write_run_script "$work" "$program" --frontend terminal --no-config --data-dir "$work/data" \
    --trace "$work/trace" --verbose
tm new-session -d -s "$session" -x 200 -y 60 \
    "env -u TMUX COLORTERM=truecolor TERM=xterm screen -L -c $work/screenrc $work/run.sh"
pid_file="$work/pid"
trace_file="$work/trace"

picture_shown() { capture | grep -q '[▀▄█]'; }
if wait_for 100 picture_shown; then pass "the title picture drawn"; else fail "no picture: $(capture | head -3)"; fi
press Enter
if wait_for 50 map_up; then pass "the map drawn"; else fail "no map: $(capture | grep -v '^$' | head -3)"; fi
press Right
# screen holds a lone Esc until the next byte comes: a second one lets it go.
press Escape Escape
if wait_for 100 test -e "$work/status"; then
    pass "the run ended"
else
    fail "the run did not end"
fi
if [ "$(cat "$work/status" 2>/dev/null)" = 0 ]; then pass "exit status 0"; else fail "exit status $(cat "$work/status" 2>/dev/null)"; fi

if grep -a -q -E $'\e\\[[0-9;]*[34]8;2;' "$work/sent"; then
    fail "24-bit colour sent inside screen"
else
    pass "no 24-bit colour sent"
fi
# From a terminal whose TERM screen has no entry "screen.TERM" for (xterm), screen says TERM=screen:
# eight colours.
inner_term=$(cat "$work/term")
if [ "$(tput -T "$inner_term" colors 2>/dev/null || echo 0)" -lt 256 ]; then
    if grep -a -q -E $'\e\\[[0-9;]*[34]8;5;' "$work/sent"; then
        fail "256 colours sent to TERM=$inner_term, whose terminfo gives fewer"
    else
        pass "no colour past the eight for TERM=$inner_term"
    fi
    if grep -a -q -E $'\e\\[[0-9;]*[34][0-7]m' "$work/sent"; then pass "the eight colours used"; else fail "no colour at all"; fi
fi
if grep -a -q $'\e_G' "$work/sent"; then fail "the kitty question reached screen"; else pass "no kitty question"; fi
if grep -q 'inside GNU screen' "$work/stderr"; then
    pass "--verbose says why"
else
    fail "--verbose said: $(cat "$work/stderr")"
fi
screen_text=$(capture)
if grep -q '[▀▄█]' <<<"$screen_text"; then fail "the picture stayed above the closing box"; else pass "the picture cleared"; fi
if grep -q 'Thank You for Using' <<<"$screen_text"; then pass "the closing box written"; else fail "no closing box"; fi

finish_checks
