#!/usr/bin/env bash
# Fails when the AVX2 build of the sample loop defines any symbol another object could
# bind to besides its entry point: such a symbol (an inline function the compiler did
# not inline) might be the copy the linker keeps for every caller, AVX2 code on a
# processor without it.
set -euo pipefail
object="$1"

exported="$(nm -C --defined-only "$object" | awk '$2 ~ /^[TWVDBRSGiu]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }' \
            | grep -v -e '^ModulatedLoop::processAvx2(' -e '^DW\.ref\.__gxx_personality_v0$' || true)"

if [ -n "$exported" ]; then
    echo "The AVX2 loop exports more than its entry point:"
    echo "$exported"
    exit 1
fi
echo "The AVX2 loop exports only ModulatedLoop::processAvx2."
