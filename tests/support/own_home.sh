# Sourced by the script tests: a home and a temporary folder of their own under $work, so that
# nothing they run (Qt's settings, a save dialog's folders, scratch files) lands outside it. Needs $work.
# The runtime directory, where sockets go (a Wayland compositor's, for one), is a private one under
# /tmp instead: a socket's path may not pass 107 bytes, which a checkout in a deep folder would.
# On exit, whatever ends the script, what it started is ended (see end_own_processes) and the
# runtime directory removed.
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_STATE_HOME=$HOME/.local/state TMPDIR=$work/tmp
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$TMPDIR"
own_runtime=$(mktemp -d /tmp/plant-runtime-XXXXXX)  # made readable by its owner alone
export XDG_RUNTIME_DIR=$own_runtime
# The program under test (by the signal plant_end_signal names, TERM unless a script says KILL),
# then the window manager and the display server or compositor, as the script named them in
# plant_pid, wm_pid, xvfb_pid and weston_pid.
end_own_processes() {
  [ -n "${plant_pid:-}" ] && kill "-${plant_end_signal:-TERM}" "$plant_pid" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${weston_pid:-}" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null || true
  rm -rf "$own_runtime"
}
trap end_own_processes EXIT
