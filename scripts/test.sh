#!/usr/bin/env bash
# Builds both presets and runs every test: natively under the sanitizers, and the
# Windows build under Wine (windows on a private Xvfb display).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$SKARN_ROOT"

skarn_ensure_packages
skarn_log "building native"
skarn_build native
skarn_log "building win"
skarn_build win

cleanup() {
  skarn_wine_stop
  skarn_xvfb_stop
}
trap cleanup EXIT

skarn_xvfb_start
skarn_wine_start "$SKARN_ROOT/build/win"
skarn_wine_start_bare "$SKARN_ROOT/build/win"

status=0
skarn_log "testing native"
ctest --preset native || status=1
skarn_log "testing win (Wine)"
# A Wine process start can fail now and then under heavy load before the test
# program runs at all; one more try tells that apart from a failing test.
ctest --preset win --repeat until-pass:2 || status=1
exit $status
