#!/bin/sh
# Installs Orvo from this folder, the unpacked release tarball.
#   ./install.sh --user       VST3 to ~/.vst3, LV2 to ~/.lv2, orvo and orvo-render to
#                             ~/.local/bin, the menu entry, icon, man pages and completion
#                             under ~/.local/share
#   ./install.sh --system     the same under /usr/local (lib/vst3, lib/lv2, bin, share)
# The Python package orvo goes where the system's Python 3 (/usr/bin/python3) finds it:
# the user's site folder, or /usr/local/lib/python3.X/dist-packages.
#   ./install.sh --uninstall [--user|--system]   removes what that install put down
# Both install the factory presets to /opt/Audio/Presets/Kolbrith/Orvo and the manual to
# /opt/Kolbrith/Orvo when those folders may be written, and otherwise say what to run.
# The user's own presets and settings are never touched.
set -eu

here="$(cd "$(dirname "$0")" && pwd)"
action=install
mode=--user

for argument in "$@"; do
    case "$argument" in
        --user | --system) mode="$argument" ;;
        --uninstall) action=uninstall ;;
        *)
            echo "usage: ./install.sh [--user|--system] | --uninstall [--user|--system]" >&2
            exit 2
            ;;
    esac
done

if [ "$mode" = --user ]; then
    vst3="$HOME/.vst3" lv2="$HOME/.lv2" prefix="$HOME/.local"
else
    vst3=/usr/local/lib/vst3 lv2=/usr/local/lib/lv2 prefix=/usr/local
fi

# What an install put down, one path a line, so that an uninstall removes exactly that.
record="$prefix/share/orvo/installed-files"

if [ "$action" = uninstall ]; then
    if [ ! -f "$record" ]; then
        echo "install.sh: no Orvo install recorded in $record" >&2
        exit 1
    fi

    while IFS= read -r path; do
        rm -rf "$path"
    done <"$record"

    rm -f "$record"
    rmdir "$prefix/share/orvo" 2>/dev/null || true
    echo "Orvo removed; your presets and settings stay."
    exit 0
fi

mkdir -p "$prefix/share/orvo"
: >"$record"

# put SOURCE TARGET: copies a file or a bundle and records the target.
put() {
    mkdir -p "$(dirname "$2")"
    rm -rf "$2"
    cp -R "$1" "$2"
    echo "$2" >>"$record"
}

put "$here/usr/lib/vst3/Orvo.vst3" "$vst3/Orvo.vst3"
put "$here/usr/lib/lv2/Orvo.lv2" "$lv2/Orvo.lv2"

for program in orvo orvo-render; do
    put "$here/usr/bin/$program" "$prefix/bin/$program"
done

(cd "$here/usr/share" && find . -type f ! -path './lintian/*') | while IFS= read -r file; do
    put "$here/usr/share/$file" "$prefix/share/${file#./}"
done

# The Python package, for the Python it was built for.
python=/usr/bin/python3
package="$here/usr/lib/python3/dist-packages/orvo"
module="$(cd "$package" && ls _orvo.*.so)"
if [ ! -x "$python" ]; then
    echo "Python package orvo NOT installed: no $python."
elif [ "_orvo$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')" != "$module" ]; then
    echo "Python package orvo NOT installed: it is built for another Python 3 than $python's."
else
    if [ "$mode" = --user ]; then
        site="$("$python" -m site --user-site)"
    else
        site="$("$python" -c 'import sys; print("/usr/local/lib/python%d.%d/dist-packages" % sys.version_info[:2])')"
    fi
    put "$package" "$site/orvo"
    echo "Python package orvo installed to $site/orvo"
fi

# The shared folders under /opt: installed when they may be written, else explained.
for folder in opt/Audio/Presets/Kolbrith/Orvo opt/Kolbrith/Orvo; do
    parent="/$folder"
    while [ ! -e "$parent" ]; do parent="$(dirname "$parent")"; done

    if [ -w "$parent" ]; then
        put "$here/$folder" "/$folder"
        echo "Installed /$folder"
    else
        echo "NOT installed: /$folder is not writable for $(id -un). To install it, run:"
        echo "  sudo mkdir -p /$folder && sudo cp -R \"$here/$folder/.\" /$folder/"
    fi
done

echo "Orvo installed for $([ "$mode" = --user ] && echo "$(id -un)" || echo "every user"):"
echo "  VST3 $vst3/Orvo.vst3, LV2 $lv2/Orvo.lv2, programs in $prefix/bin"
case ":$PATH:" in
    *":$prefix/bin:"*) ;;
    *) echo "  Add $prefix/bin to your PATH to run orvo and orvo-render by name." ;;
esac
