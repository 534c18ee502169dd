# Sourced where JUCE opens a window on a bare X server: JUCE asks for the window
# manager's atoms only if they exist, and dies with BadAtom when none do. They stay
# while some client keeps the server from resetting.
#   intern_window_manager_atoms   on $DISPLAY
intern_window_manager_atoms()
{
    local atom
    for atom in WM_CHANGE_STATE WM_DELETE_WINDOW WM_PROTOCOLS WM_STATE WM_TAKE_FOCUS XdndAware \
                KWM_WIN_DECORATION _KDE_NET_WM_WINDOW_TYPE_OVERRIDE _MOTIF_WM_HINTS _NET_ACTIVE_WINDOW \
                _NET_FRAME_EXTENTS _NET_WM_ACTION_CLOSE _NET_WM_ACTION_FULLSCREEN _NET_WM_ACTION_MINIMIZE \
                _NET_WM_ACTION_RESIZE _NET_WM_ALLOWED_ACTIONS _NET_WM_ICON _NET_WM_PID _NET_WM_PING \
                _NET_WM_STATE _NET_WM_STATE_ABOVE _NET_WM_STATE_FULLSCREEN _NET_WM_STATE_HIDDEN \
                _NET_WM_STATE_MAXIMIZED_HORZ _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_SKIP_TASKBAR \
                _NET_WM_USER_TIME _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_COMBO _NET_WM_WINDOW_TYPE_DIALOG \
                _NET_WM_WINDOW_TYPE_NORMAL _NET_WORKAREA _WIN_HINTS; do
        xprop -root -f "$atom" 8s -set "$atom" x || return 1
    done
}

# The pixels of the screen in the editor's Default theme colours (its background and
# panels): a 600 x 630 editor shows well over 100 000 of them.
count_editor_pixels()
{
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 | ppmhist -noheader \
        | awk '($1 == 23 && $2 == 27 && $3 == 31) || ($1 == 50 && $2 == 54 && $3 == 58) { n += $5 } END { print n + 0 }'
}

# The screen as a PNG file.
save_screen()
{
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$1"
}
