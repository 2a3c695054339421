#!/usr/bin/env bash
# The installer's benchmarks under Wine, in a bare prefix on a private Xvfb
# (bench/installer/install_bench.py says how each is measured):
#   - install time: SkarnLauncherBench.exe, the installer with the full-size
#     benchmark package as its launcher package, from the install click to the
#     finish page, against skarn-extract.exe on the same package, RUNS
#     alternating runs each (default 5), medians and their ratio; at scale 1,
#     then at scale 2 (a prefix at 192 DPI);
#   - responsiveness: WM_NULL sent to the installer's window every 10 ms while
#     it installs that package (SKARN_BENCH_PROBE_RUNS runs, default 3), 99th
#     percentile and maximum of the answer times;
#   - the welcome page's frame at scale 1 against the same frame drawn with
#     plain GDI+ calls;
#   - not timed: at both scales, every frame of the progress page of one more
#     installation read, its status text against its bar.
#
#   bench/installer_bench.sh [RUNS]      (scratch space: $SKARN_BENCH_DIR or build/bench/scratch)
#
# SkarnLauncherBench.exe embeds a 180 MB package: it is a target of the win
# build tree that only this script asks for (the cache entry
# SKARN_BENCH_LAUNCHER_PACKAGE names the package), so the normal build neither
# builds nor embeds it; nor does it build the other benchmark programs.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"
source "$(dirname "$0")/bench_package.sh"
cd "$SKARN_ROOT"

runs=${1:-5}
probe_runs=${SKARN_BENCH_PROBE_RUNS:-3}
scratch=${SKARN_BENCH_DIR:-$SKARN_ROOT/build/bench/scratch}
skarn_bench_package "$scratch"
package=$(realpath "$scratch/launcher.pkg")

win=$SKARN_ROOT/build/win
skarn_build win >/dev/null
if [[ $(grep -s '^SKARN_BENCH_LAUNCHER_PACKAGE:' "$win/CMakeCache.txt" | cut -d= -f2-) != "$package" ]]; then
  cmake -S "$SKARN_ROOT" -B "$win" -DSKARN_BENCH_LAUNCHER_PACKAGE="$package" >/dev/null
fi
skarn_log "building SkarnLauncherBench.exe and the benchmark programs"
cmake --build "$win" --target SkarnLauncherBench WelcomeFrameBench ResponsivenessProbe >/dev/null

/usr/bin/python3 "$SKARN_ROOT/bench/installer/install_bench.py" \
  --installer "$win/bench/installer/SkarnLauncherBench.exe" \
  --extract "$win/tools/skarn-extract/skarn-extract.exe" \
  --probe "$win/bench/installer/ResponsivenessProbe.exe" \
  --frame-bench "$win/bench/installer/WelcomeFrameBench.exe" \
  --progress-reference "$win/tests/e2e/ProgressReference.exe" \
  --package "$package" --listing "$scratch/entries.txt" \
  --scratch "$scratch/installer" --runs "$runs" --probe-runs "$probe_runs"
