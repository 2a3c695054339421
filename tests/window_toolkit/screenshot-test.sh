#!/usr/bin/env bash
# Shows the toolkit demo window under Wine, takes a screenshot of the X screen and
# checks a few pixels of the presented frame. Xvfb has no compositor, so the
# window's per-pixel alpha is blended over the black root window.
# Usage: screenshot-test.sh WINE_RUN DEMO_EXE OUTPUT_PNG
set -euo pipefail
wine_run=$1
demo=$2
output=$3
mkdir -p "$(dirname "$output")"
rm -f "$output"
stop_file="$output.stop"
rm -f "$stop_file"
# Wine maps the Unix root to drive Z:.
"$wine_run" "$demo" 60 "Z:${stop_file//\//\\}" >/dev/null 2>&1 &
demo_pid=$!
# Wait until the window is on the screen; its first frame is presented before it is shown.
for _ in $(seq 1 200); do
  xdotool search --onlyvisible --name '^SkarnToolkitDemo$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 0.5
import -window root "$output"
touch "$stop_file"
wait "$demo_pid"
rm -f "$stop_file"

pixel() { convert "$output" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }

status=0
check() { # name x y r g b (screen coordinates; the window sits at 100, 100)
  local name=$1 x=$2 y=$3 r=$4 g=$5 b=$6 actual
  actual=$(pixel "$x" "$y")
  read -r ar ag ab <<<"$actual"
  if (( ${ar#-} - r > 3 || r - ar > 3 || ag - g > 3 || g - ag > 3 || ab - b > 3 || b - ab > 3 )); then
    echo "FAIL $name at $x,$y: got $actual, expected $r $g $b"
    status=1
  else
    echo "ok   $name at $x,$y: $actual"
  fi
}
check "half-transparent band" 105 105 122 45 24
check "opaque panel" 350 370 40 44 52
check "caption" 200 125 64 70 84
check "checkerboard dark cell" 141 181 32 96 192
check "disabled checkerboard" 301 181 19 57 115
check "quarter green over panel" 150 330 30 96 39
check "outside the window" 50 50 0 0 0
exit $status
