#!/usr/bin/env bash
# The real window in a real X server with a window manager, used as a person would: click СТАРТ,
# answer the dialog, wait for the picture, compare the client area pixel for pixel with what
# plant-render draws at the same size and frozen clock, then close the window with the window
# manager and find no scratch file left.
#   window_end_to_end.sh PLANT PLANT_RENDER WORK_DIR
set -euo pipefail
export LC_ALL=C.UTF-8  # xdotool matches the dialog's Russian title only in a UTF-8 locale
plant=$1
render=$2
work=$3
rm -rf "$work" && mkdir -p "$work/tmp"
export TMPDIR=$work/tmp
source "$(dirname "$0")/../support/own_home.sh"
answer=2
clock=43200.25

# A display of our own, with a window manager.
source "$(dirname "$0")/x_display.sh"
start_display 1280x800

QT_QPA_PLATFORM=xcb "$plant" --clock "$clock" >"$work/plant.log" 2>&1 &
plant_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: the window did not open"; exit 1; }
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
# The window opens maximised: its size is read once the window manager says it is.
maximised() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
wait_for maximised || { echo "FAIL: the window was never maximised"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH and HEIGHT of the client area
echo "client area ${WIDTH}x${HEIGHT}"

# The button's centre: (10920 + 735 / 2, 7440 + 495 / 2) twips, at 15 twips to the pixel.
xdotool mousemove --window "$window" 752 512
xdotool click 1
dialog=$(timeout 60 xdotool search --sync --onlyvisible --name '^Количество итераций:$' | head -n 1)
[ -n "$dialog" ] || { echo "FAIL: the dialog did not open"; exit 1; }
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool type --delay 20 "$answer"
xdotool key Return

"$render" --answer "$answer" --clock "$clock" --size "${WIDTH}x${HEIGHT}" --output "$work/expected.png"
# The button covers part of the picture: leave its rectangle out of the comparison.
hide_button=(-fill white -draw "rectangle 726,494 778,530")
convert "$work/expected.png" "${hide_button[@]}" "$work/expected-masked.png"

# The picture grows until it is plant-render's, which it does at once on an idle machine.
matches() {
  import -window "$window" "$work/window.png" 2>/dev/null || return 1
  convert "$work/window.png" "${hide_button[@]}" "$work/window-masked.png"
  differing=$(compare -metric AE "$work/window-masked.png" "$work/expected-masked.png" null: 2>&1 || true)
  [ "$differing" = "0" ]
}
if ! wait_for -t 120 matches; then
  echo "FAIL: the window's picture differs from plant-render's in $differing pixels (see $work)"
  exit 1
fi
echo "the window's picture equals plant-render's, pixel for pixel"

# Close with the window manager, as a person would: the process ends and leaves nothing behind.
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key alt+F4
ended() { ! kill -0 "$plant_pid" 2>/dev/null; }
if ! wait_for ended; then echo "FAIL: plant did not end when its window was closed"; exit 1; fi
wait "$plant_pid" || { echo "FAIL: plant ended with status $?"; exit 1; }
plant_pid=
if [ -n "$(ls -A "$TMPDIR")" ]; then echo "FAIL: left behind: $(ls -A "$TMPDIR")"; exit 1; fi
echo "closed by the window manager; no scratch file left"
