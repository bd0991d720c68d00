#!/usr/bin/env bash
# The path where a window cannot be built: a program built from the same sources with Form7's
# photograph cut in half.  Clicking "Все" opens the six windows before Form7 in the set order,
# then reports the failure in a message box naming the window and the operation; no window
# after Form7 opens.  Dismissing the box with Enter ends the program with a failure status.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin failure "$1"
: "${ROSSIYA_DAMAGED_EXE:?ROSSIYA_DAMAGED_EXE names the damaged program (CTest sets it)}"

box_title="Run-time error"

step "start the damaged program and click Все"
app_start "$ROSSIYA_DAMAGED_EXE"
click_all_button
wait_until 10 "no message box \"$box_title\" appeared" has_window_titled "$box_title"
box=$(window_titled "$box_title")
wait_until 5 "the message box is not the active window" active_is "$box"

step "the windows before Form7 are open, none after it"
expected=$(printf '%s\n' "${e2e_titles[@]:0:7}" "$box_title")
[[ $(titles) == "$expected" ]] || fail "these windows are open, in this order:
$(titles)
instead of:
$expected"

step "the message box is a screenshot for the record"
# X carries no text of a widget, and Qt's message box copies its text only on Windows: the box
# is checked by its title, its place among the windows and its being active; its text is kept as
# a screenshot.
mkdir -p "$E2E_ARTIFACTS"
import -window "$box" "$E2E_ARTIFACTS/failure-${e2e_dpi}dpi-message-box.png" ||
    fail "could not take a screenshot of the message box"
echo "message box: $E2E_ARTIFACTS/failure-${e2e_dpi}dpi-message-box.png"
xprop -id "$box" WM_TRANSIENT_FOR | grep -q 'window id' ||
    fail "the message box is not a dialog over the program's windows"
app_alive || fail "the program ended before the message box was dismissed"

step "Enter dismisses the box and ends the program with a failure status"
xdotool key Return
app_wait_exit 10
((app_status != 0)) || fail "the program ended with status 0 after reporting the failure"
echo "exit status $app_status"
echo "PASS"
