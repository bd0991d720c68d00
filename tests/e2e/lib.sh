# shellcheck shell=bash
# What every end-to-end test shares: its own X session at one resolution, the program started in
# it and watched by process id, and the reading of windows from outside (xprop, xwininfo).
#
# A test script sources this file, calls `e2e_begin GROUP DPI`, and then uses the helpers below.
# Every check that fails calls `fail`, which names the test, the resolution and what was seen,
# saves a screenshot of the whole screen to $E2E_ARTIFACTS, and ends the script; the EXIT trap
# then ends every process the test started.

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/lib/x-session.sh
source "$e2e_dir/../../scripts/lib/x-session.sh"

# Titles come back from xprop as UTF-8 only in a UTF-8 locale.
export LC_ALL=C.UTF-8
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING \
    QT_FONT_DPI QT_QPA_PLATFORM WAYLAND_DISPLAY

e2e_group=
e2e_dpi=
e2e_step=starting
app_pid=
app_status=

# --- The windows the program has, as its developer set them down (sizes in twips) ------------

# Set order: name, title, client width and height, picture box or button left, top, width, height.
e2e_names=(Frm1 Form1 Form2 Form3 Form4 Form5 Form6 Form7 Form8 Form9 Form10 Form11 Form12 Form13
    Form14 Form15)
e2e_titles=("Россия" "Архангельск" "Башкирия" "Богородицк" "Западная Сибирь" "Валдай"
    "Великий Новгород" "Восточно-Европейская равнина" "Кавказ" "Город Норильск" "Дельта Волги"
    "Камчатка" "Карелия" "Кисловодск" "Крым" "Средний Урал")
e2e_client_twips=("4716 3564" "4752 3396" "4740 3912" "4704 3768" "4716 3540" "4716 3432"
    "4776 3300" "4752 3660" "4764 3648" "4752 3468" "4776 3528" "4740 3408" "4728 3288"
    "4752 3420" "4776 3252" "4752 3360")
e2e_control_twips=("3960 3120 732 372" "0 0 4812 3372" "0 0 4812 3972" "0 0 4692 3732"
    "0 0 4692 3492" "0 0 4692 3492" "0 120 4812 3132" "0 0 4812 3612" "0 0 4812 3612"
    "0 0 4812 3492" "0 0 4812 3492" "0 0 4812 3372" "0 0 4692 3252" "0 0 4812 3492"
    "0 0 4812 3252" "0 0 4692 3372")

# Twips to pixels at the test's resolution, to the nearest pixel.
px() {
    echo $(((2 * $1 * e2e_dpi + 1440) / 2880))
}

index_of() {
    local i
    for i in "${!e2e_names[@]}"; do
        [[ ${e2e_names[i]} == "$1" ]] && echo "$i" && return 0
    done
    echo "lib.sh: no window named $1" >&2
    return 1
}

title_of_name() {
    echo "${e2e_titles[$(index_of "$1")]}"
}

# The stored client size of a window in pixels: "W H".
client_size_of_name() {
    local w h
    read -r w h <<<"${e2e_client_twips[$(index_of "$1")]}"
    echo "$(px "$w") $(px "$h")"
}

# The control's rectangle in pixels, each edge rounded on its own: "X Y W H".
control_rect_of_name() {
    local l t w h
    read -r l t w h <<<"${e2e_control_twips[$(index_of "$1")]}"
    local x y
    x=$(px "$l")
    y=$(px "$t")
    echo "$x $y $(($(px $((l + w))) - x)) $(($(px $((t + h))) - y))"
}

# --- Reporting ------------------------------------------------------------------------------

step() {
    e2e_step=$*
    echo "--- $e2e_step"
}

fail() {
    echo "FAIL [$e2e_group at $e2e_dpi dpi, step: $e2e_step]: $*" >&2
    if [[ -n ${DISPLAY:-} && -n ${E2E_ARTIFACTS:-} ]]; then
        mkdir -p "$E2E_ARTIFACTS"
        local shot=$E2E_ARTIFACTS/$e2e_group-${e2e_dpi}dpi-failure.png
        import -window root "$shot" 2>/dev/null && echo "screen at the failure: $shot" >&2
    fi
    echo "windows at the failure:" >&2
    list_windows >&2 || true
    if [[ -n $app_pid ]]; then
        if app_alive; then
            echo "the program (pid $app_pid) is running: $(tr '\0' ' ' </proc/"$app_pid"/cmdline)" >&2
        else
            echo "the program (pid $app_pid) has ended" >&2
        fi
    fi
    exit 1
}

# Polls COMMAND for up to SECONDS; fails with MESSAGE if it never succeeds.
# Usage: wait_until SECONDS MESSAGE COMMAND...
wait_until() {
    local timeout=$1 message=$2
    shift 2
    xsession_poll "$timeout" "$@" || fail "$message (waited ${timeout} s)"
}

# --- Session and program --------------------------------------------------------------------

e2e_begin() {
    e2e_group=$1
    e2e_dpi=$2
    [[ $e2e_dpi =~ ^[0-9]+$ ]] || { echo "usage: $0 DPI" >&2; exit 2; }
    : "${ROSSIYA_EXE:?ROSSIYA_EXE names the program under test (CTest sets it)}"
    [[ -x $ROSSIYA_EXE ]] || { echo "FAIL: $ROSSIYA_EXE is not an executable" >&2; exit 1; }
    local tool
    for tool in xdotool wmctrl xwininfo import; do
        command -v "$tool" >/dev/null ||
            { echo "FAIL: $tool is missing (scripts/setup x11 installs it)" >&2; exit 1; }
    done
    echo "=== $e2e_group at $e2e_dpi dpi"
    # The screen is large enough for the sixteen windows to lie side by side.
    xsession_start "$e2e_dpi" 2560x1600 || fail "the X session did not start"
    echo "display $DISPLAY"
}

