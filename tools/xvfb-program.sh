# Shell functions for running the real program on a virtual X server (Xvfb), sourced by the
# scripts that take its screenshots and measure it. Needs Xvfb, xdotool, xprop, xwininfo and
# ImageMagick's import (tools/install-deps.sh installs them).
#
#   start_xvfb WIDTHxHEIGHT      starts Xvfb on a free display and exports DISPLAY
#   start_program BUILD [VAR=value ...]
#                                starts BUILD/mirelvaxto with SDL's dummy audio (or the given
#                                variables) and sets PROGRAM_PID; waits for its two windows
#   window_named NAME            the id of the program's window with that caption
#   show_control_window          shrinks the display window (a double click), moves it to the
#                                bottom-right corner and presses the hide key until the control
#                                window can be seen
#   press_hide_key_until shown|hidden
#   control_click X Y            clicks at a place of the control window's client area
#   apply_settings defaults|period|filters
#                                with the control window shown: types the frame period 10 ms for
#                                "period" and "filters" and ticks the filter boxes for "filters";
#                                then hides the control window and makes the display full-screen
#                                again
#   stop_all                     ends the program and the server

start_xvfb() {
  local fifo
  fifo=$(mktemp -u) && mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -br -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$number"
}

window_named() {
  local id
  for id in $(xdotool search --pid "$PROGRAM_PID" 2>/dev/null); do
    if xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -qF "= \"$1\""; then echo "$id"; return 0; fi
  done
  return 1
}

wait_for_window() {
  local i id
  for i in $(seq 1 300); do
    id=$(window_named "$1") && xwininfo -id "$id" | grep -q IsViewable && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window \"$1\" appeared" >&2
  return 1
}

start_program() {
  local build=$1; shift
  env QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$@" "$build/mirelvaxto" >/dev/null 2>&1 &
  PROGRAM_PID=$!
  CONTROL_WINDOW=$(wait_for_window "Окно контроля и отладки")
  DISPLAY_WINDOW=$(wait_for_window "Mirelvaxto")
}

# The hide key is looked at once a second and toggles at each look while it is down: a press of
# 1.1 s toggles once or now and then twice, so it is pressed until the opacity is the one wanted.
# want: "shown" or "hidden".
press_hide_key_until() {
  local i
  for i in 1 2 3 4 5; do
    if xprop -id "$CONTROL_WINDOW" _NET_WM_WINDOW_OPACITY | grep -q "= 0$"; then
      [ "$1" = hidden ] && return 0
    else
      [ "$1" = shown ] && return 0
    fi
    xdotool windowfocus --sync "$DISPLAY_WINDOW" keydown 1 sleep 1.1 keyup 1
    sleep 2
  done
  echo "the hide key did not make the control window $1" >&2
  return 1
}

show_control_window() {
  local w h
  read -r w h < <(xdotool getdisplaygeometry)
  xdotool mousemove $((w / 2)) $((h / 2)) sleep 0.2 click --repeat 2 --delay 80 1
  sleep 0.5
  # Out of the control window's way, into the screen's bottom-right corner, as a user drags it.
  xdotool windowmove "$DISPLAY_WINDOW" $((w - 300)) $((h - 300))
  press_hide_key_until shown
  CONTROL_X=$(xwininfo -id "$CONTROL_WINDOW" | awk '/Absolute upper-left X/ { print $4 }')
  CONTROL_Y=$(xwininfo -id "$CONTROL_WINDOW" | awk '/Absolute upper-left Y/ { print $4 }')
}

control_click() {
  xdotool mousemove $((CONTROL_X + $1)) $((CONTROL_Y + $2)) sleep 0.2 click 1
}

apply_settings() {
  local w h
  if [ "$1" != defaults ]; then
    control_click 770 112  # the frame period
    xdotool key ctrl+a type 10
  fi
  if [ "$1" = filters ]; then
    control_click 618 235  # filters on/off
    control_click 743 210  # glow
    control_click 743 235  # negative
  fi
  press_hide_key_until hidden
  read -r w h < <(xdotool getdisplaygeometry)
  xdotool mousemove $((w - 150)) $((h - 150)) sleep 0.2 click --repeat 2 --delay 80 1
  sleep 1
}

stop_all() {
  if [ -n "${PROGRAM_PID:-}" ]; then
    kill "$PROGRAM_PID" 2>/dev/null || true
    wait "$PROGRAM_PID" 2>/dev/null || true
  fi
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  PROGRAM_PID= XVFB_PID=
}
