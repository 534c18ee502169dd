#!/usr/bin/env bash
# Proves the release packages where users are: each in a minimal Debian 12 root made by
# mmdebstrap from Debian's archive, with none of Orvo's build dependencies.
#   - the .deb, installed with apt-get, which resolves its runtime dependencies;
#   - the tarball's install.sh --user, in a second root.
# In each: every program and plug-in finds its libraries, orvo-render renders the demo
# through a factory preset, lv2ls lists the plug-in, jalv runs it on a JACK dummy
# backend, the Standalone opens its window under Xvfb (a screenshot is kept), and the
# removal (dpkg -r, install.sh --uninstall) leaves none of its files and the user's own
# presets where they were. Needs root.
#   verify-in-clean-root.sh ORVO.deb ORVO.tar.gz
set -euo pipefail

deb="$(realpath "$1")"
tgz="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root_dir="$(cd "$here/.." && pwd)"
out="$(dirname "$deb")/verify"
work="$(mktemp -d)"
mounted=()

cleanup()
{
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

say() { printf '== %s\n' "$*"; }
fail() { echo "verify-in-clean-root: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "needs root (mmdebstrap and chroot)"
mkdir -p "$out"

# The demo signal, made here by the package build's orvo-demo: the clean root has
# nothing to make one with.
demo="$work/demo.wav"
"${ORVO_DEMO:-$root_dir/build-package/tools/demo/orvo-demo}" make "$demo" >/dev/null

# One minimal root, made once and copied for each check.
say "making a minimal Debian 12 root"
mmdebstrap --quiet --variant=minbase --skip=cleanup/apt/lists bookworm "$work/base.tar"

# run ROOT COMMAND...: runs a shell command line in the root, as root, with a private HOME.
run() { chroot "$1" /usr/bin/env -i HOME=/root PATH=/root/.local/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive /bin/bash -c "$2"; }

# new_root NAME: unpacks the minimal root as $work/NAME and sets $root to it.
new_root()
{
    root="$work/$1"
    mkdir -p "$root"
    tar -xf "$work/base.tar" -C "$root"

    for fs in proc sys dev dev/pts; do
        mount --bind "/$fs" "$root/$fs"
        mounted+=("$root/$fs")
    done

    mount -t tmpfs tmpfs "$root/dev/shm" 2>/dev/null && mounted+=("$root/dev/shm") || true
    cp "$demo" "$root/tmp/demo.wav"
    cp "$root_dir"/tests/host/{jalv-check.sh,private-jack.sh,x-window-manager-atoms.sh} "$root/tmp/"
}

# The checks that hold for both ways in: where the plug-ins are and the programs, by PATH.
use_orvo()
{
    local root="$1" lv2="$2" label="$3"

    say "$label: every binary finds its libraries"
    run "$root" "for f in \$(command -v orvo orvo-render) $lv2/Orvo.lv2/libOrvo.so; do ldd \$f; done" >"$work/ldd.txt"
    ! grep -q 'not found' "$work/ldd.txt" || { grep 'not found' "$work/ldd.txt"; fail "$label: missing libraries"; }

    say "$label: orvo-render through a factory preset"
    run "$root" "orvo-render /tmp/demo.wav /tmp/out.wav --preset 'Vocal De-esser' --json /tmp/render.json"
    grep -q '"error": null' "$root/tmp/render.json" || fail "$label: the render failed"
    sed -n 's/.*"sibilance_change_db": \([-0-9.]*\).*/  sibilance band change: \1 dB/p' "$root/tmp/render.json"

    say "$label: the Python package processes an array and renders the demo, with Debian's numpy"
    run "$root" "apt-get install -y -qq --no-install-recommends python3-numpy >/dev/null"
    run "$root" "cd /tmp && python3 -c \"
import numpy, orvo
out = orvo.DynamicEQ(48000, 'Vocal De-esser').process(numpy.zeros((2, 4800)))
record = orvo.render_file('demo.wav', 'out-py.wav', 'Vocal De-esser')
print('  ', out.shape, out.dtype, 'and a render of', round(record['duration_seconds'], 2), 's')\"" \
        || fail "$label: the Python package does not work"
    cmp "$root/tmp/out.wav" "$root/tmp/out-py.wav" || fail "$label: the Python render differs from orvo-render's"

    say "$label: the test tools (not Orvo's dependencies)"
    run "$root" "apt-get install -y -qq --no-install-recommends lilv-utils jalv jackd2 procps xvfb x11-utils x11-apps netpbm >/dev/null"

    say "$label: lv2ls lists both forms of the plug-in, and lv2apply renders with the one without a sidechain"
    run "$root" "LV2_PATH=$lv2 lv2ls" >"$work/lv2ls.txt"
    grep -qx 'https://kolbrith.com/plugins/orvo' "$work/lv2ls.txt" || fail "$label: lv2ls does not list Orvo"
    grep -qx 'https://kolbrith.com/plugins/orvo#no-sidechain' "$work/lv2ls.txt" \
        || fail "$label: lv2ls does not list Orvo (no sidechain)"
    run "$root" "LV2_PATH=$lv2 lv2apply -i /tmp/demo.wav -o /tmp/out-lv2.wav -c gain -9 'https://kolbrith.com/plugins/orvo#no-sidechain'" \
        || fail "$label: lv2apply could not render with Orvo"

    say "$label: jalv runs it on a JACK dummy backend"
    run "$root" "bash /tmp/jalv-check.sh $lv2/Orvo.lv2" || fail "$label: jalv could not run Orvo"

    say "$label: the Standalone opens its window"
    run "$root" '
        . /tmp/x-window-manager-atoms.sh
        export DISPLAY=:7
        Xvfb :7 -noreset -screen 0 1024x768x24 >/tmp/xvfb.log 2>&1 &
        server=$!
        for _ in $(seq 50); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
        intern_window_manager_atoms
        orvo >/tmp/orvo.log 2>&1 &
        app=$!
        for _ in $(seq 40); do
            sleep 0.5
            [ "$(count_editor_pixels)" -gt 100000 ] && break
        done
        count_editor_pixels >/tmp/themed.txt
        save_screen /tmp/standalone.png
        kill $app $server 2>/dev/null; wait 2>/dev/null; true'
    cp "$root/tmp/standalone.png" "$out/standalone-$label.png"

    local themed
    themed="$(cat "$root/tmp/themed.txt")"
    if [ "$themed" -le 100000 ]; then
        for log in xvfb.log orvo.log; do echo "--- $log"; cat "$root/tmp/$log"; done
        fail "$label: the Standalone drew no editor ($themed pixels in its colours)"
    fi
    echo "  $themed pixels in the editor's colours; screenshot $out/standalone-$label.png"
}

# --- the .deb ---------------------------------------------------------------------
new_root deb
cp "$deb" "$root/tmp/"
say "deb: apt-get install resolves the runtime dependencies"
run "$root" "apt-get install -y -qq --no-install-recommends /tmp/$(basename "$deb") >/dev/null"
run "$root" "dpkg -L orvo" >"$work/deb-files.txt"

# What JUCE opens at run time, and ldd cannot show, came with the package's dependencies.
# The cache is read into a file first: grep -q leaving a pipe early would kill ldconfig
# with SIGPIPE, and pipefail would report a library that is there as missing.
run "$root" "ldconfig -p" >"$work/ldconfig.txt"
for library in libX11.so.6 libXext.so.6 libXcursor.so.1 libXinerama.so.1 libXrender.so.1 libXrandr.so.2; do
    grep -qF "$library " "$work/ldconfig.txt" || fail "deb: $library, which the editor opens, is not installed"
done

use_orvo "$root" /usr/lib/lv2 deb

say "deb: dpkg -r leaves none of its files, and the user's presets"
mkdir -p "$root/root/.config/Audio/Presets/Kolbrith/Orvo"
echo '<orvo version="1.5.4"/>' >"$root/root/.config/Audio/Presets/Kolbrith/Orvo/Mine.vpre"
run "$root" "dpkg -r orvo >/dev/null"
left=0
while IFS= read -r path; do
    [ -e "$root$path" ] || continue
    # A folder other packages own too (the test tools bring the icon theme) stays.
    [ -d "$root$path" ] && run "$root" "dpkg -S '$path'" >/dev/null 2>&1 && continue
    echo "  left behind: $path"
    left=$((left + 1))
done <"$work/deb-files.txt"
[ "$left" -eq 0 ] || fail "deb: $left files left after dpkg -r"
[ -f "$root/root/.config/Audio/Presets/Kolbrith/Orvo/Mine.vpre" ] || fail "deb: the user's preset went with the package"

# --- the tarball ------------------------------------------------------------------
new_root tarball
cp "$tgz" "$root/tmp/"
say "tarball: its libraries, as the .deb declares them, then install.sh --user"
depends="$(dpkg-deb -f "$deb" Depends | sed 's/([^)]*)//g; s/,/ /g')"
run "$root" "apt-get install -y -qq --no-install-recommends $depends python3-numpy >/dev/null"
run "$root" "cd /tmp && tar -xzf $(basename "$tgz") && cd orvo-*-linux-x86_64 && ./install.sh --user"

use_orvo "$root" /root/.lv2 tarball

say "tarball: install.sh --uninstall leaves none of its files"
cp "$root/root/.local/share/orvo/installed-files" "$work/tgz-files.txt"
run "$root" "cd /tmp/orvo-*-linux-x86_64 && ./install.sh --uninstall --user"
while IFS= read -r path; do
    [ ! -e "$root$path" ] || fail "tarball: $path left after install.sh --uninstall"
done <"$work/tgz-files.txt"

say "both packages install, work and leave cleanly"
