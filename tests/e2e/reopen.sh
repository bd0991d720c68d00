#!/usr/bin/env bash
# Clicking "Все" again while windows are open:
#   - open windows are not rebuilt: a minimised one stays minimised, a moved one stays put, and
#     no window is added;
#   - a window the user closed comes back, built afresh (a new X window) with its stored size,
#     and nothing else changes.
# The handler opens the windows in the set order in one go, so a closed "Средний Урал", last in
# that order, coming back shows that the click has been handled in full.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin reopen "$1"

step "start the program and open all windows"
app_start
click_all_button
wait_for_all_windows
activate "$(window_titled "Средний Урал")"

step "minimise Богородицк, move Кавказ, close Средний Урал"
minimised=$(window_titled "Богородицк")
xdotool windowminimize "$minimised"
wait_until 5 "Богородицк was not minimised" is_minimised "$minimised"
moved=$(window_titled "Кавказ")
read -r mx my mw mh <<<"$(geometry "$moved")"
target_x=$((mx + 37)) target_y=$((my + 23))
xdotool windowmove "$moved" "$target_x" "$target_y"
moved_to() { read -r x y _ <<<"$(geometry "$moved")"; [[ $x -ne $mx || $y -ne $my ]]; }
wait_until 5 "Кавказ did not move" moved_to
moved_geometry=$(geometry "$moved")
marker=$(window_titled "Средний Урал")
close_window "$marker"
before=$(snapshot)

step "click Все again: only Средний Урал comes back"
click_all_button
wait_until 10 "Средний Урал did not come back" has_window_titled "Средний Урал"
window_count_is 16 || fail "$(window_count) windows are open instead of 16"
after=$(snapshot | grep -v " Средний Урал$")
[[ $after == "$before" ]] || fail "windows changed (id x y w h title), before:
$before
after:
$after"
is_minimised "$minimised" || fail "Богородицк is no longer minimised: $(xprop -id "$minimised" _NET_WM_STATE)"
[[ $(geometry "$moved") == "$moved_geometry" ]] ||
    fail "Кавказ is at $(geometry "$moved") instead of $moved_geometry"

step "resize and close Восточно-Европейская равнина, click Все: it comes back afresh"
closed=$(window_titled "Восточно-Европейская равнина")
xdotool windowsize "$closed" 250 180
wait_until 5 "Восточно-Европейская равнина was not resized" \
    eval '[[ $(client_size "$closed") == "250 180" ]]'
close_window "$closed"
before=$(snapshot)
click_all_button
wait_until 10 "Восточно-Европейская равнина did not come back" \
    has_window_titled "Восточно-Европейская равнина"
reopened=$(window_titled "Восточно-Европейская равнина")
[[ $reopened != "$closed" ]] || fail "Восточно-Европейская равнина has its old window id $closed"
expected=$(client_size_of_name Form7)
[[ $(client_size "$reopened") == "$expected" ]] ||
    fail "Восточно-Европейская равнина came back at $(client_size "$reopened") instead of $expected"
wm_state_has "$reopened" _NET_WM_STATE_HIDDEN && fail "Восточно-Европейская равнина came back minimised"

# The close of the last window in the set order goes to the program after the click: once it is
# gone, everything that click did is on the screen.
marker=$(window_titled "Средний Урал")
close_window "$marker"
after=$(snapshot | grep -v " Восточно-Европейская равнина$")
expected_after=$(grep -v " Средний Урал$" <<<"$before")
[[ $after == "$expected_after" ]] || fail "other windows changed (id x y w h title), before:
$expected_after
after:
$after"
is_minimised "$minimised" || fail "Богородицк is no longer minimised"
app_alive || fail "the program ended"
echo "PASS"
