#!/usr/bin/env bash
# The front-end commands in the terminal, in a tmux pane with the terminal's text mode (the words as lines):
# Ctrl+F, "rhode", Enter goes to Rhode Island; F3 says where that is; F1 lists the keys and the next key
# closes it without reaching the program; Ctrl+F, "cardinal", Enter opens the sheet of the first state whose
# bird is the cardinal at its page 3, and Esc goes back to the map there; none of these keys rings the bell.
#
# Usage: tests/e2e/terminal_find_tmux.sh PROGRAM DATA_DIR
# Exit status: 0 passed, 1 failed, 77 skipped (no tmux).
set -u

. "$(dirname "$0")/lib/tmux.sh"
start_tmux_work find-e2e "$@"
scenario=find
failures=0

capture() { tm capture-pane -p -S -1000 -t "$session"; }
said() { capture | grep -qxF "$1"; }

start_traced_program text 120 60
wait_for 100 said "KESTOVAR, version 1.0. Press any key." || fail "the title was not said: $(capture | head -5)"

# expect LINE WHAT: waits for the line in the pane.
expect() {
    if wait_for 100 said "$1"; then pass "$2"; else fail "$2: no line \"$1\" in: $(capture | tail -8)"; fi
}

tm send-keys -t "$session" Enter
expect "Map: California" "the map"
tm send-keys -t "$session" C-f
expect "Find a state or fact: type a name or words, Tab to choose, Enter to go, Esc to cancel" \
    "Ctrl+F opens the prompt"
tm send-keys -t "$session" -l rhode
# The state by its name first, then the four facts of its sheet that name it (its bird, song, universities).
expect "5 matches: Rhode Island (RI)" "typing narrows the offers to the state and its facts"
tm send-keys -t "$session" Enter
expect "Rhode Island" "Enter goes there"
tm send-keys -t "$session" F3
expect "Up: Massachusetts" "F3 says where each direction leads"
tm send-keys -t "$session" F1
expect "Ctrl+F: find a state or fact: type, Tab or arrows to choose, Enter to go, Esc to cancel" \
    "F1 lists the commands"
tm send-keys -t "$session" Left
expect "Help closed" "a key closes the help"
# A fact: the states whose bird is the cardinal come first, then the teams; Enter opens the first's page.
tm send-keys -t "$session" C-f
tm send-keys -t "$session" -l cardinal
expect "9 matches: Illinois — State Bird: Cardinal" "the cardinal's nine facts, Illinois's bird first"
tm send-keys -t "$session" Enter
expect "Illinois, page 3 of 9" "Enter opens Illinois's sheet at its third page"
expect "State Bird: Cardinal" "the page that holds the bird"
tm send-keys -t "$session" Escape
expect "Map: Illinois" "Esc goes back to the map, at Illinois"
tm send-keys -t "$session" Escape
if wait_for 100 finished; then pass "Esc on the map ends the run"; else fail "the program did not end"; fi

if grep -qx 'goto RI' "$work/trace"; then pass "the program was taken to RI"; else fail "no goto RI in the trace"; fi
if grep -qx 'goto IL page 3' "$work/trace"; then pass "and to IL, page 3"; else fail "no goto IL page 3 in the trace"; fi
if grep -q '^bell' "$work/trace"; then fail "a bell rang: $(cat "$work/trace")"; else pass "no bell"; fi
expect_program_keys "key Enter key Esc key Esc " "Enter and the two Escs"

finish_checks
