#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer, UndefinedBehavior-
# Sanitizer) and runs each fuzz target for SECONDS (default 60): the JSON reader,
# package extraction, and DecompressStream against libzstd. A developer tool, not
# part of scripts/test.sh.
#
# Each target starts from the seeds make_fuzz_seeds writes and keeps what it
# finds in build/fuzz/corpus/TARGET, so a later run goes on from there. A crash
# stops that target; its input is kept in build/fuzz/crashes/ and the script
# ends with status 1 after the other targets have run. Once the fault is
# mended, that input goes into fuzz/regression/TARGET/, which the tests replay.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$SKARN_ROOT"

seconds=${1:-60}
[[ $seconds =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2; }

skarn_ensure_packages "${SKARN_FUZZ_PACKAGES[@]}"
skarn_log "building fuzz"
skarn_build fuzz

out=$SKARN_ROOT/build/fuzz
"$out/fuzz/make_fuzz_seeds" "$out/seeds"
mkdir -p "$out/crashes"
# The extraction target writes below the temporary folder; keep it in the build tree.
export TMPDIR=$out/scratch
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"

status=0
for target in json_reader extract_files decompress_stream; do
  corpus=$out/corpus/$target
  mkdir -p "$corpus"
  # Inputs that once made a target fail start the search too.
  kept=()
  [[ -d fuzz/regression/$target ]] && kept=("fuzz/regression/$target")
  skarn_log "fuzzing $target for ${seconds}s"
  if ! "$out/fuzz/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$out/crashes/$target-" "$corpus" "$out/seeds/$target" "${kept[@]}" \
      >"$out/$target.log" 2>&1; then
    status=1
    skarn_log "$target failed: see $out/$target.log and $out/crashes/"
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "$out/$target.log" >&2 || true
done
rm -rf "$TMPDIR"
exit $status
