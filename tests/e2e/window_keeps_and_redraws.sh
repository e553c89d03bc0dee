#!/usr/bin/env bash
# The real window in a real X server with a window manager, with the live clock, used as a person
# would: two presses, then the picture kept with Ctrl+S (under the suggested name and under a typed
# one) and redrawn from its recipe by plant-render --replay, pixel for pixel; copied with Ctrl+C
# and read back from the clipboard; a long drawing stopped with Escape, which leaves no scratch file,
# stops the picture, frees the button and replays exactly; a growth being saved as a GIF stopped by
# the window manager's close, which closes the window and leaves no file. Then the window on screens with two device pixels to a logical one, one roomy and one
# small: it fits, its button stays in reach and opens the dialog, whose buttons are Russian (the
# dialog's screenshot is left in WORK_DIR/dialog.png); on the small one the picture shifts with the
# button, and a picture saved there, at device resolution, replays exactly. Zoomed in, the window
# shows plant-render's view of what it zoomed to. Last, at five
# fractional scales, the client area shows the picture and white paper to its last device pixel.
#   window_keeps_and_redraws.sh PLANT PLANT_RENDER WORK_DIR
set -euo pipefail
plant=$1
render=$2
work=$3
rm -rf "$work" && mkdir -p "$work/tmp" "$work/home/Pictures"
# Scratch files, the save dialog's folders and Qt's settings all stay in the work directory.
export TMPDIR=$work/tmp
source "$(dirname "$0")/../support/own_home.sh"
# xdotool matches the Russian titles only under a UTF-8 locale.
export LC_ALL=C.UTF-8
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING

# The button: 49x33 logical pixels at (728,496); on a client area smaller than 777x529 the picture
# and the button are shifted up and left by what is missing.
button_x=728 button_y=496 button_w=49 button_h=33

fail() {
  echo "FAIL: $* (see $work)"
  exit 1
}

source "$(dirname "$0")/x_display.sh"

# Every wait here is for a state, bounded only against one that never comes: a minute unless said.
# The id of the visible window titled exactly TITLE, waiting up to a minute for it.
window_titled() {  # TITLE
  timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true
}

absent() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
gone() { wait_for absent "$1"; }  # TITLE

activate() { timeout 60 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true; }

# Where a window's client area and its window manager's frame are, in screen pixels, as
# "client_x client_y frame_x frame_y frame_w frame_h": the pointer put on the client's corner says
# where that is and which top-level window (the frame) holds it.
placement() {  # WINDOW
  local X Y SCREEN WINDOW WIDTH HEIGHT client
  xdotool mousemove --window "$1" 0 0
  eval "$(xdotool getmouselocation --shell)"
  client="$X $Y"
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
  echo "$client $X $Y $WIDTH $HEIGHT"
}

client_size() {  # WINDOW: "WIDTH HEIGHT" of its client area
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$WIDTH $HEIGHT"
}

maximised() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }

# Waits until the window is maximised and its size has settled.
settle() {  # WINDOW
  wait_for maximised "$1" || fail "the window was never maximised"
  local previous= current
  for _ in $(seq 50); do
    current=$(client_size "$1")
    [ "$current" = "$previous" ] && return 0
    previous=$current
    sleep 0.1
  done
}

# The button's rectangle in the client area, in device pixels: "x y w h".
button_rect() {  # WINDOW DPR
  local width height logical_w logical_h shift_x shift_y
  read -r width height < <(client_size "$1")
  # Qt rounds an odd device size to the nearer logical one, upwards at a half.
  logical_w=$(((width + $2 / 2) / $2)) logical_h=$(((height + $2 / 2) / $2))
  shift_x=$((button_x + button_w - logical_w)) shift_y=$((button_y + button_h - logical_h))
  [ "$shift_x" -gt 0 ] || shift_x=0
  [ "$shift_y" -gt 0 ] || shift_y=0
  echo "$(((button_x - shift_x) * $2)) $(((button_y - shift_y) * $2)) $((button_w * $2)) $((button_h * $2))"
}

