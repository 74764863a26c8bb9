#!/usr/bin/env bash
# Times whole headless runs of the program: start-up to the first key wait, a 10,000-key random walk
# over the map, and select round trips. Usage: bench/headless_runs.sh [BUILD_DIR] [DATA_DIR]
set -euo pipefail
build=${1:-build}
data=${2:-$build/data}
program=$build/kestovar
runs=${RUNS:-20}

time_ms() { # command... -> median wall time in ms over $runs runs
    local times=()
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.2f", a[int((NR+1)/2)]/1000}'
}

walk=$(python3 - <<'PY'
import random
random.seed(1991)
keys = ["Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn"]
print("Enter " + " ".join(random.choice(keys) for _ in range(10000)))
PY
)
walk_file=$(mktemp)
trap 'rm -f "$walk_file"' EXIT
echo "$walk" > "$walk_file"

select_keys="Enter"
for _ in $(seq 100); do select_keys+=" Enter PgDn Esc"; done

echo "start-up to first key wait: $(time_ms "$program" --frontend headless --data-dir "$data") ms"
echo "10,000-key random walk: $(time_ms "$program" --frontend headless --data-dir "$data" --keys-file "$walk_file") ms"
echo "100 select round trips (Enter, PgDn, Esc): $(time_ms "$program" --frontend headless --data-dir "$data" --keys "$select_keys") ms"
trace_file=$(mktemp)
echo "100 select round trips, traced with what a screen reader is told: $(time_ms "$program" --frontend headless \
    --data-dir "$data" --keys "$select_keys" --trace "$trace_file") ms"
echo "10,000-key random walk, traced likewise: $(time_ms "$program" --frontend headless --data-dir "$data" \
    --keys-file "$walk_file" --trace "$trace_file") ms"
rm -f "$trace_file"
peak_file=$(mktemp)
/usr/bin/time -o "$peak_file" -f '%M' "$program" --frontend headless --data-dir "$data" --keys-file "$walk_file" \
    >/dev/null 2>&1 || true
peak=$(tail -1 "$peak_file")
rm -f "$peak_file"
echo "peak memory of the random walk: ${peak:-?} KiB"
# What a key typed ahead costs: the peak memory of a run whose key file holds a quarter of a million keys,
# against that of a run whose key file is empty, per key.
many_keys=$(mktemp)
no_keys=$(mktemp)
python3 -c "print(' '.join(['Up'] * 250000))" >"$many_keys"
peak_of() { # key file -> peak memory of the run, in KiB
    local out
    out=$(mktemp)
    /usr/bin/time -o "$out" -f '%M' "$program" --no-config --frontend headless --data-dir "$data" \
        --keys-file "$1" >/dev/null 2>&1 || true
    tail -1 "$out"
    rm -f "$out"
}
many=$(peak_of "$many_keys")
none=$(peak_of "$no_keys")
rm -f "$many_keys" "$no_keys"
echo "memory per key typed ahead: $(((many - none) * 1024 / 250000)) B (250,000 keys: ${many} KiB, none: ${none} KiB)"
