"""The cells a picture covers in a pane, read from `tmux capture-pane -e -p` on standard input.

Prints "COLUMNS ROWS" of the smallest box that holds every cell drawn in a colour of its own (a background
set, or a half or full block), which leaves out the pane's own blank cells and lines in its own colours.
"""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def painted_cells(line):
    """The columns (from 0) of the line's cells that have a colour of their own."""
    background = False
    column = 0
    i = 0
    while i < len(line):
        match = SGR.match(line, i)
        if match:
            values = [int(v) if v else 0 for v in match.group(1).split(";")]
            k = 0
            while k < len(values):
                value = values[k]
                if value in (0, 49):
                    background = False
                elif value == 48:
                    background = True
                    k += 4 if values[k + 1] == 2 else 2
                elif value == 38:
                    k += 4 if values[k + 1] == 2 else 2
                k += 1
            i = match.end()
            continue
        if line[i] == "\x1b":
            i += 1
            continue
        if background or line[i] in "\u2580\u2584\u2588":
            yield column
        column += 1
        i += 1


def main():
    rows = [list(painted_cells(line)) for line in sys.stdin.read().split("\n")]
    used = [r for r, cells in enumerate(rows) if cells]
    if not used:
        print("0 0")
        return
    first = min(min(cells) for cells in rows if cells)
    last = max(max(cells) for cells in rows if cells)
    print(f"{last - first + 1} {used[-1] - used[0] + 1}")


main()
