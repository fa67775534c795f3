#!/usr/bin/env bash
# The window front-end measured as a whole process under Xvfb, on the fixture
# start screen (tests/fixtures/frontend/data):
#   start-up    wall time from start to exit with --quit-after-first-frame
#               (the first frame has been presented), median (goal <= 100 ms);
#   memory      peak resident memory of that run (goal <= 60 MB);
#   idle CPU    CPU time of the process (every thread, from the kernel's
#               nanosecond counts) over 10 s of a run idling on that screen,
#               measured from 3 s after its start (goal <= 0.01 s);
#   start steps the start-up run's own breakdown (TOVRIN_TRACE_START), median
#               of each step over the runs.
# The bare SDL program bench_sdl_window_floor is timed the same way: what SDL
# and the X server alone cost on this machine.
# Usage: bench/window-startup.sh [BUILD_DIR] [DATA_DIR]   (needs Xvfb; hyperfine if present)
# It exits with status 1 and the reason when it cannot measure (no Xvfb, no
# window, a run that fails).
set -euo pipefail
fail() { echo "window-startup: cannot measure: $*" >&2; exit 1; }
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$build/tovrin"
floor="$build/bench/bench_sdl_window_floor"
[ -x "$bin" ] || fail "no $bin (build first)"
command -v Xvfb >/dev/null || fail "Xvfb is not installed (scripts/install-deps.sh)"

source "$root/bench/lib/xvfb.sh"
source "$root/bench/lib/start-steps.sh"
start_xvfb 91 160

data=${2:-$root/tests/fixtures/frontend/data}
play="$bin play --window --data $data --save $work/save.sqlite --settings $work/settings.toml"
$play --quit-after-first-frame >/dev/null 2>"$work/first.err" || fail "the game did not show a frame: $(tail -3 "$work/first.err")"
if [ -x "$floor" ]; then
    "$floor" >/dev/null 2>"$work/floor.err" || fail "$(cat "$work/floor.err")"
fi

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
# Nanoseconds on a CPU of every thread of a process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d\n", s}'; }
idle_cpu=()
for _ in 1 2 3; do
    /usr/bin/time -f "%M" -o "$work/idle.rss" $play --quit-after 14 >/dev/null 2>&1 &
    timer=$!
    sleep 3
    game=$(pgrep -P "$timer" -x tovrin || true)
    [ -n "$game" ] || fail "the idle run ended early"
    before=$(cpu_ns "$game")
    sleep 10
    after=$(cpu_ns "$game")
    wait "$timer" || fail "the idle run failed"
    rss=$(cat "$work/idle.rss")
    (( rss > peak )) && peak=$rss
    idle_cpu+=("$(awk -v a="$after" -v b="$before" 'BEGIN {printf "%.4f", (a - b) / 1e9}')")
done
med() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
quit_med=$(med "${quit_cpu[@]}")
idle=$(med "${idle_cpu[@]}")

# The start's own breakdown, median of each step over 15 runs.
for _ in $(seq 15); do
    TOVRIN_TRACE_START=1 $play --quit-after-first-frame 2>&1 >/dev/null | grep '^start: ' >>"$work/steps" || true
done
peak_mb=$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')

verdict() { awk -v v="$1" -v g="$2" 'BEGIN {print (v <= g) ? "ok" : "OVER"}'; }
printf '%-44s %10s   goal\n' "window front-end (fixture start screen)" "measured"
printf '%-44s %8s ms   <= 100 ms  %s\n' "start to first frame presented, median" "$start" "$(verdict "$start" 100)"
printf '%-44s %8s ms   (SDL and X alone)\n' "bare SDL window, one frame, median" "$floor_ms"
printf '%-44s %8s MB   <= 60 MB   %s\n' "peak memory" "$peak_mb" "$(verdict "$peak_mb" 60)"
printf '%-44s %8s s    <= 0.01 s  %s\n' "CPU while idle 10 s (all threads)" "$idle" "$(verdict "$idle" 0.01)"
printf '%-44s %8s s\n' "  CPU of the start-up run" "$quit_med"
echo "start steps, median ms of 15 runs:"
print_start_steps "$work/steps"
