#!/usr/bin/env bash
# Runs every benchmark and prints ratios against peers measured in the same run:
# XXH3-128 and piecewise decompression (Google Benchmark, repetitions interleaved
# at random so that load from elsewhere hits both sides alike), extraction of a
# full-size package, one toolkit frame and one keystroke under Wine, and the
# installer under Wine: its install time with the full-size package, its
# window's answer times meanwhile, and its welcome page's frame.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$SKARN_ROOT"
skarn_ensure_packages
skarn_build bench

out=$SKARN_ROOT/build/bench/results
mkdir -p "$out"
for program in skarn_bench_xxhash3 skarn_bench_zstd; do
  skarn_log "running $program"
  "build/bench/bench/$program" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$program.json" --benchmark_out_format=json >/dev/null
done

python3 - "$out" <<'PY'
import json, sys, pathlib
# Median throughput of each benchmark, then ours over the peer's.
pairs = [("OursOneShot", "ReferenceOneShot", "XXH3-128 one-shot vs libxxhash XXH3_128bits"),
         ("OursStreaming", "ReferenceStreaming", "XXH3-128 streaming (64 KiB updates) vs libxxhash"),
         ("OursInPieces", "PlainLoop", "DecompressStream in 1 MiB pieces vs plain ZSTD_decompressStream loop"),
         ("OursInPiecesWithSetUp", "PlainLoopWithSetUp", "the same, decompressor made per frame")]
rates = {}
for path in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            rates[b["run_name"]] = b["bytes_per_second"]
for ours, peer, title in pairs:
    args = sorted({name.split("/", 1)[1] if "/" in name else "" for name in rates if name.split("/")[0] == ours},
                  key=lambda a: int(a) if a else 0)
    for arg in args:
        suffix = "/" + arg if arg else ""
        a, b = rates.get(ours + suffix), rates.get(peer + suffix)
        if a and b:
            size = f" {int(arg):>8} B" if arg else ""
            print(f"{title}{size}: {a / 1e9:7.2f} GB/s vs {b / 1e9:7.2f} GB/s = {a / b:.2f}x")
PY

# Extraction of a full-size package against zstd + xxhsum (and the Windows build
# under Wine), then the toolkit's frame against plain drawing calls under Wine,
# then the installer itself.
SKARN_BENCH_WINE=1 bash "$SKARN_ROOT/bench/extract_bench.sh" "${SKARN_BENCH_RUNS:-5}"
bash "$SKARN_ROOT/bench/toolkit_bench.sh"
bash "$SKARN_ROOT/bench/installer_bench.sh" "${SKARN_BENCH_INSTALL_RUNS:-7}"
