#!/usr/bin/env bash
# The LV2 bundle lists the source tree's factory library as its presets, whatever the
# build machine has installed, for both forms of the plug-in; declares an equaliser with
# a licence; and passes sord_validate against the LV2 schemas.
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

expected=$(find "$presets" -name '*.vpre' | wc -l)
found=$(grep -c 'a pset:Preset' "$manifest")
[ "$found" -eq "$expected" ] || fail "manifest lists $found presets, expected $expected"
[ "$(grep -c 'lv2:appliesTo <https://kolbrith.com/plugins/orvo> , <https://kolbrith.com/plugins/orvo#no-sidechain>' "$manifest")" -eq "$expected" ] \
    || fail "not every preset applies to both forms of the plug-in"
grep -q 'rdfs:label ""' "$manifest" && fail "a preset has an empty label"

while IFS= read -r -d '' file; do
    name="$(basename "$file" .vpre)"
    grep -qF "rdfs:label \"$name\"" "$manifest" || fail "preset \"$name\" missing from the manifest"
done < <(find "$presets" -name '*.vpre' -print0)

[ "$(grep -c 'lv2:EQPlugin' "$bundle/dsp.ttl")" -eq 2 ] || fail "dsp.ttl does not declare two equalisers"
[ "$(grep -c 'doap:license <' "$bundle/dsp.ttl")" -eq 2 ] || fail "dsp.ttl does not give both forms a licence"

if command -v sord_validate >/dev/null; then
    mapfile -t schemas < <(dpkg -L lv2-dev | grep '\.ttl$')
    report="$(sord_validate "${schemas[@]}" "$bundle"/*.ttl 2>&1)"
    echo "$report" | grep -q '^Found 0 errors' || fail "sord_validate: $report"
else
    fail "sord_validate is missing"
fi

[ "$status" -eq 0 ] && echo "manifest lists $found named presets for both forms; equalisers with a licence; sord_validate clean"
exit "$status"
