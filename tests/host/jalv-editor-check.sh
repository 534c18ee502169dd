#!/usr/bin/env bash
# Opens Orvo's LV2 editor in a jalv host built on GTK 3 or Qt 5 (not on JUCE), on the
# X display the tests run on, and looks at the screen: the editor's panels must be
# drawn within 20 s, and the host must still be running. A screenshot is kept. The
# factory library is the one given, so no toast lies over the editor.
#   jalv-editor-check.sh PATH/TO/Orvo.lv2 jalv.gtk3|jalv.qt5 SCREENSHOT.png PRESETS_DIR
set -uo pipefail

here="$(dirname "${BASH_SOURCE[0]}")"
. "$here/private-jack.sh"
. "$here/x-window-manager-atoms.sh"
host="$2"
screenshot="$3"

[ -n "${DISPLAY:-}" ] || { echo "jalv-editor-check: no X display" >&2; exit 1; }
start_private_jack "$1"
export ORVO_FACTORY_PRESET_DIR="$4"

# A client that stays connected keeps the server, and the atoms, from resetting.
xprop -root -spy >/dev/null 2>&1 &
pids+=($!)
intern_window_manager_atoms || fail "cannot set up the X display"

mkfifo "$work/stdin"
"$host" -n orvo-editor "$uri" <"$work/stdin" >"$work/jalv.log" 2>&1 &
jalv_pid=$!
pids+=("$jalv_pid")
exec 3>"$work/stdin"

drawn=0
for _ in $(seq 40); do
    sleep 0.5
    kill -0 "$jalv_pid" 2>/dev/null || fail "$host exited while showing the editor"
    drawn="$(count_editor_pixels)"
    [ "$drawn" -gt 100000 ] && break
done

save_screen "$screenshot"
[ "$drawn" -gt 100000 ] || fail "$host shows no editor: $drawn pixels in its colours (screenshot $screenshot)"
kill -0 "$jalv_pid" 2>/dev/null || fail "$host exited after showing the editor"

echo "jalv-editor-check: $host shows Orvo's editor ($drawn pixels in its colours; $screenshot)"
