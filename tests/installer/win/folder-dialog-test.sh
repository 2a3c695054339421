#!/usr/bin/env bash
# Drives the system folder dialog with real keys on the X display: once typing a
# folder and accepting it, once cancelling it, once with no title of ours.
# Usage: folder-dialog-test.sh WINE_RUN PROBE_EXE WORK_DIR
set -euo pipefail
wine_run=$1
probe=$2
work=$3
mkdir -p "$work"
status=0

# Waits for a visible window whose name matches the pattern; prints its id.
find_window() {
  local id=
  for _ in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [[ -n $id ]] && break
    sleep 0.1
  done
  echo "$id"
}

# run_case NAME TITLE WINDOW_PATTERN KEYS... ; leaves the probe's output in $work/NAME.txt
run_case() {
  local name=$1 title=$2 pattern=$3
  shift 3
  local output="$work/$name.txt"
  rm -f "$output"
  # Wine maps the Unix root to drive Z:.
  "$wine_run" "$probe" "Z:${output//\//\\}" "$title" >/dev/null 2>&1 &
  local pid=$!
  local id
  id=$(find_window "$pattern")
  if [[ -z $id ]]; then
    echo "FAIL $name: no dialog window matching '$pattern'"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    status=1
    return
  fi
  sleep 0.5
  # No window manager runs on the test display: give the dialog the focus directly.
  xdotool windowfocus --sync "$id"
  for keys in "$@"; do
    if [[ $keys == type:* ]]; then
      xdotool type --delay 30 "${keys#type:}"
    else
      xdotool key "$keys"
    fi
  done
  wait "$pid" || { echo "FAIL $name: the probe ended with $?"; status=1; }
}

expect() { # NAME EXPECTED_CONTENT
  local actual
  actual=$(cat "$work/$1.txt" 2>/dev/null || echo "(no output)")
  if [[ $actual == "$2" ]]; then
    echo "ok   $1"
  else
    printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$actual"
    status=1
  fi
}

run_case picked '选择文件夹' '^选择文件夹$' 'type:C:\skarn-dialog-test\picked' Return
expect picked $'result=1\nfolder=C:\\skarn-dialog-test\\picked\nreferences-left=0'

run_case cancelled '选择文件夹' '^选择文件夹$' Escape
expect cancelled $'result=0\nfolder=\nreferences-left=0'

# Without a title of ours the dialog keeps its own.
run_case untitled '' '^Select Folder$' Escape
expect untitled $'result=0\nfolder=\nreferences-left=0'

exit $status
