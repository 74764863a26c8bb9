#!/usr/bin/env bash
# Records what the program shows on a walk through every Region: for each one a headless run that moves
# there from California by the arrow and diagonal keys, opens its sheet, takes a screenshot of each of the
# nine pages, goes back to the map and quits to the closing screen; runs that fail (a picture missing, a
# picture cut short, the fact file missing) and one whose keys run out. Each run leaves its screenshots, its
# trace, its output and its exit status in OUT_DIR, so that two builds can be compared file by file:
#     tests/headless_walk.sh before build-before && tests/headless_walk.sh after build && diff -r before after
# Usage: tests/headless_walk.sh OUT_DIR [BUILD_DIR] [DATA_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: headless_walk.sh OUT_DIR [BUILD_DIR] [DATA_DIR]}
build=$(cd "${2:-build}" && pwd)
data=$(cd "${3:-$build/data}" && pwd)
program=$build/kestovar
mkdir -p "$out"
out=$(cd "$out" && pwd)

# One line per Region: its number and the keys that reach it from California, found breadth first over
# the navigation table.
paths=$(python3 - "$here/src/map/navigation_graph.h" <<'PY'
import re, sys
from collections import deque
keys = ["Up", "Down", "Left", "Right", "Home", "PgUp", "End", "PgDn"]  # the table's column order
rows = []
for line in open(sys.argv[1]):
    m = re.match(r"\s*\{([^{}]*)\},\s*//\s*(\d+)", line)
    if m:
        assert int(m.group(2)) == len(rows), line
        rows.append([None if c.strip() == "none" else int(c) for c in m.group(1).split(",")])
assert len(rows) == 51, len(rows)
came = {0: []}
work = deque([0])
while work:
    at = work.popleft()
    for key, to in zip(keys, rows[at]):
        if to is not None and to not in came:
            came[to] = came[at] + [key]
            work.append(to)
assert len(came) == 51, sorted(set(range(51)) - set(came))
for region in range(51):
    print(region, " ".join(came[region]))
PY
)

broken=$(mktemp -d)
trap 'rm -rf "$broken"' EXIT

run() { # name keys [data_dir]: one headless run, its screenshots and trace under $out/name
    local name=$1 keys=$2 dir=${3:-$data} status=0
    mkdir -p "$out/$name"
    (cd "$out/$name" && "$program" --frontend headless --data-dir "$dir" --keys "$keys" --trace trace.txt \
        --screenshot last.png >stdout.txt 2>stderr.txt) || status=$?
    local file
    for file in "$out/$name/stderr.txt" "$out/$name/trace.txt"; do # the same in every run
        [[ ! -f $file ]] || sed -i "s|$broken|DATA|g" "$file"
    done
    echo "$status" >"$out/$name/status.txt"
}

while read -r region path; do
    keys="Enter $path shot:map.png Enter shot:page1.png"
    for page in 2 3 4 5 6 7 8 9; do
        keys+=" PgDn shot:page$page.png"
    done
    keys+=" PgUp shot:back.png Esc shot:map-again.png Esc"
    run "$(printf 'region%02d' "$region")" "$keys"
done <<<"$paths"

for name in kestovar.dat kestovar.000 kestovar.001 kestovar.002 kestovar.003 kestovar.004; do
    cp "$data/$name" "$broken/"
done
mkdir -p "$broken/no-info" "$broken/short-map" "$broken/no-facts"
cp "$broken"/kestovar.* "$broken/no-info/" && rm "$broken/no-info/kestovar.001"
cp "$broken"/kestovar.* "$broken/short-map/" && head -c 4000 "$data/kestovar.000" >"$broken/short-map/kestovar.000"
cp "$broken"/kestovar.* "$broken/no-facts/" && rm "$broken/no-facts/kestovar.dat"
run failure-no-info "Enter Enter shot:before-key.png Space" "$broken/no-info"
run failure-short-map "Enter shot:before-key.png Space" "$broken/short-map"
run failure-no-facts "Enter Enter shot:before-key.png Space" "$broken/no-facts"
run keys-run-out "Enter Right Down"
