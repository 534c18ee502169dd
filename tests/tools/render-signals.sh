#!/usr/bin/env bash
# orvo-render must stop promptly on SIGINT and SIGTERM wherever it is, with status 130
# and no temporary file left behind. A preset that is a FIFO holds it in the preset
# load, outside the render loop, until a signal comes; a batch of long files holds it
# in the render loops of its workers.
set -u

render="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkfifo "$work/stuck.vpre"
export XDG_CONFIG_HOME="$work/config" HOME="$work/home" ORVO_FACTORY_PRESET_DIR="$work/factory"
mkdir -p "$work/out" "$work/factory"
failures=0

# interrupt LABEL SIGNAL PID: sends the signal; the process must be gone within 5 s
# with status 130.
interrupt() {
    kill -s "$2" "$3"

    for _ in $(seq 50); do
        kill -0 "$3" 2>/dev/null || break
        sleep 0.1
    done

    if kill -0 "$3" 2>/dev/null; then
        echo "$1: still running 5 s after SIG$2"
        kill -s KILL "$3"
        failures=$((failures + 1))
    fi

    wait "$3"
    local status=$?

    if [ "$status" -ne 130 ]; then
        echo "$1: exit status $status, expected 130"
        failures=$((failures + 1))
    fi
}

for signal in INT TERM; do
    "$render" "$work/in.wav" "$work/out/out.wav" --preset "$work/stuck.vpre" 2>"$work/stderr" &
    pid=$!
    sleep 2 # well past start-up, where the handlers are installed; the FIFO holds it there
    interrupt "SIG$signal" "$signal" "$pid"

    if [ -n "$(ls -A "$work/out")" ]; then
        echo "SIG$signal: left files behind: $(ls -A "$work/out")"
        failures=$((failures + 1))
    fi
done

# Ten minutes of 16-bit stereo silence, linked under eight names: no disk space beyond one.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
bytes=$((600 * 48000 * 4))
{
    printf "RIFF$(le32 $((bytes + 36)))WAVEfmt $(le32 16)\\x01\\x00\\x02\\x00$(le32 48000)$(le32 192000)\\x04\\x00\\x10\\x00data$(le32 $bytes)"
    head -c "$bytes" /dev/zero
} >"$work/long1.wav"
for n in 2 3 4 5 6 7 8; do ln "$work/long1.wav" "$work/long$n.wav"; done
mkdir -p "$work/batch"

"$render" "$work"/long?.wav --output-dir "$work/batch" --jobs 2 >/dev/null 2>"$work/stderr" &
pid=$!
sleep 2
interrupt batch INT "$pid"

# Only whole outputs may remain: a render that finished before the signal.
for file in "$work"/batch/*; do
    [ -e "$file" ] || continue
    case "$(basename "$file")" in
        long?.wav) [ "$(stat -c %s "$file")" -ge "$bytes" ] || { echo "batch: partial $file"; failures=$((failures + 1)); } ;;
        *) echo "batch: left $(basename "$file") behind"; failures=$((failures + 1)) ;;
    esac
done

[ "$failures" -eq 0 ] && echo "orvo-render stopped on SIGINT and SIGTERM, alone and in a batch"
exit "$failures"
