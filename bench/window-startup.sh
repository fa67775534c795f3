#!/usr/bin/env bash
# The window front-end measured as a whole process under Xvfb, on the fixture
# start screen (tests/fixtures/frontend/data):
#   start-up    wall time from start to exit with --quit-after-first-frame
#               (the first frame has been presented), median (goal <= 100 ms);
#   memory      peak resident memory of that run (goal <= 60 MB);
#   idle CPU    CPU time of a run that idles 10 s (--quit-after 10) less that
#               of the start-up run (goal <= 0.02 s).
# The bare SDL program bench_sdl_window_floor is timed the same way: what SDL
# and the X server alone cost on this machine.
# Usage: bench/window-startup.sh [BUILD_DIR]   (needs Xvfb; hyperfine if present)
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$build/tovrin"
floor="$build/bench/bench_sdl_window_floor"
[ -x "$bin" ] || { echo "no $bin: build first" >&2; exit 2; }

display=""
for d in $(seq 91 160); do
    if [ ! -e "/tmp/.X$d-lock" ] && [ ! -e "/tmp/.X11-unix/X$d" ]; then display=$d; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 2; }
work=$(mktemp -d)
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
export DISPLAY=":$display"
unset WAYLAND_DISPLAY

play="$bin play --window --data $root/tests/fixtures/frontend/data --save $work/save.sqlite --settings $work/settings.toml"

# Median wall time in ms of a command, over N runs.
median_ms() {
    local runs=$1; shift
    if command -v hyperfine >/dev/null; then
        hyperfine -N -w 5 -r "$runs" --export-json "$work/h.json" "$*" >/dev/null 2>&1
        python3 -c "import json;print('%.1f' % (json.load(open('$work/h.json'))['results'][0]['median']*1000))"
    else
        local times=()
        for _ in $(seq "$runs"); do
            local s=$(date +%s%N); $* >/dev/null 2>&1; local e=$(date +%s%N)
            times+=($(( (e - s) / 1000 )))
        done
        printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f\n", a[int((NR+1)/2)]/1000}'
    fi
}

# "max-rss-KB cpu-seconds" of one run.
measure() { /usr/bin/time -f "%M %U %S" -o "$work/t" "$@" >/dev/null 2>&1; awk '{printf "%d %.3f\n", $1, $2 + $3}' "$work/t"; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(median_ms 40 "$play --quit-after-first-frame")
floor_ms="n/a"
[ -x "$floor" ] && floor_ms=$(median_ms 40 "$floor")

peak=0; quit_cpu=()
for _ in 1 2 3 4 5; do
    read -r rss cpu < <(measure $play --quit-after-first-frame)
    (( rss > peak )) && peak=$rss
    quit_cpu+=("$cpu")
done
idle_cpu=()
for _ in 1 2 3; do
    read -r rss cpu < <(measure $play --quit-after 10)
    (( rss > peak )) && peak=$rss
    idle_cpu+=("$cpu")
done
med() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
quit_med=$(med "${quit_cpu[@]}")
idle_med=$(med "${idle_cpu[@]}")
idle=$(awk -v a="$idle_med" -v b="$quit_med" 'BEGIN {d = a - b; if (d < 0) d = 0; printf "%.3f", d}')
peak_mb=$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')

verdict() { awk -v v="$1" -v g="$2" 'BEGIN {print (v <= g) ? "ok" : "OVER"}'; }
printf '%-44s %10s   goal\n' "window front-end (fixture start screen)" "measured"
printf '%-44s %8s ms   <= 100 ms  %s\n' "start to first frame presented, median" "$start" "$(verdict "$start" 100)"
printf '%-44s %8s ms   (SDL and X alone)\n' "bare SDL window, one frame, median" "$floor_ms"
printf '%-44s %8s MB   <= 60 MB   %s\n' "peak memory" "$peak_mb" "$(verdict "$peak_mb" 60)"
printf '%-44s %8s s    <= 0.02 s  %s\n' "CPU while idle 10 s (idle run - quit run)" "$idle" "$(verdict "$idle" 0.02)"
printf '%-44s %8s s\n' "  CPU of the quit run / the idle run" "$quit_med / $idle_med"
