# Sourced by bench/peer-start.sh after start_xvfb: the programs measured run as
# a player runs them, not as root. libX11 keeps no per-user caches for root (its
# compose table is parsed again at every start of a root program), so a run as
# root measures a start that no player has.
# become_player sets $player, a command prefix: empty when the bench is not
# root; as root, setpriv to the unprivileged user nobody (BENCH_AS_ROOT=1 keeps
# root). Either way HOME is a fresh folder $work/home (owned by that user) and
# the XDG folders are unset, so every run starts from the same empty home.
become_player() {
    export HOME="$work/home"
    mkdir -p "$HOME"
    unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR
    player=""
    player_name=$(id -un)
    if [ "$(id -u)" = 0 ] && [ "${BENCH_AS_ROOT:-0}" != 1 ]; then
        command -v setpriv >/dev/null || fail "setpriv is not installed (util-linux), or set BENCH_AS_ROOT=1"
        id nobody >/dev/null 2>&1 || fail "there is no user nobody to run as; set BENCH_AS_ROOT=1"
        chmod 755 "$work"
        chown nobody "$HOME"
        player="setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
        player_name=nobody
    fi
}

# give_player PATH...: the files the measured programs write belong to that user.
give_player() {
    [ -z "$player" ] || chown -R nobody "$@"
}
