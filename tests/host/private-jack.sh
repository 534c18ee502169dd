# Sourced by the jalv checks: a private JACK server on the dummy backend, with a private
# HOME, configuration and LV2 path holding only the bundle, all removed on exit.
#   start_private_jack BUNDLE   sets work, pids and the environment; fail MESSAGE stops

uri="https://kolbrith.com/plugins/orvo"
pids=()

cleanup()
{
    exec 3>&- 2>/dev/null
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    sleep 1
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -f /dev/shm/jack_"$JACK_DEFAULT_SERVER"_* /dev/shm/jack_sem.*_"$JACK_DEFAULT_SERVER"_* 2>/dev/null
    rm -rf "$work"
}

fail()
{
    echo "$(basename "$0"): $*" >&2
    for log in "$work"/*.log; do echo "--- $(basename "$log")"; cat "$log"; done >&2
    exit 1
}

start_private_jack()
{
    work="$(mktemp -d)"
    trap cleanup EXIT
    export JACK_DEFAULT_SERVER="orvo-check-$$"
    export HOME="$work" XDG_CONFIG_HOME="$work/config" LV2_PATH="$work/lv2"
    export ORVO_FACTORY_PRESET_DIR="$work/no-factory-library"
    mkdir -p "$work/lv2"
    ln -s "$(realpath "$1")" "$work/lv2/Orvo.lv2"

    # Servers that died without unregistering stay in JACK's shared registry, and JACK
    # refuses to start more than a few. With no server running at all, it is all stale.
    if ! pgrep -x jackd >/dev/null && ! pgrep -x jackdbus >/dev/null; then
        rm -f /dev/shm/jack-shm-registry /dev/shm/jack_orvo-check-* /dev/shm/jack_sem.*_orvo-check-* 2>/dev/null
    fi

    jackd --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
    pids+=($!)
    jack_wait -w -t 10 >/dev/null 2>&1 || fail "the JACK server did not start"
}
