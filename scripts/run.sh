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
skarn_build_all
skarn_log "demo: decoding $demo_dir"
build/native/tools/skarn-pack/skarn-pack demo "$demo_dir"

# The Windows build's extraction, under Wine, on the launcher package that the
# build embeds: every file is written and verified by the installer's own code.
package=$SKARN_ROOT/build/win/resources/generated/LAUNCHER.pkg
target=$SKARN_ROOT/build/win/run-extract
rm -rf "$target"
trap skarn_wine_stop EXIT
skarn_wine_start "$SKARN_ROOT/build/win"
skarn_log "Windows build under Wine: extracting $package"
build/win/wine-run build/win/tools/skarn-extract/skarn-extract.exe \
  "Z:${package//\//\\}" "Z:${target//\//\\}"
(cd "$target" && find . -type f -printf '%10s  %P\n' | LC_ALL=C sort -k2)
