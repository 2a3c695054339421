#!/usr/bin/env bash
# Shows the text field demo under Wine twice (a Chinese path with a selection, and
# with an input-method composition underlined at the caret), takes a screenshot of
# the window each time and checks the points the demo names: the selection's
# opaque blue, the underline's white, the text's surroundings. Xvfb has no
# compositor: what the screen shows is the presented frame itself.
# Usage: input-field-screenshots.sh WINE_RUN DEMO_EXE OUTPUT_DIR
set -euo pipefail
wine_run=$1
demo=$2
output_dir=$3
mkdir -p "$output_dir"

status=0
for mode in selection composition; do
  output=$output_dir/input-field-$mode.png
  stop_file=$output_dir/input-field-$mode.stop
  points=$output_dir/input-field-$mode.points
  rm -f "$output" "$stop_file" "$points"
  # Wine maps the Unix root to drive Z:.
  "$wine_run" "$demo" "$mode" 60 "Z:${stop_file//\//\\}" "Z:${points//\//\\}" >/dev/null 2>&1 &
  demo_pid=$!
  window=
  for _ in $(seq 1 200); do
    window=$(xdotool search --onlyvisible --name '^SkarnFieldDemo$' 2>/dev/null | head -1) && [[ -n $window && -s $points ]] && break
    sleep 0.1
  done
  sleep 0.6
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
  full=$output_dir/input-field-$mode-screen.png
  import -window root "$full"
  touch "$stop_file"
  wait "$demo_pid"
  rm -f "$stop_file"

  while read -r colour x y; do
    actual=$(convert "$full" -format "%[fx:int(255*p{$x,$y}.r)] %[fx:int(255*p{$x,$y}.g)] %[fx:int(255*p{$x,$y}.b)]" info:)
    read -r r g b <<<"$actual"
    case $colour in
      blue) ok=$(( r == 0 && g == 0 && b == 255 )) ;;
      white) ok=$(( r == 255 && g == 255 && b == 255 )) ;;
      dark) ok=$(( r < 100 && g < 100 && b < 100 )) ;;
      *) ok=0 ;;
    esac
    if (( ok )); then
      echo "ok   $mode: $colour at $x,$y ($actual)"
    else
      echo "FAIL $mode: $colour expected at $x,$y, got $actual"
      status=1
    fi
  done <"$points"
  rm -f "$full" "$points"
done
exit $status
