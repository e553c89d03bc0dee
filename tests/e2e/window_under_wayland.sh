#!/usr/bin/env bash
# The real window under Wayland: Weston's headless compositor, Qt's Wayland platform plugin. The
# window opens, shows its white client area, and ends by a signal as under X11.
#   window_under_wayland.sh PLANT WORK_DIR
set -euo pipefail
plant=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/../support/own_home.sh"  # weston's socket goes to its short XDG_RUNTIME_DIR
unset DISPLAY
fail() { echo "FAIL: $*"; exit 1; }

plant_end_signal=KILL  # a window a failed check leaves running is killed outright

# Pixman renders what the screenshots read; --debug lets weston-screenshooter take them.
weston --backend=headless-backend.so --use-pixman --no-config --idle-time=0 --width=1280 --height=800 \
       --socket=plant-wayland --debug >"$work/weston.log" 2>&1 &
weston_pid=$!
# Bounds here are for what never comes, never for a busy machine: a minute, or two.
deadline=$((SECONDS + 60))
until [ -S "$XDG_RUNTIME_DIR/plant-wayland" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
[ -S "$XDG_RUNTIME_DIR/plant-wayland" ] || fail "weston did not start (see $work/weston.log)"
export WAYLAND_DISPLAY=plant-wayland

QT_QPA_PLATFORM=wayland "$plant" >"$work/plant.log" 2>&1 &
plant_pid=$!

# The window is up once the middle of the screen, where only its client area can be, is white.
opened=no attempt=0 deadline=$((SECONDS + 120))
while [ "$SECONDS" -lt "$deadline" ]; do
  attempt=$((attempt + 1))
  kill -0 "$plant_pid" 2>/dev/null || fail "plant ended: $(cat "$work/plant.log")"
  shots=$work/shots-$attempt
  mkdir -p "$shots"
  (cd "$shots" && timeout 10 weston-screenshooter) >/dev/null 2>&1 || true
  shot=$(find "$shots" -name '*.png' | head -1)
  if [ -n "$shot" ] && [ "$(convert "$shot" -alpha off -crop 200x100+540+200 +repage -format '%k %[hex:p{0,0}]' info:)" = "1 FFFFFF" ]; then
    opened=yes
    cp "$shot" "$work/window.png"
    break
  fi
  sleep 0.25
done
[ $opened = yes ] || fail "the window did not show under Wayland (see $work)"
echo "the window opened under Wayland: $work/window.png"

status=0
kill -TERM "$plant_pid"
wait "$plant_pid" || status=$?
plant_pid=
[ "$status" = 143 ] || fail "SIGTERM: exit status $status, expected 143: $(cat "$work/plant.log")"
if grep -q "cannot open\|needs a display" "$work/plant.log"; then fail "plant said: $(cat "$work/plant.log")"; fi
[ -z "$(ls -A "$TMPDIR")" ] || fail "left in TMPDIR: $(ls -A "$TMPDIR")"
echo "ended by SIGTERM with status 143, nothing left behind"
