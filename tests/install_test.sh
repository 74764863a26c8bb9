#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed program from another folder without
# options: it must find its bundled data beside itself, and the data tools must run.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null
for file in bin/kestovar bin/kestovar-facts bin/kestovar-picture share/kestovar/kestovar.dat \
    share/kestovar/kestovar.000 share/kestovar/kestovar.004; do
    [[ -e "$prefix/usr/$file" ]] || { echo "not installed: $file"; exit 1; }
done
# The window's module, which the installed program finds beside itself, and no path of the build tree
# left in what was installed: the installed tree runs from wherever it is put.
module=$(find "$prefix/usr" -name kestovar-window.so)
if [[ -f "$build/kestovar-window.so" ]]; then
    [[ "$module" == "$prefix/usr/lib"*/kestovar/kestovar-window.so ]] || { echo "window module not installed under lib/: '$module'"; exit 1; }
fi
for file in "$prefix/usr/bin/kestovar" $module; do
    if readelf -d "$file" | grep -E 'RPATH|RUNPATH'; then
        echo "$file keeps a search path for libraries"
        exit 1
    fi
done
if [[ -n "$module" ]]; then
    window=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$prefix/usr/bin/kestovar" --frontend window 2>&1 || true)
    grep -q "cannot open a window" <<<"$window" || { echo "the installed program did not load its window module: $window"; exit 1; }
fi
cd "$prefix"
# The settings file of whoever runs the test has no say in it.
export XDG_CONFIG_HOME="$prefix/config"
status=0
"$prefix/usr/bin/kestovar" --frontend headless --keys "Enter Enter Esc Esc" --trace trace.txt || status=$?
[[ $status -eq 0 ]] || { echo "installed program exited $status"; cat trace.txt; exit 1; }
grep -qx "load kestovar.001" trace.txt || { echo "no info sheet shown"; exit 1; }
# Whole output first: grep -q would close the pipe early and pipefail would count the writer's SIGPIPE.
sheet=$("$prefix/usr/bin/kestovar-facts" show "$prefix/usr/share/kestovar/kestovar.dat" TX)
grep -q "Austin" <<<"$sheet" || { echo "the installed fact file has no Austin for Texas"; exit 1; }
# find and export read the installed fact file beside them when none is named.
found=$("$prefix/usr/bin/kestovar-facts" find austin)
grep -q "^Texas	1	State Capitol	Austin$" <<<"$found" || { echo "the installed find did not find Austin: $found"; exit 1; }
"$prefix/usr/bin/kestovar-picture" info "$prefix/usr/share/kestovar/kestovar.000" >/dev/null
# A module cut short (a broken install, a full disk) is refused with one line before it is mapped: the
# dynamic loader would touch pages past its end and die of SIGBUS.
if [[ -n "$module" ]]; then
    whole="$prefix/whole-module.so"
    cp "$module" "$whole"
    for size in 1000 100000; do
        head -c "$size" "$whole" >"$module"
        status=0
        said=$(env -u WAYLAND_DISPLAY DISPLAY=:0 "$prefix/usr/bin/kestovar" --frontend window 2>&1) || status=$?
        [[ $status -eq 1 ]] || { echo "a module cut to $size bytes ended the program with status $status: $said"; exit 1; }
        grep -q "cannot load the window: .*kestovar-window.so is cut short ($size bytes" <<<"$said" ||
            { echo "a module cut to $size bytes was not named: $said"; exit 1; }
    done
    cp "$whole" "$module"
fi
# Without its window module (Debian's kestovar without the kestovar-window it recommends) the program
# runs as ever in a terminal and headless, never picks the window by itself, and says what is missing when
# the window is asked for.
if [[ -n "$module" ]]; then
    rm "$module"
    status=0
    "$prefix/usr/bin/kestovar" --frontend headless --keys "Enter Enter Esc Esc" || status=$?
    [[ $status -eq 0 ]] || { echo "without the window module the headless program exited $status"; exit 1; }
    status=0
    chosen=$(DISPLAY=:0 "$prefix/usr/bin/kestovar" --keys "Esc" 2>&1 </dev/null) || status=$?
    [[ $status -eq 2 && $chosen == *"the window's module is not installed and standard output is not a terminal"* ]] ||
        { echo "without the window module the default choice said (status $status): $chosen"; exit 1; }
    status=0
    asked=$(DISPLAY=:0 "$prefix/usr/bin/kestovar" --frontend window 2>&1) || status=$?
    # It names the place beside the program where this install puts the module, not the configured one.
    [[ $status -eq 1 && $asked == "kestovar: the window is not installed: there is no $module "* ]] ||
        { echo "without the window module --frontend window said (status $status): $asked"; exit 1; }
fi
echo "installed tree works"