# Starts the program (the shipped one unless another is named) and waits for its start window.
app_start() {
    local exe=${1:-$ROSSIYA_EXE}
    "$exe" &
    app_pid=$!
    xsession_track "$app_pid"
    wait_until 15 "the start window \"Россия\" did not appear" window_count_is 1
    wait_until 5 "the start window \"Россия\" is not the active window" \
        active_is "$(window_titled "Россия")"
}

app_alive() {
    kill -0 "$app_pid" 2>/dev/null
}

app_exited() {
    ! app_alive
}

# Waits for the program to end and sets app_status to its exit status.
app_wait_exit() {
    wait_until "$1" "the program (pid $app_pid) did not end" app_exited
    app_status=0
    wait "$app_pid" || app_status=$?
}

# --- Windows --------------------------------------------------------------------------------

# The managed top-level windows, in the order the window manager took them on (map order).
clients() {
    xprop -root _NET_CLIENT_LIST | sed -n 's/^.*# //p' | tr ',' '\n' | tr -d ' ' |
        while read -r id; do [[ -n $id ]] && printf '0x%08x\n' "$id"; done
}

window_count() {
    clients | wc -l
}

window_count_is() {
    [[ $(window_count) -eq $1 ]]
}

window_exists() {
    clients | grep -qx "$1"
}

window_gone() {
    ! window_exists "$1"
}

title() {
    xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

titles() {
    local id
    for id in $(clients); do title "$id"; done
}

# The one window with this title; fails if there is none or more than one.
window_titled() {
    local id found=()
    for id in $(clients); do
        [[ $(title "$id") == "$1" ]] && found+=("$id")
    done
    [[ ${#found[@]} -eq 1 ]] || fail "${#found[@]} windows are titled \"$1\" instead of one"
    echo "${found[0]}"
}

has_window_titled() {
    local id
    for id in $(clients); do
        [[ $(title "$id") == "$1" ]] && return 0
    done
    return 1
}

# The client area's place on the screen and size: "X Y W H".
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^  Width:/ {w=$NF} /^  Height:/ {h=$NF} END {print x, y, w, h}'
}

client_size() {
    local x y w h
    read -r x y w h <<<"$(geometry "$1")"
    echo "$w $h"
}

active_window() {
    local id
    id=$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/^.*# //p')
    [[ $id == 0x* ]] && printf '0x%08x\n' "$id"
}

active_is() {
    [[ $(active_window) == "$1" ]]
}

# The topmost of the program's windows.
topmost_window() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/^.*# //p' | tr ',' '\n' | tr -d ' ' |
        tail -n1 | xargs printf '0x%08x\n'
}

wm_state_has() {
    xprop -id "$1" _NET_WM_STATE | grep -q "$2"
}

is_minimised() {
    wm_state_has "$1" _NET_WM_STATE_HIDDEN && xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'
}

list_windows() {
    [[ -n ${DISPLAY:-} ]] || return 0
    local id
    for id in $(clients); do
        echo "  $id $(geometry "$id") \"$(title "$id")\""
    done
}

# Every window's id, place and size, one line each in map order: "ID X Y W H TITLE".
snapshot() {
    local id
    for id in $(clients); do
        echo "$id $(geometry "$id") $(title "$id")"
    done
}

# --- Input ----------------------------------------------------------------------------------

# Activates a window through the window manager and waits until it is the active one.
activate() {
    wmctrl -ia "$1"
    wait_until 5 "window $1 \"$(title "$1")\" did not become active" active_is "$1"
}

# A click of the primary mouse button at the centre of the start window's button "Все".
click_all_button() {
    local frm1 x y w h bx by bw bh
    frm1=$(window_titled "Россия")
    read -r x y w h <<<"$(geometry "$frm1")"
    read -r bx by bw bh <<<"$(control_rect_of_name Frm1)"
    pointer_to $((x + bx + bw / 2)) $((y + by + bh / 2))
    xdotool click 1
}

pointer_at() {
    [[ $(xdotool getmouselocation) == "x:$1 y:$2 "* ]]
}

# Moves the mouse pointer and waits until it is there.  (xdotool's own --sync waits for a motion,
# and there is none when the pointer is there already.)
pointer_to() {
    xdotool mousemove "$1" "$2"
    wait_until 5 "the mouse pointer did not get to $1,$2" pointer_at "$1" "$2"
}

# Closes a window as its close button does: the window manager asks the program to close it.
close_window() {
    wmctrl -ic "$1"
    wait_until 5 "window $1 \"$(title "$1" 2>/dev/null)\" did not close" window_gone "$1"
}

# Waits for the fifteen picture windows of a run of the handler and the start window: sixteen.
wait_for_all_windows() {
    wait_until 15 "the sixteen windows did not all appear ($(window_count) are open)" \
        window_count_is 16
}

# --- Screenshots ----------------------------------------------------------------------------

# The client area of a window as it is on the screen, as a binary PPM file.
shoot() {
    import -window "$1" -depth 8 "ppm:$2" || fail "could not take a screenshot of window $1"
}
