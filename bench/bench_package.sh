# Sourced by the benchmark scripts (after scripts/lib/common.sh): the full-size
# benchmark package, shaped like the product's launcher package (91 files,
# 375,360,078 bytes), made once in the scratch folder.
#
# skarn_bench_package SCRATCH: builds the bench preset, then, unless they are
# there, writes the payload (SCRATCH/payload), packs it (SCRATCH/launcher.pkg,
# zstd level 3) and lists its entries (SCRATCH/entries.txt: name, a tab, size,
# one line each, in the package's order).
skarn_bench_package() {
  local scratch=$1
  mkdir -p "$scratch"
  skarn_build bench >/dev/null
  local pack=$SKARN_ROOT/build/bench/tools/skarn-pack/skarn-pack
  local maker=$SKARN_ROOT/build/bench/bench/make-bench-payload
  if [[ ! -f $scratch/launcher.pkg ]]; then
    skarn_log "generating the payload and the package (once)"
    rm -rf "$scratch/payload"
    "$maker" "$scratch/payload"
    "$pack" launcher --level 3 "$scratch/payload" "$scratch/launcher.pkg.part"
    mv "$scratch/launcher.pkg.part" "$scratch/launcher.pkg"
  fi
  if [[ ! -f $scratch/entries.txt ]]; then
    (cd "$scratch/payload" && find . -type f -printf '%P\t%s\n' | LC_ALL=C sort) >"$scratch/entries.txt.part"
    mv "$scratch/entries.txt.part" "$scratch/entries.txt"
  fi
}
