#!/usr/bin/env bash
# The main job: builds everything and starts the installer, SkarnLauncher.exe,
# under Wine in a bare prefix of its own (build/win/run/prefix, reset first).
#   On the user's display when there is one (DISPLAY set and answering): the
#   installer is yours to drive.
#   Otherwise on a private Xvfb, where it walks through a default installation
#   by itself and saves a screenshot of each page (build/win/artifacts/run/).
# Then it prints where the launcher was installed, the files written, the
# uninstall entry and the shortcuts.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$SKARN_ROOT"
skarn_build_all

arguments=(
  --installer "$SKARN_ROOT/build/win/installer/SkarnLauncher.exe"
  --prefix "$SKARN_ROOT/build/win/run/prefix"
  --screenshots "$SKARN_ROOT/build/win/artifacts/run"
  --skarn-pack "$SKARN_ROOT/build/native/tools/skarn-pack/skarn-pack"
)
if [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
  skarn_log "starting SkarnLauncher.exe on $DISPLAY"
  arguments+=(--display "$DISPLAY")
else
  skarn_log "no display: a default installation on a private Xvfb"
fi
exec /usr/bin/python3 "$SKARN_ROOT/tests/e2e/run_installer.py" "${arguments[@]}"
