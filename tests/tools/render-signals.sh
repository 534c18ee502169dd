#!/usr/bin/env bash
# orvo-render must stop promptly on SIGINT and SIGTERM wherever it is, with status 130
# and no temporary file left behind. A preset that is a FIFO holds it in the preset
# load, outside the render loop, until a signal comes.
set -u

render="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkfifo "$work/stuck.vpre"
export XDG_CONFIG_HOME="$work/config" HOME="$work/home" ORVO_FACTORY_PRESET_DIR="$work/factory"
mkdir -p "$work/out" "$work/factory"
failures=0

for signal in INT TERM; do
    "$render" "$work/in.wav" "$work/out/out.wav" --preset "$work/stuck.vpre" 2>"$work/stderr" &
    pid=$!
    sleep 2 # well past start-up, where the handlers are installed; the FIFO holds it there
    kill -s "$signal" "$pid"

    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done

    if kill -0 "$pid" 2>/dev/null; then
        echo "SIG$signal: still running 5 s later"
        kill -s KILL "$pid"
        failures=$((failures + 1))
    fi

    wait "$pid"
    status=$?

    if [ "$status" -ne 130 ]; then
        echo "SIG$signal: exit status $status, expected 130"
        failures=$((failures + 1))
    fi

    if [ -n "$(ls -A "$work/out")" ]; then
        echo "SIG$signal: left files behind: $(ls -A "$work/out")"
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] && echo "orvo-render stopped on SIGINT and SIGTERM"
exit "$failures"
