#!/usr/bin/env bash
# Bytes the terminal front end writes, and the time from a key to the last byte of its frame, for each way
# of drawing: the title (the first frame), the map after it, the info sheet when it opens, then the median
# and the worst of 60 moves on the map (California and Nevada in turn) and of 30 page turns (pages 1 and
# 2 of a sheet in turn). The program runs on a pseudo-terminal that reports a fixed cell size in pixels,
# as kitty and sixel terminals do; a key's time runs from its write to the last byte before the output
# falls quiet, so it holds the pseudo-terminal's own delay too.
#
# Usage: bench/terminal_bytes.sh PROGRAM DATA_DIR [KIND...]
#   KIND: cells, blocks, blocks256, blocks-120x40, blocks256-120x40, kitty, kitty-whole, sixel (default:
#   all that PROGRAM knows)
#   CELL (default "9x18") is the cell size in pixels; kitty and sixel get a 120x40 terminal, half blocks
#   330x110 cells (the screen a pixel to a half cell, before it filled the pane's 4:3 area) and 120x40 (a
#   common window), character cells 80x30.
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 PROGRAM DATA_DIR [KIND...]" >&2
    exit 2
fi
program=$(realpath "$1")
data=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy, so that the fact file the program may create lands here.
cp -R "$data"/. "$work"/

python3 - "$program" "$work" "${CELL:-9x18}" "$@" <<'PY'
import fcntl, os, pty, select, statistics, struct, subprocess, sys, termios, time

program, data, cell = sys.argv[1:4]
wanted = sys.argv[4:]
cell_width, cell_height = map(int, cell.split("x"))

RIGHT, LEFT, PGDN, PGUP = b"\x1b[C", b"\x1b[D", b"\x1b[6~", b"\x1b[5~"

def run(kind, columns, rows, extra_env):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ,
                    struct.pack("HHHH", rows, columns, columns * cell_width, rows * cell_height))
        env = {k: v for k, v in os.environ.items()
               if k not in ("KITTY_WINDOW_ID", "TERM_PROGRAM", "COLORTERM", "TMUX")}
        env.update(extra_env)
        env.setdefault("TERM", "xterm-256color")
        os.execve(program, [program, "--frontend", "terminal", "--terminal-graphics", kind,
                            "--data-dir", data, "--no-config"], env)

    # The replies of a terminal of this cell size that has the graphics asked for.
    answer = (b"\x1b_Gi=31;OK\x1b\\" if kind == "kitty" else b"") + \
        f"\x1b[6;{cell_height};{cell_width}t".encode() + \
        (b"\x1b[?62;4;22c" if kind == "sixel" else b"\x1b[?62;22c")

    def drain(idle=0.15, limit=20.0):
        # Everything written until the output has been quiet for `idle` seconds, and when its last byte
        # came; the start-up query answered on the way.
        total, last = 0, time.monotonic()
        start = last
        while time.monotonic() - start < limit:
            ready, _, _ = select.select([fd], [], [], idle)
            if not ready:
                break
            try:
                chunk = os.read(fd, 1 << 16)
            except OSError:
                break
            if not chunk:
                break
            last = time.monotonic()
            total += len(chunk)
            if b"\x1b[c" in chunk:
                os.write(fd, answer)
        return total, last

    def key(sequence):
        sent = time.monotonic()
        os.write(fd, sequence)
        total, last = drain()
        return total, max(0.0, last - sent) * 1000

    title, _ = drain(idle=0.8)
    map_frame, _ = key(b"\r")
    moves = [key(RIGHT if i % 2 == 0 else LEFT) for i in range(60)]
    sheet, _ = key(b"\r")
    turns = [key(PGDN if i % 2 == 0 else PGUP) for i in range(30)]
    os.write(fd, b"\x1b")
    time.sleep(0.1)
    os.write(fd, b"\x1b")
    drain()
    os.waitpid(pid, 0)
    os.close(fd)
    return title, map_frame, sheet, moves, turns

def summary(samples):
    sizes = [s for s, _ in samples]
    times = [t for _, t in samples]
    return (int(statistics.median(sizes)), max(sizes), statistics.median(times), max(times))

help_text = subprocess.run([program, "--help"], capture_output=True, text=True).stdout
runs = [
    ("cells", "cells", 80, 30, {}),
    ("blocks", "blocks", 330, 110, {"COLORTERM": "truecolor"}),
    ("blocks256", "blocks256", 330, 110, {}),
    ("blocks-120x40", "blocks", 120, 40, {"COLORTERM": "truecolor"}),
    ("blocks256-120x40", "blocks256", 120, 40, {}),
    ("kitty", "kitty", 120, 40, {"TERM": "xterm-kitty"}),
    ("kitty-whole", "kitty", 120, 40, {"TERM_PROGRAM": "WezTerm"}),
    ("sixel", "sixel", 120, 40, {"COLORTERM": "truecolor"}),
]
print(f"pseudo-terminal of {cell_width}x{cell_height}-pixel cells; bytes, and ms from a key to its last byte")
print(f"{'kind':<17}{'title':>8}{'map':>8}{'sheet':>8}"
      f"{'move med':>10}{'max':>8}{'ms med':>8}{'max':>7}"
      f"{'turn med':>10}{'max':>8}{'ms med':>8}{'max':>7}")
for label, kind, columns, rows, env in runs:
    if (wanted and label not in wanted) or kind not in help_text:
        continue
    title, map_frame, sheet, moves, turns = run(kind, columns, rows, env)
    m, t = summary(moves), summary(turns)
    print(f"{label:<17}{title:>8}{map_frame:>8}{sheet:>8}"
          f"{m[0]:>10}{m[1]:>8}{m[2]:>8.2f}{m[3]:>7.2f}"
          f"{t[0]:>10}{t[1]:>8}{t[2]:>8.2f}{t[3]:>7.2f}")
PY
