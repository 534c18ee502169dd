#!/usr/bin/env bash
# Runs Orvo's LV2 bundle in jalv, a host not built on JUCE, on a private JACK server
# with the dummy backend: a metronome feeds its input and its output is recorded.
# Fails unless the plug-in loads with its sidechain port, processes audio to a non-silent
# recording, jalv lists its presets and applies one, and jalv exits cleanly.
#   jalv-check.sh PATH/TO/Orvo.lv2
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/private-jack.sh"
start_private_jack "$1"

# jalv runs until its standard input closes.
mkfifo "$work/stdin"
stdbuf -oL jalv -n orvo-check "$uri" <"$work/stdin" >"$work/jalv.log" 2>&1 &
jalv_pid=$!
pids+=("$jalv_pid")
exec 3>"$work/stdin"

for _ in $(seq 50); do
    jack_lsp 2>/dev/null | grep -q "^orvo-check:audio_out_1$" && break
    kill -0 "$jalv_pid" 2>/dev/null || fail "jalv exited while loading the plug-in"
    sleep 0.2
done
jack_lsp 2>/dev/null | grep -q "^orvo-check:audio_out_1$" || fail "the plug-in's ports never appeared"
# The sidechain is declared a sidechain port; a host that shows every port still shows it.
jack_lsp 2>/dev/null | grep -q "^orvo-check:audio_in_3$" || fail "the sidechain port audio_in_3 is missing"

# Children must not inherit jalv's input, or it would never see it close.
jack_metro -b 240 -f 880 -a 0.5 -n metro >"$work/metro.log" 2>&1 3>&- &
pids+=($!)
for _ in $(seq 25); do jack_lsp 2>/dev/null | grep -q "^metro:" && break; sleep 0.2; done

metro="$(jack_lsp | grep '^metro:' | head -n 1)"
jack_connect "$metro" orvo-check:audio_in_1 3>&- || fail "cannot connect the metronome"
jack_connect "$metro" orvo-check:audio_in_2 3>&- || fail "cannot connect the metronome"

jack_rec -f "$work/out.wav" -d 2 -b 16 orvo-check:audio_out_1 orvo-check:audio_out_2 >"$work/rec.log" 2>&1 3>&- \
    || fail "recording the plug-in's output failed"

# The recording must hold sound: some 16-bit sample well away from zero.
loud="$(od -An -v -t d2 -j 44 "$work/out.wav" | tr -s ' ' '\n' | awk '($1 > 1000 || $1 < -1000) { n++ } END { print n + 0 }')"
[ "$loud" -gt 100 ] || fail "the recorded output is silent ($loud loud samples)"

# jalv lists the bundle's presets, and one sets the controls it shows.
echo "presets" >&3
for _ in $(seq 25); do grep -q "Vocal De-esser" "$work/jalv.log" && break; sleep 0.2; done
grep -q "Vocal De-esser" "$work/jalv.log" || fail "jalv lists no factory presets"
echo "preset https://kolbrith.com/plugins/orvo/presets/vocal-de-esser" >&3
sleep 0.5
echo "controls" >&3
for _ in $(seq 25); do grep -Eq "(^|> )frequency = 7000" "$work/jalv.log" && break; sleep 0.2; done
grep -Eq "(^|> )frequency = 7000" "$work/jalv.log" || fail "the preset did not set Frequency to 7000 Hz"

exec 3>&-
for _ in $(seq 50); do kill -0 "$jalv_pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$jalv_pid" 2>/dev/null && fail "jalv did not exit after its input closed"
wait "$jalv_pid"
status=$?
[ "$status" -eq 0 ] || fail "jalv exited with status $status"

echo "jalv-check: Orvo ran in jalv and processed audio ($loud loud samples in 2 s); its presets listed and applied"
