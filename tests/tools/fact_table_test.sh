#!/usr/bin/env bash
# The facts as a script sees them, through Python's own csv, json and tomllib: kestovar-facts export gives a
# header and a row for each state that a spreadsheet reads, its JSON written back as sources packs into the
# same fact file byte for byte, and find prints the 1889 states as tab-separated lines.
# Usage: fact_table_test.sh KESTOVAR-FACTS FACT-FILE
set -euo pipefail
facts=$1
fact_file=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v python3 >/dev/null || { echo "no python3"; exit 77; }

"$facts" export --format csv "$fact_file" >"$work/facts.csv"
lines=$(wc -l <"$work/facts.csv")
[[ $lines -eq 51 ]] || { echo "export --format csv gave $lines lines, not a header and 50 states"; exit 1; }

"$facts" export --format json "$fact_file" >"$work/facts.json"
python3 - "$work" <<'PYTHON'
import csv, json, sys, pathlib
work = pathlib.Path(sys.argv[1])
with open(work / "facts.csv", newline="", encoding="utf-8") as table:
    rows = list(csv.reader(table, strict=True))
assert len(rows) == 51, len(rows)
assert all(len(row) >= 77 and len(row) == len(rows[0]) for row in rows), {len(row) for row in rows}
header = rows[0]
by_state = {row[0]: dict(zip(header, row)) for row in rows[1:]}
assert len(by_state) == 50
assert by_state["Illinois"]["bird_1"] == "Cardinal", by_state["Illinois"]["bird_1"]
assert by_state["Texas"]["capitol"] == "Austin"
assert all(state["population"].replace(",", "").isdigit() for state in by_state.values())

objects = json.loads((work / "facts.json").read_text(encoding="utf-8"))
assert [o["state"] for o in objects] == [row[0] for row in rows[1:]]
# The same values in both: a group's lines in JSON are the numbered columns of the CSV.
for o in objects:
    row = by_state[o["state"]]
    for key, value in o.items():
        lines = value if isinstance(value, list) else None
        if lines is None:
            assert row[key] == value, (o["state"], key)
        else:
            numbered = [row[f"{key}_{n}"] for n in range(1, len(lines) + 1)]
            assert numbered == lines, (o["state"], key)
            assert row.get(f"{key}_{len(lines) + 1}", "") == "", (o["state"], key, "after the last line")

# Each object written back as a source: the keys are the sources' own.
sources = work / "sources"
sources.mkdir()
for o in objects:
    text = "".join(f"{key} = {json.dumps(value)}\n" for key, value in o.items() if key != "state")
    (sources / f"{o['abbreviation']}.toml").write_text(text, encoding="utf-8")
PYTHON
"$facts" pack "$work/sources" "$work/again.dat" >/dev/null
cmp "$fact_file" "$work/again.dat" || { echo "the exported JSON, packed again, is not the same fact file"; exit 1; }

"$facts" find 1889 "$fact_file" | python3 -c '
import sys
lines = [line.rstrip("\n").split("\t") for line in sys.stdin]
assert all(len(line) == 4 and "1889" in line[3] for line in lines), lines
incorporated = [line[0] for line in lines if line[1:3] == ["1", "Date of Incorporation"]]
assert incorporated == ["Montana", "North Dakota", "South Dakota", "Washington"], lines'
status=0
"$facts" find zzzz "$fact_file" >"$work/none" || status=$?
[[ $status -eq 1 && ! -s "$work/none" ]] || { echo "find zzzz: status $status"; exit 1; }
"$facts" find cardinal "$fact_file" --json | python3 -c '
import json, sys
found = json.load(sys.stdin)
assert len(found) >= 1 and all(set(f) == {"state", "code", "page", "label", "value"} for f in found), found'
echo "export and find: as a script reads them"
