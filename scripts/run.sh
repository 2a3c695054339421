#!/usr/bin/env bash
# The main job: builds everything and shows the package decoding on a real input.
#   scripts/run.sh [DIR]   DIR defaults to the project's tools/ folder
# The demonstration packs DIR's files into one zstd frame, splits the frame back
# into the files with the installer's decompressor and checks every piece's
# XXH3-128 digest against the original file.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
demo_dir=$(cd "${1:-$SKARN_ROOT/tools}" && pwd)
cd "$SKARN_ROOT"
skarn_ensure_packages
skarn_log "building native"
skarn_build native
skarn_log "building win"
skarn_build win
skarn_log "demo: decoding $demo_dir"
build/native/tools/skarn-pack/skarn-pack demo "$demo_dir"