press_button() {  # WINDOW DPR
  local x y w h
  read -r x y w h < <(button_rect "$1" "$2")
  xdotool mousemove --window "$1" $((x + w / 2)) $((y + h / 2)) click 1
}

picture_hash() { import -window "$1" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }

scratch_dirs() { compgen -G "$TMPDIR/plant-*" || true; }

# Waits until a press's drawing is done: the picture has changed from BEFORE, has not changed
# for five looks since, and no scratch directory is left.
wait_drawn() {  # WINDOW BEFORE_HASH
  local previous= current same=0 deadline=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.2
    current=$(picture_hash "$1")
    if [ "$current" = "$previous" ]; then same=$((same + 1)); else same=0; fi
    previous=$current
    if [ "$current" != "$2" ] && [ "$same" -ge 5 ] && [ -z "$(scratch_dirs)" ]; then return 0; fi
  done
  fail "the drawing did not end (scratch: $(scratch_dirs))"
}

live_press() {  # WINDOW ANSWER
  local before dialog
  before=$(picture_hash "$1")
  activate "$1"
  press_button "$1" 1
  dialog=$(window_titled 'Количество итераций:')
  [ -n "$dialog" ] || fail "СТАРТ opened no dialog"
  activate "$dialog"
  xdotool type --delay 20 "$2"
  xdotool key Return
  wait_drawn "$1" "$before"
  echo "answered $2: the picture was drawn, and no scratch file is left"
}

# Ctrl+S, then in the save dialog either the suggested name (no PATH) or a typed PATH.
save() {  # WINDOW [PATH]
  local dialog
  activate "$1"
  xdotool key ctrl+s
  dialog=$(window_titled 'Сохранить рисунок')
  [ -n "$dialog" ] || fail "Ctrl+S opened no save dialog"
  activate "$dialog"
  if [ -n "${2:-}" ]; then
    xdotool key ctrl+a
    xdotool type --delay 10 "$2"
  fi
  xdotool key Return
  gone 'Сохранить рисунок' || fail "the save dialog stayed open"
  activate "$1"
}

wait_file() {  # PATH
  wait_for test -s "$1" || fail "$1 was not written"
}

differing() {  # A B: how many pixels differ
  compare -metric AE "$1" "$2" null: 2>&1 || true
}

same_pixels() {  # A B WHAT
  local count
  count=$(differing "$1" "$2")
  [ "$count" = "0" ] || fail "$3: $count pixels differ"
  echo "$3: equal, pixel for pixel"
}

recipe_presses() { identify -format '%[plant recipe]' "$1" | grep '^press ' | tr '\n' ';'; }

close_window() {  # WINDOW
  activate "$1"
  xdotool key alt+F4
  wait_for ended || fail "plant did not end when its window was closed"
  local status=0
  wait "$plant_pid" || status=$?
  plant_pid=
  [ "$status" -eq 0 ] || fail "plant ended with status $status"
  [ -z "$(ls -A "$TMPDIR")" ] || fail "left behind: $(ls -A "$TMPDIR")"
  echo "closed by the window manager: status 0, no scratch file left"
}

ended() { ! kill -0 "$plant_pid" 2>/dev/null; }

start_plant() {  # extra environment assignments
  env QT_QPA_PLATFORM=xcb "$@" "$plant" >>"$work/plant.log" 2>&1 &
  plant_pid=$!
  window=$(window_titled Form1)
  [ -n "$window" ] || fail "no window Form1"
  settle "$window"
  activate "$window"
}

# --- Keeping what was drawn -------------------------------------------------------------------
start_display 1920x1080
start_plant
read -r width height < <(client_size "$window")
echo "client area ${width}x${height}, button at $(button_rect "$window" 1)"

live_press "$window" 2
live_press "$window" 3

