#!/usr/bin/env bash
# Runs a test program on a private X server inside its own D-Bus session with
# IBus and the Anthy engine in hiragana mode. Exits 77 (ctest: skipped) with a
# message where the machine lacks any of them.
set -u
program=$1
shift

skip() {
  echo "SKIPPED: $* (the input method test needs xvfb, dbus-x11, ibus, ibus-anthy and xdotool)"
  exit 77
}
for tool in Xvfb dbus-run-session ibus-daemon ibus gsettings xdotool; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x /usr/libexec/ibus-engine-anthy ] || [ -x /usr/lib/ibus/ibus-engine-anthy ] || skip "ibus-anthy is not installed"

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || skip "Xvfb did not start: $(cat "$work/xvfb.log")"

export DISPLAY=":$(cat "$work/display")"
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
# The engine is a Python program of the system; a Python of the user's own
# (pyenv, a virtual environment) lacks its modules.
export PATH="/usr/bin:/bin:$PATH"
export SDL_IM_MODULE=ibus SDL_VIDEODRIVER=x11 TOVRIN_IBUS_SESSION=1
unset WAYLAND_DISPLAY

# shellcheck disable=SC2016
dbus-run-session -- bash -c '
  gsettings set org.freedesktop.ibus.engine.anthy.common input-mode 0 || exit 77
  ibus-daemon --daemonize --replace --panel=disable 2>/dev/null
  for _ in $(seq 100); do
    ibus engine anthy >/dev/null 2>&1 && [ "$(ibus engine 2>/dev/null)" = anthy ] && break
    sleep 0.1
  done
  if [ "$(ibus engine 2>/dev/null)" != anthy ]; then
    echo "SKIPPED: IBus did not start the Anthy engine"
    exit 77
  fi
  "$@" 2>&1
  status=$?
  ibus exit >/dev/null 2>&1
  exit $status
' run-under-ibus "$program" "$@" </dev/null 2>"$work/session.log"
status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || grep -v dbus-daemon "$work/session.log" | tail -20
exit "$status"
