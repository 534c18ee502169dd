#!/usr/bin/env bash
# The LV2 bundle lists the source tree's factory library as its presets, whatever the
# build machine has installed, and declares itself an equaliser with a licence.
# Usage: lv2-manifest-check.sh BUNDLE_DIR PRESETS_DIR
set -u

bundle="$1"
presets="$2"
manifest="$bundle/manifest.ttl"
status=0

fail() {
    echo "$*"
    status=1
}

expected=$(( $(find "$presets" -name '*.vpre' | wc -l) + 1 ))
found=$(grep -c 'a pset:Preset' "$manifest")
[ "$found" -eq "$expected" ] || fail "manifest lists $found presets, expected $expected"

grep -q 'rdfs:label "Initial Patch"' "$manifest" || fail "program 0 is not named \"Initial Patch\""
grep -q 'rdfs:label ""' "$manifest" && fail "a preset has an empty label"

while IFS= read -r -d '' file; do
    name="$(basename "$file" .vpre)"
    grep -qF "rdfs:label \"$name\"" "$manifest" || fail "preset \"$name\" missing from the manifest"
done < <(find "$presets" -name '*.vpre' -print0)

grep -q 'a lv2:EQPlugin' "$bundle/dsp.ttl" || fail "dsp.ttl does not declare an equaliser"
grep -q 'doap:license <' "$bundle/dsp.ttl" || fail "dsp.ttl declares no licence"

[ "$status" -eq 0 ] && echo "manifest lists $found named presets; equaliser class and licence declared"
exit "$status"