# Ctrl+S and Return: saved under the suggested name, today's, in the pictures folder.
earliest=$(date +%Y%m%d-%H%M%S)
save "$window"
saved_any() { [ -n "$(ls -A "$HOME/Pictures")" ]; }
wait_for saved_any || true
latest=$(date +%Y%m%d-%H%M%S)
name=$(ls -A "$HOME/Pictures")
[[ $name =~ ^plant-([0-9]{8}-[0-9]{6})\.png$ ]] || fail "saved under the suggested name: found '$name' in $HOME/Pictures"
stamp=${BASH_REMATCH[1]}
[[ ! $stamp < $earliest && ! $stamp > $latest ]] || fail "suggested name $name is not of the moment of saving ($earliest to $latest)"
echo "Ctrl+S, Return: saved as Pictures/$name"

# Ctrl+S and a typed path.
save "$window" "$work/kept.png"
wait_file "$work/kept.png"
presses=$(recipe_presses "$work/kept.png")
[ "$presses" = "press 2 drawn;press 3 drawn;" ] || fail "kept.png's recipe has presses '$presses'"
echo "Ctrl+S, typed path: kept.png, its recipe's presses: $presses"
same_pixels "$HOME/Pictures/$name" "$work/kept.png" "the picture saved twice"

"$render" --replay "$work/kept.png" --output "$work/replayed.png" --quiet
same_pixels "$work/kept.png" "$work/replayed.png" "kept.png and plant-render --replay kept.png"

# What the window shows is what was saved (the button's rectangle left out).
read -r bx by bw bh < <(button_rect "$window" 1)
hide_button=(-fill white -draw "rectangle $((bx - 2)),$((by - 2)) $((bx + bw + 1)),$((by + bh + 1))")
import -window "$window" "$work/window.png"
convert "$work/window.png" "${hide_button[@]}" "$work/window-masked.png"
convert "$work/kept.png" -crop "${width}x${height}+0+0" +repage "${hide_button[@]}" "$work/kept-masked.png"
same_pixels "$work/window-masked.png" "$work/kept-masked.png" "the window's client area and kept.png"

# Ctrl+C: the picture on the clipboard, as an image.
activate "$window"
xdotool key ctrl+c
clipped() { timeout 5 xclip -selection clipboard -t image/png -o >"$work/clip.png" 2>/dev/null && [ -s "$work/clip.png" ]; }
wait_for clipped || true
[ -s "$work/clip.png" ] || fail "Ctrl+C put no image on the clipboard"
same_pixels "$work/clip.png" "$work/kept.png" "the clipboard's image and kept.png"

# --- Zooming in ---------------------------------------------------------------------------------
# + twice with the pointer at (px, py): four times the window's scale about that point, which stays
# where it is, so that the view's corner is 3 px, 3 py on the picture at scale 4. Once the view is
# drawn sharp (it stops changing), the client area is plant-render's --view of that rectangle of
# kept.png at scale 4, and so after a drag; Ctrl+S still keeps the whole picture; 0 shows the
# whole picture again.
settled_view() {  # FILE: a screenshot that is the same three looks in a row
  local same=0 previous= current
  for _ in $(seq 100); do
    sleep 0.1
    import -window "$window" "$1"
    current=$(md5sum <"$1")
    if [ "$current" = "$previous" ]; then same=$((same + 1)); else same=0; fi
    previous=$current
    [ "$same" -ge 2 ] && return 0
  done
  fail "the zoomed view never settled"
}
px=401 py=250
activate "$window"
xdotool mousemove --window "$window" "$px" "$py"
xdotool key plus
xdotool key plus
settled_view "$work/zoomed.png"
"$render" --replay "$work/kept.png" --scale 4 --view "$((3 * px)),$((3 * py)),${width}x${height}" \
  --output "$work/zoomed-view.png" --quiet
convert "$work/zoomed.png" "${hide_button[@]}" "$work/zoomed-masked.png"
convert "$work/zoomed-view.png" "${hide_button[@]}" "$work/zoomed-view-masked.png"
same_pixels "$work/zoomed-masked.png" "$work/zoomed-view-masked.png" \
  "zoomed in four times at ($px,$py), the client area and plant-render --view $((3 * px)),$((3 * py)),${width}x${height} at scale 4"
