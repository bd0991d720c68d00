#!/usr/bin/env bash
# Keys and quick clicks on "Все": Enter (main and keypad) and Space on the focused button each
# run the handler, and a burst of twenty quick clicks leaves exactly the sixteen windows and a
# running program.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/checks.sh"
e2e_begin keys "$1"

step "start the program and press Enter"
app_start
frm1=$(window_titled "Россия")
xdotool key Return
wait_for_all_windows
check_titles_in_order
ids_after_enter=$(clients)

# Closes "Средний Урал", activates Россия, presses KEY and waits for it to come back; every other
# window must keep its id.
reopen_with_key() {
    local key=$1 old
    old=$(window_titled "Средний Урал")
    close_window "$old"
    activate "$frm1"
    xdotool key "$key"
    wait_until 10 "$key on the button did not bring Средний Урал back" \
        has_window_titled "Средний Урал"
    window_count_is 16 || fail "$(window_count) windows are open after $key instead of 16"
    [[ $(clients | head -n 15) == "$(head -n 15 <<<"$ids_after_enter")" ]] ||
        fail "$key rebuilt windows that were open"
}

step "keypad Enter on the button runs the handler again"
reopen_with_key KP_Enter

step "Space on the button runs the handler again"
reopen_with_key space

step "other keys do not click the button: Tab, Escape, a letter, Alt with a letter"
old=$(window_titled "Средний Урал")
close_window "$old"
activate "$frm1"
xdotool key Tab Escape a alt+v alt+Cyrillic_ve
# The close below goes to the program after the keys: once Россия's close is handled, the keys
# have been handled too, and a click among them would have brought Средний Урал back first.
wmctrl -ic "$frm1"
wait_until 5 "Россия did not close" window_gone "$frm1"
has_window_titled "Средний Урал" && fail "one of the keys clicked the button"

step "a burst of twenty quick clicks on a fresh start"
for id in $(clients); do close_window "$id"; done
app_wait_exit 10
app_start
frm1=$(window_titled "Россия")
read -r x y _ <<<"$(geometry "$frm1")"
read -r bx by bw bh <<<"$(control_rect_of_name Frm1)"
pointer_to $((x + bx + bw / 2)) $((y + by + bh / 2))
xdotool click --repeat 20 --delay 15 1
wait_for_all_windows
# Every click of the burst reaches the program before the close of Средний Урал, and the click
# after it brings Средний Урал back: then no click of the burst is still to be handled.
close_window "$(window_titled "Средний Урал")"
click_all_button
wait_until 10 "Средний Урал did not come back" has_window_titled "Средний Урал"
window_count_is 16 || fail "$(window_count) windows are open after the burst instead of 16"
check_titles_in_order
app_alive || fail "the program ended after the burst"
echo "PASS"
