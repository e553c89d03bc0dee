#!/usr/bin/env bash
# The real window ended from outside in the middle of a drawing, in a real X server with a window
# manager: by a signal, by losing its X connection, by its window destroyed, by the X server going
# away; and started without a display. Each way it ends as the cause means, and leaves no scratch
# file behind.
#   window_ends_cleanly.sh PLANT WORK_DIR
set -euo pipefail
export LC_ALL=C.UTF-8  # xdotool matches the dialog's Russian title only in a UTF-8 locale
plant=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/../support/own_home.sh"
ulimit -c 0  # SIGQUIT would dump a core
failures=0

plant_end_signal=KILL  # a window a failed check leaves running is killed outright

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A display of our own, with a window manager.
source "$(dirname "$0")/x_display.sh"
start_display 1280x800

# A case that cannot start leaves no plant drawing beside the next one.
give_up() {
  fail "$1"
  kill -KILL "$plant_pid" 2>/dev/null || true
  wait "$plant_pid" 2>/dev/null || true
  plant_pid=
}

# Starts plant in a TMPDIR of its own, presses СТАРТ, answers 100000 and waits until the crowns are
# growing: TMPDIR holds the private directory with its four files. Sets plant_pid and window.
start_drawing() {
  local case=$1
  export TMPDIR=$work/$case/tmp
  mkdir -p "$TMPDIR"
  # As from an interactive shell: a background job here would otherwise ignore SIGINT and SIGQUIT.
  QT_QPA_PLATFORM=xcb env --default-signal=INT,QUIT "$plant" >"$work/$case/plant.log" 2>&1 &
  plant_pid=$!
  window=$(timeout 60 xdotool search --sync --all --onlyvisible --pid "$plant_pid" --name '^Form1$' | head -n 1) || true
  if [ -z "$window" ]; then
    give_up "$case: the window never showed ($(tr '\n' ' ' <"$work/$case/plant.log"))"
    return 1
  fi
  # The button's centre: (10920 + 735 / 2, 7440 + 495 / 2) twips, at 15 twips to the pixel. A click
  # while the window manager is still placing the window can miss: click until the dialog opens.
  local dialog= deadline=$((SECONDS + 60))
  while [ -z "$dialog" ] && [ "$SECONDS" -lt "$deadline" ]; do
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool mousemove --window "$window" 752 512 click 1
    dialog=$(timeout 5 xdotool search --sync --all --onlyvisible --pid "$plant_pid" --name '^Количество итераций:$' | head -n 1) || true
  done
  if [ -z "$dialog" ]; then
    give_up "$case: the dialog never opened"
    return 1
  fi
  # The answer is typed once the dialog has the focus, which it takes as it opens (from the window
  # behind it, too, should a click above have gone there).
  dialog_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$dialog" ]; }
  wait_for dialog_active || true
  xdotool type --delay 10 100000
  xdotool key Return
  growing() { [ "$(find "$TMPDIR" -mindepth 2 -maxdepth 2 -path "$TMPDIR/plant-??????/*" | wc -l)" = 4 ]; }
  wait_for growing && return 0
  give_up "$case: the crowns never started growing"
  return 1
}

# Waits up to a minute for plant to end; sets status, or fails and kills it.
ended() { ! kill -0 "$plant_pid" 2>/dev/null; }
wait_for_end() {
  local case=$1
  status=
  if ! wait_for ended 2>/dev/null; then  # without the shell's own words for a death by signal
    fail "$case: plant did not end"
    kill -KILL "$plant_pid"
  fi
  status=0
  wait "$plant_pid" 2>/dev/null || status=$?  # without the shell's own words for a death by signal
  plant_pid=
}

expect_end() {
  local case=$1 expected=$2 before=$failures
  wait_for_end "$case"
  [ "$status" = "$expected" ] || fail "$case: exit status $status, expected $expected ($(tr '\n' ' ' <"$work/$case/plant.log"))"
  if [ -n "$(ls -A "$TMPDIR")" ]; then fail "$case: left behind: $(ls -AR "$TMPDIR" | tr '\n' ' ')"; fi
  if [ "$failures" = "$before" ]; then echo "$case: status $status, nothing left behind"; fi
}

for signal in TERM HUP INT QUIT USR1; do
  if start_drawing "SIG$signal"; then
    kill -s "$signal" "$plant_pid"
    expect_end "SIG$signal" $((128 + $(kill -l "$signal")))
  fi
done

# The X server closes the connection (XKillClient): Qt says so and exits with status 1.
if start_drawing windowkill; then
  xdotool windowkill "$window"
  expect_end windowkill 1
fi

# The window destroyed from outside: nothing is left to show, so the program ends as if closed.
if start_drawing windowclose; then
  xdotool windowclose "$window"
  expect_end windowclose 0
fi

# The X server itself goes away (last: it takes the display with it).
if start_drawing xserver-gone; then
  kill "$wm_pid" "$xvfb_pid"
  wm_pid= xvfb_pid=
  expect_end xserver-gone 1
fi

# No display at all: one line that says what is needed, and status 1.
mkdir -p "$work/no-display"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TMPDIR="$work/no-display" "$plant" \
  >"$work/no-display/out.log" 2>"$work/no-display/err.log" || status=$?
expected="plant: needs a display to open its window, and none could be reached; plant-render draws without one"
[ "$status" = 1 ] || fail "no display: exit status $status, expected 1"
[ "$(cat "$work/no-display/err.log")" = "$expected" ] || fail "no display: said: $(cat "$work/no-display/err.log")"
[ ! -s "$work/no-display/out.log" ] || fail "no display: wrote to standard output"
echo "no display: status $status, said: $(cat "$work/no-display/err.log")"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "every way of ending left nothing behind"
