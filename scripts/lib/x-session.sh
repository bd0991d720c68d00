# shellcheck shell=bash
# A virtual X session for scripts that run the program without a desktop: Xvfb on a display of
# its own, openbox as the window manager, and the screen resolution set through Xft.dpi.
#
#   source scripts/lib/x-session.sh
#   xsession_start [DPI [WIDTHxHEIGHT]]   starts Xvfb and openbox; exports DISPLAY, XDG_RUNTIME_DIR
#   xsession_track PID                    ends PID with the session
#   xsession_stop                         ends every process the session started, by process id
#
# xsession_start installs an EXIT trap that calls xsession_stop, so the session goes away however
# the script ends (a failed check, set -e, an interrupt).  A caller that has its own EXIT trap
# calls xsession_stop from it.

xsession_pids=()
xsession_dir=

xsession_fail() {
    echo "x-session: $*" >&2
    return 1
}

# Waits until the command succeeds, polling every 20 ms, for at most SECONDS (a whole number).
# Usage: xsession_poll SECONDS COMMAND...
xsession_poll() {
    local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
    shift
    until "$@"; do
        ((${EPOCHREALTIME/./} < deadline)) || return 1
        sleep 0.02
    done
}

xsession_track() {
    xsession_pids+=("$1")
}

xsession_stop() {
    local index pid
    # Last started, first ended: the program before the window manager before the server.
    for ((index = ${#xsession_pids[@]} - 1; index >= 0; index--)); do
        pid=${xsession_pids[index]}
        kill -TERM "$pid" 2>/dev/null || continue
        local waited=0
        while kill -0 "$pid" 2>/dev/null && ((waited < 100)); do
            sleep 0.02
            waited=$((waited + 1))
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    xsession_pids=()
    if [[ -n $xsession_dir ]]; then
        rm -rf "$xsession_dir"
        xsession_dir=
    fi
}

xsession_display_ready() {
    grep -qx '[0-9][0-9]*' "$xsession_dir/display" 2>/dev/null
}

xsession_wm_ready() {
    [[ -e $xsession_dir/wm-running ]] &&
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

xsession_start() {
    local dpi=${1:-96} size=${2:-2560x1600}
    local tool
    for tool in Xvfb openbox xrdb xprop; do
        command -v "$tool" >/dev/null ||
            xsession_fail "$tool is not installed (scripts/setup x11 installs it)" || return 1
    done
    xsession_dir=$(mktemp -d "${TMPDIR:-/tmp}/x-session.XXXXXX")
    trap xsession_stop EXIT

    # -displayfd: the server takes the first display number that has no lock file, atomically,
    # and writes it once it accepts connections, so sessions started in parallel never collide.
    # -noreset: without it the server resets when its last client leaves, and the Xft.dpi
    # setting goes with it.
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${size}x24" \
        3>"$xsession_dir/display" >"$xsession_dir/xvfb.log" 2>&1 &
    xsession_track $!
    if ! xsession_poll 10 xsession_display_ready; then
        cat "$xsession_dir/xvfb.log" >&2
        xsession_fail "Xvfb did not report a display within 10 s (log above)"
        return 1
    fi
    export DISPLAY=:$(head -n1 "$xsession_dir/display")

    mkdir -m 0700 "$xsession_dir/runtime"
    export XDG_RUNTIME_DIR=$xsession_dir/runtime
    # Qt reads the resolution from the resource database when the program starts.
    echo "Xft.dpi: $dpi" | xrdb -nocpp -merge ||
        xsession_fail "xrdb could not set Xft.dpi on $DISPLAY" || return 1

    # The window manager's own settings, except that it does not focus a new window by itself:
    # a window becomes active because the program asks for it, as on a desktop whose window
    # manager guards against focus stealing.
    local config=/etc/xdg/openbox/rc.xml
    [[ -r $config ]] || xsession_fail "openbox's settings $config are missing" || return 1
    sed 's|<focusNew>yes</focusNew>|<focusNew>no</focusNew>|' "$config" >"$xsession_dir/rc.xml"
    grep -q '<focusNew>no</focusNew>' "$xsession_dir/rc.xml" ||
        xsession_fail "could not turn off focusNew in openbox's settings" || return 1
    # openbox runs its --startup command once it has taken over the screen, right before it
    # starts handling events; a window mapped earlier than that can be left unmanaged.
    HOME=$xsession_dir openbox --sm-disable --config-file "$xsession_dir/rc.xml" \
        --startup "touch $xsession_dir/wm-running" >"$xsession_dir/openbox.log" 2>&1 &
    xsession_track $!
    if ! xsession_poll 10 xsession_wm_ready; then
        cat "$xsession_dir/openbox.log" >&2
        xsession_fail "openbox did not take over $DISPLAY within 10 s (log above)"
        return 1
    fi
}

# Sets the resolution that programs started from now on see.
xsession_set_dpi() {
    echo "Xft.dpi: $1" | xrdb -nocpp -merge
}
