#!/usr/bin/env bash
# Builds both presets and runs every test: natively under the sanitizers, and the
# Windows build under Wine (windows on a private Xvfb display).
#
#   scripts/test.sh [-R REGEX]
#
# -R runs only the tests whose names match REGEX (ctest's -R) in both builds,
# with the display and the Wine prefixes they need. A build where none matches
# is not a failure; a REGEX that matches no test anywhere is.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$SKARN_ROOT"

usage() { echo "usage: scripts/test.sh [-R REGEX]" >&2; exit 2; }
select=()
while (($# > 0)); do
  case $1 in
    -R)
      (($# >= 2)) && [[ -n $2 ]] || usage
      select=(-R "$2" --no-tests=ignore)
      shift 2
      ;;
    *) usage ;;
  esac
done

# ran_tests BUILD_DIR: whether the last ctest run there ran any test.
ran_tests() { grep -qE '^[0-9]+/[0-9]+ Testing: ' "$1/Testing/Temporary/LastTest.log" 2>/dev/null; }

skarn_build_all
skarn_window_session_start "$SKARN_ROOT/build/win"
skarn_wine_start_bare "$SKARN_ROOT/build/win"

status=0
skarn_log "testing native"
ctest --preset native "${select[@]}" || status=1
matched=0
ran_tests build/native && matched=1
skarn_log "testing win (Wine)"
# A Wine process start can fail now and then under heavy load before the test
# program runs at all, so each failed test gets one more run. Every test that
# needed it is named: a test that fails now and then must not pass unseen.
failed_log=$SKARN_ROOT/build/win/Testing/Temporary/LastTestsFailed.log
rm -f "$failed_log"
win_status=0
ctest --preset win "${select[@]}" || win_status=1
ran_tests build/win && matched=1
if ((win_status)); then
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
if ((${#select[@]} > 0 && !matched)); then
  echo "no test matches ${select[1]}" >&2
  status=1
fi
exit $status
