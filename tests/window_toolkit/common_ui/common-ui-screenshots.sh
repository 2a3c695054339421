#!/usr/bin/env bash
# Shows the message boxes and the strip of styled widgets under Wine, keeps a
# screenshot of each (the test's artefacts) and checks a few things on them:
# where the boxes stand and the colours of the buttons' looks. Xvfb has no
# compositor, so per-pixel alpha is blended over the black root window.
# Usage: common-ui-screenshots.sh WINE_RUN DEMO_EXE OUTPUT_DIR
set -euo pipefail
wine_run=$1
demo=$2
out=$3
mkdir -p "$out"
status=0

fail() { echo "FAIL $*"; status=1; }

# shot MODE WINDOW_NAME PNG [OTHER_NAME]: runs the demo until its window is up,
# photographs the screen and reads the window's geometry (and the other's).
shot() {
  local mode=$1 name=$2 png=$3 other=${4:-} stop="$3.stop"
  rm -f "$png" "$stop"
  # The looks are set by the demo itself: a pointer left over the window by an
  # earlier test would move the hover away from the button that shows it.
  xdotool mousemove 0 0 >/dev/null 2>&1 || true
  # Wine maps the Unix root to drive Z:.
  "$wine_run" "$demo" "$mode" 60 "Z:${stop//\//\\}" >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 1 200); do
    xdotool search --onlyvisible --name "^${name}\$" >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 0.7
  import -window root "$png"
  geometry=$(xdotool search --onlyvisible --name "^${name}\$" getwindowgeometry --shell 2>/dev/null | head -3 || true)
  other_geometry=""
  if [[ -n $other ]]; then
    other_geometry=$(xdotool search --onlyvisible --name "^${other}\$" getwindowgeometry --shell 2>/dev/null | head -3 || true)
  fi
  touch "$stop"
  wait "$pid" || fail "$mode: the demo failed"
  rm -f "$stop"
}

# The window's screen position from the geometry shot() read.
position() { eval "$geometry"; echo "$X $Y"; }

pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:; }

# golden PNG X Y NAME: the filled button's warm gold (red high, blue well below it).
golden() {
  read -r r g b <<<"$(pixel "$1" "$2" "$3")"
  if (( r > 170 && g > 120 && r - b > 60 )); then echo "ok   $4: $r $g $b"; else fail "$4: $r $g $b is not gold"; fi
}

screen_w=$(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1] }')
screen_h=$(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[2] }')

# The one-button error box over nothing: its 590 x 284 panel centred on the screen.
shot error "错误" "$out/message-box-error.png"
read -r bx by <<<"$(position)"
expected_x=$(( (screen_w - 590) / 2 - 10 )); expected_y=$(( (screen_h - 284) / 2 - 10 ))
if [[ $bx == "$expected_x" && $by == "$expected_y" ]]; then echo "ok   error box at $bx,$by"; else fail "error box at $bx,$by, expected $expected_x,$expected_y"; fi
golden "$out/message-box-error.png" $((bx + 250)) $((by + 238)) "error box: its one button, centred"
read -r r g b <<<"$(pixel "$out/message-box-error.png" $((bx + 120)) $((by + 238)))"
(( r < 80 && g < 80 && b < 80 )) && echo "ok   error box: no cancel button" || fail "error box: something at the cancel button's place: $r $g $b"
read -r r g b <<<"$(pixel "$out/message-box-error.png" $((bx - 30)) $((by + 100)))"
[[ "$r $g $b" == "0 0 0" ]] && echo "ok   outside the box" || fail "outside the box: $r $g $b"

# The two-button question over an installer-sized owner: panel over panel.
shot quit "提示" "$out/message-box-quit.png" SkarnOwner
read -r bx by <<<"$(position)"
read -r ox oy <<<"$(geometry=$other_geometry; position)"
# (718 - 590) / 2 + 18 - 10 = 72 and (394 - 284) / 2 + 40 - 10 = 85
if (( bx - ox == 72 && by - oy == 85 )); then echo "ok   quit box over its owner"; else fail "quit box at $bx,$by over an owner at $ox,$oy"; fi
golden "$out/message-box-quit.png" $((bx + 380)) $((by + 238)) "quit box: the confirm button"
read -r r g b <<<"$(pixel "$out/message-box-quit.png" $((bx + 120)) $((by + 238)))"
(( r > 150 && r - b < 50 )) && echo "ok   quit box: the pale cancel button" || fail "quit box: cancel button $r $g $b"

# The strip: each column shows one look of the same widgets.
shot widgets SkarnWidgetStrip "$out/widget-strip.png"
read -r sx sy <<<"$(position)"
read -r nr ng nb <<<"$(pixel "$out/widget-strip.png" $((sx + 20 + 60)) $((sy + 32 + 20)))"
read -r hr hg hb <<<"$(pixel "$out/widget-strip.png" $((sx + 340 + 60)) $((sy + 32 + 20)))"
read -r pr pg pb <<<"$(pixel "$out/widget-strip.png" $((sx + 660 + 60)) $((sy + 32 + 20)))"
read -r dr dg db <<<"$(pixel "$out/widget-strip.png" $((sx + 980 + 60)) $((sy + 32 + 20)))"
echo "     Btn1st normal $nr $ng $nb, hover $hr $hg $hb, pressed $pr $pg $pb, disabled $dr $dg $db"
(( hr + hg + hb > nr + ng + nb )) && echo "ok   hover is brighter" || fail "hover is not brighter"
(( pr + pg + pb < nr + ng + nb )) && echo "ok   pressed is darker" || fail "pressed is not darker"
(( dr - db < 6 && db - dr < 6 && nr - nb > 40 )) && echo "ok   disabled is grey" || fail "disabled is not grey"
exit $status
