# shellcheck shell=bash
# Checks that several test groups make on the program's windows.

# A normal top-level window: no WM_TRANSIENT_FOR, type normal, and (as the window manager and
# the window's own hints say) sizable, with minimise, maximise and close.
check_normal_top_level() {
    local id=$1 name
    name=$(title "$id")
    xprop -id "$id" WM_TRANSIENT_FOR | grep -q 'not found' ||
        fail "\"$name\" is a transient window: $(xprop -id "$id" WM_TRANSIENT_FOR)"
    local type
    type=$(xprop -id "$id" _NET_WM_WINDOW_TYPE)
    [[ $type == *"= _NET_WM_WINDOW_TYPE_NORMAL" ]] || fail "\"$name\" has the window type: $type"
    local allowed action
    allowed=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
    for action in RESIZE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT CLOSE MOVE; do
        [[ $allowed == *"_NET_WM_ACTION_$action"* ]] ||
            fail "the window manager does not allow $action on \"$name\": $allowed"
    done
    # Motif hints, when set, must not take away the frame's functions or its buttons:
    # functions resize 0x2, move 0x4, minimise 0x8, maximise 0x10, close 0x20; decorations
    # border 0x2, resize handles 0x4, title 0x8, menu 0x10, minimise 0x20, maximise 0x40.
    local motif
    motif=$(xprop -id "$id" _MOTIF_WM_HINTS)
    if [[ $motif != *"not found"* ]]; then
        local flags functions decorations
        read -r flags functions decorations < <(echo "${motif#*= }" | tr -d ',' | awk '{print $1, $2, $3}')
        if ((flags & 1)) && ! ((functions & 1)); then
            (((functions & 0x3e) == 0x3e)) || fail "\"$name\" limits its frame's functions: $motif"
        fi
        if ((flags & 2)) && ! ((decorations & 1)); then
            (((decorations & 0x7e) == 0x7e)) || fail "\"$name\" limits its frame's decorations: $motif"
        fi
    fi
    # Not fixed in size: no maximum size, or one above the minimum.
    local hints
    hints=$(xprop -id "$id" WM_NORMAL_HINTS)
    if [[ $hints == *"program specified maximum size"* ]]; then
        local min max
        min=$(sed -n 's/.*program specified minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
        max=$(sed -n 's/.*program specified maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
        [[ $min != "$max" ]] || fail "\"$name\" has a fixed size ($min): $hints"
    fi
    wm_state_has "$id" '_NET_WM_STATE_HIDDEN\|_NET_WM_STATE_MAXIMIZED' &&
        fail "\"$name\" does not open in the normal state: $(xprop -id "$id" _NET_WM_STATE)"
    return 0
}

# The sixteen windows, in the order they appeared, carry the titles of the set order.
check_titles_in_order() {
    local seen expected
    seen=$(titles)
    expected=$(printf '%s\n' "${e2e_titles[@]}")
    [[ $seen == "$expected" ]] || fail "the windows appeared in this order:
$seen
instead of:
$expected"
}