# Dragged 100 pixels left and 50 up: the picture follows the pointer, the view moves right and down.
xdotool mousemove --window "$window" 800 500 mousedown 1 mousemove --window "$window" 750 475 \
  mousemove --window "$window" 700 450 mouseup 1
settled_view "$work/panned.png"
"$render" --replay "$work/kept.png" --scale 4 --view "$((3 * px + 100)),$((3 * py + 50)),${width}x${height}" \
  --output "$work/panned-view.png" --quiet
convert "$work/panned.png" "${hide_button[@]}" "$work/panned-masked.png"
convert "$work/panned-view.png" "${hide_button[@]}" "$work/panned-view-masked.png"
same_pixels "$work/panned-masked.png" "$work/panned-view-masked.png" "dragged by (-100,-50), the client area and plant-render's view there"
save "$window" "$work/kept-zoomed.png"
wait_file "$work/kept-zoomed.png"
same_pixels "$work/kept-zoomed.png" "$work/kept.png" "Ctrl+S while zoomed in and kept.png, the whole picture"
activate "$window"
xdotool key 0
settled_view "$work/whole-again.png"
convert "$work/whole-again.png" "${hide_button[@]}" "$work/whole-again-masked.png"
same_pixels "$work/whole-again-masked.png" "$work/kept-masked.png" "after 0, the client area and kept.png"

# --- Stopping a long drawing with Escape --------------------------------------------------------
activate "$window"
press_button "$window" 1
dialog=$(window_titled 'Количество итераций:')
[ -n "$dialog" ] || fail "СТАРТ opened no dialog"
activate "$dialog"
xdotool type --delay 20 100000
xdotool key Return
scratch_files() { compgen -G "$TMPDIR/plant-*/*" >/dev/null; }
wait_for scratch_files || fail "no scratch files while drawing 100000 crowns"
echo "drawing 100000 crowns, scratch files: $(cd "$TMPDIR" && echo plant-*/*)"
activate "$window"
xdotool key Escape
started=$(date +%s%N)
nothing_left() { [ -z "$(ls -A "$TMPDIR")" ]; }
wait_for nothing_left || fail "after Escape, still there: $(ls -A "$TMPDIR")"
echo "Escape: the scratch files were gone after $((($(date +%s%N) - started) / 1000000)) ms"

# The picture stops changing (allowing the window a moment to show the last of what was drawn).
unchanged_for_a_second() {
  import -window "$window" "$work/stopped-1.png"
  sleep 1
  import -window "$window" "$work/stopped-2.png"
  [ "$(differing "$work/stopped-1.png" "$work/stopped-2.png")" = "0" ]
}
wait_for unchanged_for_a_second || fail "the picture still changes after Escape"
echo "after Escape the picture stays as it is"

started=$(date +%s%N)
press_button "$window" 1
dialog=$(window_titled 'Количество итераций:')
[ -n "$dialog" ] || fail "after Escape, СТАРТ opened no dialog"
echo "СТАРТ opened the dialog again after $((($(date +%s%N) - started) / 1000000)) ms"
activate "$dialog"
xdotool key Escape
gone 'Количество итераций:' || fail "Escape did not cancel the dialog"

save "$window" "$work/stopped.png"
wait_file "$work/stopped.png"
presses=$(recipe_presses "$work/stopped.png")
[[ $presses =~ ^"press 2 drawn;press 3 drawn;press "[^\ ]+" stopped "[0-9]+";"$ ]] ||
  fail "stopped.png's recipe has presses '$presses'"
echo "stopped.png, its recipe's presses: $presses"
"$render" --replay "$work/stopped.png" --output "$work/stopped-replayed.png" --quiet
same_pixels "$work/stopped.png" "$work/stopped-replayed.png" "stopped.png and plant-render --replay stopped.png"

