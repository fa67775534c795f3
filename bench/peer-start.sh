#!/usr/bin/env bash
# The game beside a peer engine, in one run on one machine under one Xvfb: the
# same one-line Japanese scene in each engine's own text box.
#   start       wall time from start to the line shown to exit, median of
#               hyperfine's runs of both commands (goal: Tovrin <= 0.4 x ONScripter);
#   memory      peak resident memory of a start-up run, and the resident and
#               peak memory after idling on the line (goal: Tovrin <= 35 MB idle);
#   idle CPU    CPU time of every thread over 10 s idling on the line;
#   size        what `make install` puts down for the game: the stripped
#               program and its data set (goal: <= 4 MB), the server apart.
# The game runs as installed: BUILD_DIR is installed stripped (cmake --install
# --strip) into a temporary prefix, and that program and data set are measured.
# The peer is ONScripter from Debian (package onscripter). Its scene is a
# 0.txt written here into a temporary folder with IPA Gothic as its font; the
# game's is a one-page scenario played at once over the real data set's start
# screen (tovrin play --start-scenario) with the text shown whole at once, as
# the peer's `!s0` does. Both run with SDL's dummy sound driver, from a fresh
# home, and as a player runs them: not as root (bench/lib/player.sh).
# Usage: bench/peer-start.sh [BUILD_DIR]   ($TOVRIN_INSTALL_BUILD, when set, is
# measured instead: `make bench` sets it to the build made for `make install`)
# Exits 1 with the reason when it cannot measure (no peer, no Xvfb, a run that fails).
set -euo pipefail
fail() { echo "peer-start: cannot measure: $*" >&2; exit 1; }
build=${TOVRIN_INSTALL_BUILD:-${1:-build}}
peer=/usr/games/onscripter
font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
[ -x "$build/tovrin" ] || fail "no $build/tovrin (build first)"
[ -x "$peer" ] || fail "ONScripter is not installed (apt-get install onscripter)"
[ -f "$font" ] || fail "$font is missing (fonts-ipafont-gothic)"
for tool in Xvfb hyperfine iconv python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
done
[ -x /usr/bin/time ] || fail "/usr/bin/time is not installed"

source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/start-steps.sh"
source "$(dirname "$0")/lib/player.sh"
start_xvfb 161 230
cmake --install "$build" --strip --prefix "$work/prefix" >"$work/install.log" 2>&1 \
    || fail "cmake --install $build: $(tail -3 "$work/install.log")"
bin=$work/prefix/bin/tovrin
data=$work/prefix/share/tovrin/data
export SDL_AUDIODRIVER=dummy

line='ヒサメは「きょうは、夏の雨だね。」と言って、そっと傘をさしだした。'

# The peer's scene: text shown at once, a refresh, the end. The idle scene
# waits for a click after the line instead.
peer_scene() { # FOLDER ENDING
    mkdir -p "$1"
    ln -sf "$font" "$1/default.ttf"
    printf ';mode800\r\n*define\r\ngame\r\n*start\r\n!s0\r\n%s\r\n%s\r\nend\r\n' "$line" "$2" \
        | iconv -f UTF-8 -t CP932 >"$1/0.txt"
}
peer_scene "$work/peer" "wait 1"
peer_scene "$work/peer-idle" "click"

