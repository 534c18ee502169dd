#!/usr/bin/env bash
# A plug-in binary must export the format's entry points and nothing of ours: two
# plug-ins in one host process would otherwise bind to each other's code.
# Usage: exported-symbols-check.sh VST3_BINARY LV2_BINARY
set -u

status=0

check() {
    local binary="$1" expected="$2"
    local actual
    actual="$(nm -D --defined-only "$binary" | awk '{ print $NF }' | sort | tr '\n' ' ')"

    if [ "$actual" != "$expected" ]; then
        echo "$(basename "$binary") exports: $actual"
        echo "expected only:  $expected"
        status=1
    else
        echo "$(basename "$binary") exports only: $actual"
    fi
}

check "$1" "GetPluginFactory ModuleEntry ModuleExit "
check "$2" "lv2_descriptor lv2ui_descriptor "
exit "$status"
