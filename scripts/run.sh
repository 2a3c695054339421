#!/usr/bin/env bash
# The main job: builds everything and shows the package decoding on a real input.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$SKARN_ROOT"
skarn_ensure_packages
skarn_build native
skarn_build win
