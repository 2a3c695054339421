#!/usr/bin/env bash
# Builds both presets and runs every test: natively under the sanitizers, and the
# Windows build under Wine (windows on a private Xvfb display).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$SKARN_ROOT"

skarn_build_all
skarn_window_session_start "$SKARN_ROOT/build/win"
skarn_wine_start_bare "$SKARN_ROOT/build/win"

status=0
skarn_log "testing native"
ctest --preset native || status=1
skarn_log "testing win (Wine)"
# A Wine process start can fail now and then under heavy load before the test
# program runs at all, so each failed test gets one more run. Every test that
# needed it is named: a test that fails now and then must not pass unseen.
failed_log=$SKARN_ROOT/build/win/Testing/Temporary/LastTestsFailed.log
rm -f "$failed_log"
if ! ctest --preset win; then
  if [[ ! -s $failed_log ]]; then
    status=1 # ctest itself failed; there is nothing to retry
  else
    mapfile -t retried < <(cut -d: -f2- "$failed_log")
    skarn_log "retrying once: ${retried[*]}"
    still_failing=()
    # The list is left as it was when every retried test passes.
    if ! ctest --preset win --rerun-failed; then
      mapfile -t still_failing < <(cut -d: -f2- "$failed_log")
      status=1
    fi
    for name in "${retried[@]}"; do
      if printf '%s\n' "${still_failing[@]}" | grep -qxF -- "$name"; then
        echo "retried: $name (failed again)"
      else
        echo "retried: $name (passed on retry)"
      fi
    done
  fi
fi
exit $status
