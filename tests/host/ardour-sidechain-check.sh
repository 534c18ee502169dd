#!/usr/bin/env bash
# Orvo's sidechain in a host that routes sidechains itself: Ardour, headless on its
# dummy backend, keys a bus through Orvo from another bus, in VST3, in LV2 and in LV2
# set up by a preset of the earlier build. The keyed bus must come out at least 6 dB
# quieter with the key fed, and within 1 dB of its unkeyed level once the key is
# disconnected again.
#   ardour-sidechain-check.sh PATH/TO/Orvo.vst3 PATH/TO/Orvo.lv2
set -uo pipefail

vst3="$1"
lv2="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export LV2_PATH="$work/lv2" ORVO_FACTORY_PRESET_DIR="$work/no-factory-library"
mkdir -p "$HOME/.vst3" "$LV2_PATH/orvo-test.lv2"
ln -s "$vst3" "$HOME/.vst3/Orvo.vst3"
ln -s "$lv2" "$LV2_PATH/Orvo.lv2"

# The earlier LV2 build's settings travel as a preset holding Orvo's state, in the text
# form its wrapper stored: the block's length, a dot, then JUCE's own base-64 of the block.
state="$(/usr/bin/python3 - <<'PY'
import struct
xml = (b'<orvo version="1.5.4"><PARAM id="frequency" value="20000"/><PARAM id="gain" value="-18"/>'
       b'<PARAM id="type" value="1"/><PARAM id="modmakeupgain" value="12"/><PARAM id="sidechain" value="1"/>'
       b'<PARAM id="moddestination" value="2"/><PARAM id="modminimum" value="0"/></orvo>')
block = struct.pack("<II", 0x21324356, len(xml)) + xml + b"\0"
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = int.from_bytes(block, "little")
print(f"{len(block)}." + "".join(table[(bits >> (6 * i)) & 63] for i in range((len(block) * 8 + 5) // 6)))
PY
)"
cat >"$LV2_PATH/orvo-test.lv2/manifest.ttl" <<TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .

<urn:orvo-test:keyed-cut>
	a pset:Preset ;
	lv2:appliesTo <https://kolbrith.com/plugins/orvo> ;
	rdfs:label "Keyed cut" ;
	state:state [ <https://kolbrith.com/plugins/orvo:StateString> "$state" ] .
TTL

# Ardour's session loader reads only its plug-in cache for VST3; its scanner fills it.
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -f "$HOME/.vst3/Orvo.vst3" \
    >"$work/scan.log" 2>&1 || { cat "$work/scan.log"; echo "ardour-sidechain-check: the VST3 scan failed"; exit 1; }

# The factory presets' names, which Ardour must list from the bundle.
presets="$(cd "$here/../../presets" && find . -name '*.vpre' -exec basename {} .vpre \; | paste -sd '|')"

status=0
for format in VST3 LV2 LV2-1.5.4; do
    ORVO_PRESET_NAMES="$presets" ORVO_FORMAT="$format" ORVO_SESSION="$work/session-$format" timeout 180 ardour7-lua "$here/ardour-sidechain.lua" \
        >"$work/$format.log" 2>&1
    read -r unkeyed keyed released < <(awk -v f="$format" '$1 == "RESULT" && $2 == f { print $4, $6, $8 }' "$work/$format.log")

    if [ -z "${released:-}" ]; then
        cat "$work/$format.log"
        echo "ardour-sidechain-check: $format: Ardour did not finish the run"
        status=1
        continue
    fi

    if [ "$format" = LV2 ]; then
        read -r listed wanted < <(awk '$1 == "PRESETS" { print $2, $4 }' "$work/$format.log")
        frequency="$(awk '$1 == "PRESET" { print $3 }' "$work/$format.log")"
        echo "LV2 in Ardour: ${listed:-no} of ${wanted:-the} factory presets in its preset list;" \
             "\"Vocal De-esser\" sets Frequency to ${frequency:-nothing} Hz"
        [ -n "${wanted:-}" ] && [ "$listed" -eq "$wanted" ] && [ "$wanted" -gt 0 ] || status=1
        [ "${frequency:-}" = 7000.0 ] || status=1
    fi

    verdict="$(awk -v u="$unkeyed" -v k="$keyed" -v r="$released" 'BEGIN {
        d = k - u; back = r - u
        printf "key fed %+.1f dB, key disconnected %+.1f dB", d, back
        if (d > -6) printf " (the key did not reach the band)"
        if (back > 1 || back < -1) printf " (the band did not return)"
    }')"
    echo "$format in Ardour: $verdict"
    case "$verdict" in *"("*) status=1 ;; esac
    unset unkeyed keyed released
done

exit "$status"
