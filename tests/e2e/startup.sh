#!/usr/bin/env bash
# Start: the program shows exactly one window, "Россия", a normal sizable top-level window with
# the stored client size, active, its button holding the focus, so that Space clicks it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/checks.sh"
e2e_begin startup "$1"

step "start the program"
app_start

step "one window, titled Россия, with the stored client size"
window_count_is 1 || fail "$(window_count) windows are open after the start instead of one"
frm1=$(clients)
[[ $(title "$frm1") == "Россия" ]] || fail "the start window is titled \"$(title "$frm1")\""
expected=$(client_size_of_name Frm1)
[[ $(client_size "$frm1") == "$expected" ]] ||
    fail "the client area of Россия is $(client_size "$frm1") instead of $expected"
check_normal_top_level "$frm1"

step "the start window is active and holds the keyboard focus"
active_is "$frm1" || fail "the active window is $(active_window), not Россия ($frm1)"
focus=$(xdotool getwindowfocus)
[[ $(printf '0x%08x' "$focus") == "$frm1" ]] ||
    fail "the keyboard focus is on window $(printf '0x%08x' "$focus"), not on Россия ($frm1)"

step "Tab leaves the focus on the button: Space then opens the picture windows"
xdotool key Tab
xdotool key space
wait_for_all_windows
check_titles_in_order
app_alive || fail "the program ended after Space"
echo "PASS"