# The game's scene: the real data set, with one more scenario file of one page.
mkdir -p "$work/data/scenario"
for entry in "$data"/*; do
    [ "$(basename "$entry")" = scenario ] || ln -s "$entry" "$work/data/"
done
(cd "$data/scenario" && find . -name '*.scenario') | while read -r f; do
    mkdir -p "$work/data/scenario/$(dirname "$f")"
    ln -s "$data/scenario/$f" "$work/data/scenario/$f"
done
printf '*bench-line\n%s\n' "$line" >"$work/data/scenario/zz-bench.scenario"
become_player
printf '[reading]\ntext_speed = 0\ntransition_seconds = 0\n' >"$HOME/settings.toml"
give_player "$HOME" "$work/peer" "$work/peer-idle"
game="$player $bin play --window --data $work/data --save $HOME/save.sqlite --settings $HOME/settings.toml --start-scenario bench-line"
peer_cmd="$player $peer -r $work/peer"

$game --quit-after-first-frame >/dev/null 2>"$work/game.err" || fail "the game did not show the line: $(tail -3 "$work/game.err")"
$peer_cmd >/dev/null 2>"$work/peer.err" || fail "ONScripter did not run: $(tail -3 "$work/peer.err")"

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); both run as $player_name"
# ONScripter (SDL 1.2) now and then fails to open the X display ("Couldn't
# initialize SDL") in a run of many; such a series is measured again, at most
# three times, and said.
for attempt in 1 2 3; do
    if hyperfine -N -w 5 -r 40 --export-json "$work/h.json" -n tovrin "$game --quit-after-first-frame" \
        -n onscripter "$peer_cmd" >"$work/hyperfine.log" 2>&1; then
        break
    fi
    [ "$attempt" -lt 3 ] || fail "hyperfine, three times: $(tail -3 "$work/hyperfine.log")"
    failed=$(grep -o 'Benchmark [0-9]*: [a-z]*' "$work/hyperfine.log" | tail -1 | cut -d' ' -f3)
    echo "(a run of ${failed:-a program} failed; measured again)" >&2
done

# Peak resident KB of start-up runs: the median of 5.
peak_kb() {
    local values=()
    for _ in 1 2 3 4 5; do
        /usr/bin/time -f "%M" -o "$work/t" "$@" >/dev/null 2>&1 || fail "a run of $1 failed"
        values+=("$(cat "$work/t")")
    done
    printf '%s\n' "${values[@]}" | sort -n | sed -n 3p
}
game_quit_kb=$(peak_kb $game --quit-after-first-frame)
peer_quit_kb=$(peak_kb $peer_cmd)

# Idle on the line: from 3 s after the start, 10 s; then its resident and peak memory.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d\n", s}'; }
idle() { # prints "cpu-seconds rss-KB peak-KB"
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep 3
    kill -0 "$pid" 2>/dev/null || fail "the idle run of $1 ended early"
    local before after
    before=$(cpu_ns "$pid")
    sleep 10
    after=$(cpu_ns "$pid")
    local rss hwm
    rss=$(awk '/^VmRSS/ {print $2}' /proc/"$pid"/status)
    hwm=$(awk '/^VmHWM/ {print $2}' /proc/"$pid"/status)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v a="$after" -v b="$before" -v r="$rss" -v h="$hwm" 'BEGIN {printf "%.3f %d %d\n", (a - b) / 1e9, r, h}'
}
read -r game_cpu game_rss game_hwm < <(idle $game --quit-after 20)
read -r peer_cpu peer_rss peer_hwm < <(idle $player $peer -r "$work/peer-idle")

bytes() { du -sb "$@" | awk '{s += $1} END {print s}'; }
python3 - "$work/h.json" "$game_quit_kb" "$peer_quit_kb" "$game_cpu" "$game_rss" "$game_hwm" \
    "$peer_cpu" "$peer_rss" "$peer_hwm" "$(bytes "$bin")" "$(bytes "$data")" "$(bytes "$data/images")" \
    "$(bytes "$data/audio")" "$(bytes "$work/prefix/bin/tovrin-server")" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
g, p = results["tovrin"], results["onscripter"]
gq, pq, gc, gr, gh, pc, pr, ph, program, data, images, audio, server = (float(v) for v in sys.argv[2:])
mb = lambda kb: kb / 1024
ratio = g["median"] / p["median"]
def row(name, game, peer, unit, goal=""):
    print("%-40s %10s %10s %-5s %s" % (name, game, peer, unit, goal))
print("%-40s %10s %10s" % ("one line of Japanese text, one run", "Tovrin", "ONScripter"))
row("start -> line shown -> exit, median", "%.1f" % (g["median"] * 1000), "%.1f" % (p["median"] * 1000), "ms")
row("  min .. max", "%.0f..%.0f" % (g["min"] * 1000, g["max"] * 1000),
    "%.0f..%.0f" % (p["min"] * 1000, p["max"] * 1000), "ms")
row("  Tovrin / ONScripter", "%.2f" % ratio, "", "", "<= 0.40  " + ("ok" if ratio <= 0.4 else "OVER"))
row("peak memory of the start-up run", "%.1f" % mb(gq), "%.1f" % mb(pq), "MB")
row("idle 10 s on the line: resident", "%.1f" % mb(gr), "%.1f" % mb(pr), "MB",
    "<= 35 MB  " + ("ok" if mb(gr) <= 35 else "OVER"))
row("  peak memory by then", "%.1f" % mb(gh), "%.1f" % mb(ph), "MB",
    "<= 35 MB  " + ("ok" if mb(gh) <= 35 else "OVER"))
row("  CPU while idle 10 s (all threads)", "%.3f" % gc, "%.3f" % pc, "s")
m = lambda b: "%.2f" % (b / 1e6)
total = program + data
print("installed (make install), MB")
row("  game: program + data set", m(total), "", "MB", "<= 4 MB  " + ("ok" if total <= 4e6 else "OVER"))
row("    program (stripped)", m(program), "", "MB")
row("    data set", m(data), "", "MB")
row("      pictures / audio / the rest", "%s / %s / %s" % (m(images), m(audio), m(data - images - audio)), "", "MB")
row("  server program (stripped), apart", m(server), "", "MB")
PY

# The game's start broken down (TOVRIN_TRACE_START), median of each step over 15 runs.
for _ in $(seq 15); do
    TOVRIN_TRACE_START=1 $game --quit-after-first-frame 2>&1 >/dev/null | grep '^start: ' >>"$work/steps" || true
done
echo "the game's start steps, median ms of 15 runs:"
print_start_steps "$work/steps"
