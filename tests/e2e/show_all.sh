#!/usr/bin/env bash
# A click of "Все" with the mouse: the fifteen picture windows appear in the set order, each a
# normal sizable top-level window with its stored client size; the last, "Средний Урал", is on
# top and active; the start window stays where it was.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/checks.sh"
e2e_begin show_all "$1"

step "start the program"
app_start
frm1=$(window_titled "Россия")
frm1_before=$(geometry "$frm1")

step "click Все with the mouse at the button's centre"
click_all_button
wait_for_all_windows

step "the windows appeared in the set order"
check_titles_in_order

step "every window has its stored client size and is a normal sizable top-level"
ids=($(clients))
for i in "${!ids[@]}"; do
    expected=$(client_size_of_name "${e2e_names[i]}")
    seen=$(client_size "${ids[i]}")
    [[ $seen == "$expected" ]] ||
        fail "the client area of \"${e2e_titles[i]}\" is $seen instead of $expected"
    check_normal_top_level "${ids[i]}"
done

step "Средний Урал, opened last, is on top and active"
last=${ids[15]}
[[ $(title "$last") == "Средний Урал" ]] || fail "the last window is \"$(title "$last")\""
wait_until 5 "the active window is \"$(title "$(active_window)")\", not Средний Урал" \
    active_is "$last"
[[ $(topmost_window) == "$last" ]] ||
    fail "the topmost window is \"$(title "$(topmost_window)")\", not Средний Урал"

step "the start window was neither rebuilt nor moved"
[[ ${ids[0]} == "$frm1" ]] || fail "Россия has a new window id ${ids[0]} (was $frm1)"
[[ $(geometry "$frm1") == "$frm1_before" ]] ||
    fail "Россия moved or changed size: $(geometry "$frm1") (was $frm1_before)"
app_alive || fail "the program ended"
echo "PASS"
