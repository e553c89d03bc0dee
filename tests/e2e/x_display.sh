# Sourced by the real-window tests: a display of their own, with a window manager.
# Needs $work; sets DISPLAY, xvfb_pid and wm_pid.

# Waits until COMMAND succeeds, trying every twentieth of a second, for at most SECONDS (a minute
# by default): the bound is for a state that never comes, never for a busy machine.
wait_for() {  # [-t SECONDS] COMMAND...
  local bound=60
  if [ "$1" = -t ]; then bound=$2; shift 2; fi
  local deadline=$((SECONDS + bound))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Xvfb picks a free display number and says which; then openbox, once it runs.
start_display() {  # SCREEN (WxH)
  rm -f "$work/display"
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp >>"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  wait_for test -s "$work/display" || { echo "FAIL: Xvfb did not start (see $work)"; exit 1; }
  export DISPLAY=:$(cat "$work/display")
  rm -f "$work/wm-ready"
  openbox --startup "touch $work/wm-ready" >>"$work/openbox.log" 2>&1 &
  wm_pid=$!
  wait_for test -e "$work/wm-ready" || { echo "FAIL: openbox did not start (see $work)"; exit 1; }
}

stop_display() {
  kill "$wm_pid" "$xvfb_pid" 2>/dev/null || true
  wait "$wm_pid" "$xvfb_pid" 2>/dev/null || true
  wm_pid= xvfb_pid=
}
