# Sourced by the window benchmarks: start_xvfb FIRST LAST starts Xvfb on the
# first free display number in FIRST..LAST, makes $work (a temporary folder),
# removes both at exit and exports DISPLAY. The caller defines fail().
start_xvfb() {
    local first=$1 last=$2 d
    display=""
    for d in $(seq "$first" "$last"); do
        if [ ! -e "/tmp/.X$d-lock" ] && [ ! -e "/tmp/.X11-unix/X$d" ]; then display=$d; break; fi
    done
    [ -n "$display" ] || fail "no free X display number"
    work=$(mktemp -d)
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
    [ -e "/tmp/.X11-unix/X$display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$display"
    unset WAYLAND_DISPLAY
}