# --- A close while the growth is saved ----------------------------------------------------------
# With a press of 1000 crowns more, the growth of the picture takes seconds to draw again (more on a
# busy machine): the window manager's close meanwhile stops it and closes the window, leaving no GIF,
# no partial file beside it and no scratch file.
live_press "$window" 1000
save "$window" "$work/growth.gif"
wait_for scratch_files || fail "no scratch files while the growth is made"
activate "$window"
started=$(date +%s%N)
xdotool key alt+F4
wait_for ended || fail "plant did not end when its window was closed while the growth was saved"
echo "Alt+F4 while the growth was saved: plant ended after $((($(date +%s%N) - started) / 1000000)) ms"
status=0
wait "$plant_pid" || status=$?
plant_pid=
[ "$status" -eq 0 ] || fail "plant ended with status $status"
[ -z "$(ls -A "$TMPDIR")" ] || fail "left behind: $(ls -A "$TMPDIR")"
leftovers=$(ls -A "$work" | grep growth || true)
[ -z "$leftovers" ] || fail "left behind: $leftovers"
echo "closed while the growth was saved: status 0, no GIF, no partial file, no scratch file"
stop_display

# --- Fitting the screen, at two device pixels to a logical one ---------------------------------
# 1920x1080 is a 960x540 logical screen, room enough; 1280x720 is 640x360, where the picture and the
# button shift.
for screen in 1920x1080 1280x720; do
  start_display "$screen"
  screen_w=${screen%x*} screen_h=${screen#*x}
  start_plant QT_SCALE_FACTOR=2
  read -r width height < <(client_size "$window")
  read -r client_x client_y frame_x frame_y frame_w frame_h < <(placement "$window")
  echo "on $screen at scale 2: client area ${width}x${height} at ($client_x,$client_y), frame ${frame_w}x${frame_h} at ($frame_x,$frame_y)"
  [ "$frame_x" -ge 0 ] && [ "$frame_y" -ge 0 ] && [ $((frame_x + frame_w)) -le "$screen_w" ] &&
    [ $((frame_y + frame_h)) -le "$screen_h" ] || fail "the window does not fit the $screen screen"
  read -r bx by bw bh < <(button_rect "$window" 2)
  # Whole within the client area but for the half logical pixel an odd device size rounds away.
  [ "$bx" -ge 0 ] && [ "$by" -ge 0 ] && [ $((bx + bw)) -le $((width + 1)) ] && [ $((by + bh)) -le $((height + 1)) ] &&
    [ $((client_x + width)) -le "$screen_w" ] && [ $((client_y + height)) -le "$screen_h" ] ||
    fail "the button (${bw}x${bh} at $bx,$by) is not in the visible client area"
  press_button "$window" 2
  dialog=$(window_titled 'Количество итераций:')
  [ -n "$dialog" ] || fail "on $screen, the button opened no dialog"
  read -r _ _ frame_x frame_y frame_w frame_h < <(placement "$dialog")
  [ "$frame_x" -ge 0 ] && [ "$frame_y" -ge 0 ] && [ $((frame_x + frame_w)) -le "$screen_w" ] &&
    [ $((frame_y + frame_h)) -le "$screen_h" ] || fail "the dialog does not fit the $screen screen"
  echo "the button (${bw}x${bh} at $bx,$by) opened the dialog, ${frame_w}x${frame_h} at ($frame_x,$frame_y)"
  if [ "$screen" = 1920x1080 ]; then
    # The dialog with its title bar, for the eye: its buttons read ОК and Отмена.
    import -window root -crop "${frame_w}x${frame_h}+${frame_x}+${frame_y}" +repage "$work/dialog.png"
    echo "the dialog's screenshot: $work/dialog.png"
    activate "$dialog"
    xdotool key Escape
    gone 'Количество итераций:' || fail "Escape did not cancel the dialog"
  else
    # The picture is shifted as the button is: the client area shows the saved canvas from the
    # button's shift on, at device resolution, and the saved picture replays at scale 2.
    before=$(picture_hash "$window")
    activate "$dialog"
    xdotool type --delay 20 1
    xdotool key Return
    wait_drawn "$window" "$before"
    save "$window" "$work/small.png"
    wait_file "$work/small.png"
    "$render" --replay "$work/small.png" --output "$work/small-replayed.png" --quiet
    same_pixels "$work/small.png" "$work/small-replayed.png" "small.png (scale 2) and plant-render --replay small.png"
    shift_x=$((button_x * 2 - bx)) shift_y=$((button_y * 2 - by))
    hide_button=(-fill white -draw "rectangle $((bx - 4)),$((by - 4)) $((bx + bw + 3)),$((by + bh + 3))")
    import -window "$window" "$work/small-window.png"
    convert "$work/small-window.png" "${hide_button[@]}" "$work/small-window-masked.png"
    convert "$work/small.png" -crop "${width}x${height}+${shift_x}+${shift_y}" +repage "${hide_button[@]}" \
      "$work/small-masked.png"
    same_pixels "$work/small-window-masked.png" "$work/small-masked.png" \
      "the client area and small.png shifted by ($shift_x,$shift_y)"
  fi
  close_window "$window"
  stop_display
done

# --- At fractional scales: every device pixel painted -----------------------------------------
# 1920x1061 device pixels are no whole number of logical ones at 2.25 or 2.5: the window's last
# device column or row lies beyond its drawing area (the whole logical pixels Qt paints), and must
# show the paper, not black. The drawing area equals the saved picture, shifted with the button,
# with white beyond, and the saved picture equals plant-render's.
start_display 1920x1080
for scale in 1.25 1.5 1.75 2.25 2.5; do
  start_plant QT_SCALE_FACTOR=$scale
  read -r width height < <(client_size "$window")
  # The button in device pixels, as Qt rounds the logical client area (to the nearer, up at a half).
  read -r shift_x shift_y bx by bw bh < <(awk -v w="$width" -v h="$height" -v s="$scale" \
    -v x="$button_x" -v y="$button_y" -v bw="$button_w" -v bh="$button_h" 'BEGIN {
      lw = int(w / s + 0.5); lh = int(h / s + 0.5)
      sx = x + bw - lw; if (sx < 0) sx = 0
      sy = y + bh - lh; if (sy < 0) sy = 0
      printf "%d %d %d %d %d %d\n", sx, sy, (x - sx) * s, (y - sy) * s, bw * s, bh * s }')
  before=$(picture_hash "$window")
  xdotool mousemove --window "$window" $((bx + bw / 2)) $((by + bh / 2)) click 1
  dialog=$(window_titled 'Количество итераций:')
  [ -n "$dialog" ] || fail "at scale $scale, СТАРТ opened no dialog"
  activate "$dialog"
  xdotool type --delay 20 1
  xdotool key Return
  wait_drawn "$window" "$before"
  save "$window" "$work/at-$scale.png"
  wait_file "$work/at-$scale.png"
  "$render" --replay "$work/at-$scale.png" --output "$work/at-$scale-replayed.png" --quiet
  same_pixels "$work/at-$scale.png" "$work/at-$scale-replayed.png" "at scale $scale, the saved picture and plant-render --replay"
  hide_button=(-fill white -draw "rectangle $((bx - 4)),$((by - 4)) $((bx + bw + 4)),$((by + bh + 4))")
  import -window "$window" "$work/at-$scale-window.png"
  convert "$work/at-$scale-window.png" "${hide_button[@]}" "$work/at-$scale-window-masked.png"
  read -r dx dy area_w area_h < <(awk -v sx="$shift_x" -v sy="$shift_y" -v s="$scale" -v w="$width" -v h="$height" \
    'function round(v) { return int(v + 0.5) } BEGIN {
      print round(sx * s), round(sy * s), int(int(w / s + 0.5) * s), int(int(h / s + 0.5) * s) }')
  convert "$work/at-$scale.png" -crop "${area_w}x${area_h}+${dx}+${dy}" +repage -background white \
    -extent "${width}x${height}" "${hide_button[@]}" "$work/at-$scale-masked.png"
  same_pixels "$work/at-$scale-window-masked.png" "$work/at-$scale-masked.png" \
    "at scale $scale, the ${area_w}x${area_h} drawing area of the ${width}x${height} client area and the saved picture shifted by ($dx,$dy), white beyond"
  close_window "$window"
done
stop_display
echo "PASS"
