#!/usr/bin/env bash
# Closing: with "Россия" closed first the picture windows stay and the program runs on; once the
# last window is closed the program ends with status 0.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin closing "$1"

step "start the program and open all windows"
app_start
click_all_button
wait_for_all_windows

step "close Россия through the window manager"
close_window "$(window_titled "Россия")"
window_count_is 15 || fail "$(window_count) windows are left after closing Россия instead of 15"
has_window_titled "Россия" && fail "Россия came back"

step "the program runs on: it still closes a picture window when asked"
close_window "$(window_titled "Архангельск")"
app_alive || fail "the program ended with picture windows still open"

step "close the rest one by one; the program ends with the last, status 0"
remaining=($(clients))
for ((i = 0; i < ${#remaining[@]} - 1; i++)); do
    close_window "${remaining[i]}"
done
app_alive || fail "the program ended while \"$(title "${remaining[-1]}")\" was still open"
wmctrl -ic "${remaining[-1]}"
app_wait_exit 10
[[ $app_status -eq 0 ]] || fail "the program ended with status $app_status instead of 0"
echo "PASS"
