#!/usr/bin/env bash
# Extraction benchmark: a package shaped like the product's launcher package
# (91 files, 375,360,078 bytes, the largest 157,798,216), extracted and verified
# by `skarn-pack extract` (the installer's own code, native, optimised) against
# the same work done by the zstd command-line tool and `xxhsum -H2`: decompress
# the frame into the same files, then hash them. The two alternate RUNS times;
# the script prints the medians, their ratio and the peak memory of each.
# Optionally (SKARN_BENCH_WINE=1) it also times the Windows build of the same
# extraction under Wine.
#
#   bench/extract_bench.sh [RUNS]        (scratch space: $SKARN_BENCH_DIR or build/bench/scratch)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"
source "$(dirname "$0")/bench_package.sh"
cd "$SKARN_ROOT"

runs=${1:-5}
scratch=${SKARN_BENCH_DIR:-$SKARN_ROOT/build/bench/scratch}
skarn_bench_package "$scratch"
pack=$SKARN_ROOT/build/bench/tools/skarn-pack/skarn-pack
package=$scratch/launcher.pkg
listing=$scratch/entries.txt

# The peer needs the frame alone and the entries' names and sizes (the listing).
frame=$scratch/frame.zst
if [[ ! -f $frame ]]; then
  directory_size=$(/usr/bin/python3 - "$package" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read(1 << 20)
count, = struct.unpack_from("<i", data, 0)
at = 4
for _ in range(count):
    length = shift = 0
    while True:
        byte = data[at]; at += 1
        length |= (byte & 0x7F) << shift; shift += 7
        if byte < 0x80: break
    at += length + 4 + 16
print(at)
PY
)
  tail -c +"$((directory_size + 1))" "$package" >"$frame"
fi

ours_out=$scratch/ours
peer_out=$scratch/peer
peer_script=$scratch/peer.sh
cat >"$peer_script" <<PEER
#!/usr/bin/env bash
set -euo pipefail
rm -rf "$peer_out"; mkdir -p "$peer_out"; cd "$peer_out"
zstd -q -d -c --long=27 "$frame" | {
  while IFS=\$'\t' read -r -u 3 name size; do
    mkdir -p "\$(dirname "\$name")"
    dd of="\$name" bs=1M count="\$size" iflag=count_bytes,fullblock status=none
  done 3<"$listing"
}
cut -f1 "$listing" | tr '\n' '\0' | xargs -0 xxhsum -H2 >/dev/null
PEER
chmod +x "$peer_script"
# A lower bound for the peer: the whole content into one file, hashed once.
bound_script=$scratch/peer-one-file.sh
cat >"$bound_script" <<BOUND
#!/usr/bin/env bash
set -euo pipefail
rm -rf "$peer_out.one"; mkdir -p "$peer_out.one"
zstd -q -d -f --long=27 "$frame" -o "$peer_out.one/all.bin"
xxhsum -H2 "$peer_out.one/all.bin" >/dev/null
BOUND
chmod +x "$bound_script"

time_of() { # command... -> prints "seconds peak_kib"
  /usr/bin/time -f '%e %M' -o "$scratch/time.txt" "$@" >/dev/null 2>&1
  cat "$scratch/time.txt"
}

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

ours_times=() peer_times=() bound_times=() ours_mem=0 peer_mem=0
for ((i = 1; i <= runs; i++)); do
  rm -rf "$ours_out"
  read -r t m < <(time_of "$pack" extract "$package" "$ours_out")
  ours_times+=("$t"); ((m > ours_mem)) && ours_mem=$m
  read -r t m < <(time_of "$peer_script")
  peer_times+=("$t"); ((m > peer_mem)) && peer_mem=$m
  read -r t m < <(time_of "$bound_script")
  bound_times+=("$t")
  skarn_log "run $i: ours ${ours_times[-1]} s, peer ${peer_times[-1]} s"
done

# Both sides wrote the same files.
cmp -s <(cd "$ours_out" && find . -type f -printf '%P\t%s\n' | LC_ALL=C sort) "$listing" || { echo "ours: wrong files" >&2; exit 1; }
cmp -s "$ours_out/$(head -1 "$listing" | cut -f1)" "$peer_out/$(head -1 "$listing" | cut -f1)" || { echo "outputs differ" >&2; exit 1; }

ours=$(printf '%s\n' "${ours_times[@]}" | median)
peer=$(printf '%s\n' "${peer_times[@]}" | median)
echo "package: $(stat -c %s "$package") bytes, $(wc -l <"$listing") entries, $(awk -F'\t' '{ s += $2 } END { print s }' "$listing") bytes unpacked"
echo "skarn-pack extract: median ${ours} s over $runs runs, peak RSS ${ours_mem} KiB"
echo "zstd + xxhsum -H2:  median ${peer} s over $runs runs, peak RSS ${peer_mem} KiB (largest process)"
bound=$(printf '%s\n' "${bound_times[@]}" | median)
awk -v o="$ours" -v p="$peer" 'BEGIN { printf "ratio ours/peer: %.3f (target <= 1.2)\n", o / p }'
awk -v o="$ours" -v b="$bound" 'BEGIN { printf "ratio ours/(zstd to one file + xxhsum, a lower bound for the peer, median %s s): %.3f\n", b, o / b }'
rm -rf "$peer_out.one"

if [[ ${SKARN_BENCH_WINE:-0} == 1 ]]; then
  win_tool=$SKARN_ROOT/build/win/tools/skarn-extract/skarn-extract.exe
  skarn_build win >/dev/null || { echo "the win build failed" >&2; exit 1; }
  # Fails harmlessly when this prefix's server is already up.
  skarn_wine_start "$SKARN_ROOT/build/win" || true
  trap skarn_wine_stop EXIT
  wine_pkg=$(winepath -w "$package" 2>/dev/null)
  wine_out=$(winepath -w "$scratch/wine-out" 2>/dev/null)
  wine_times=() wine_mem=0
  for ((i = 1; i <= runs; i++)); do
    rm -rf "$scratch/wine-out"
    read -r t m < <(time_of wine "$win_tool" "$wine_pkg" "$wine_out")
    wine_times+=("$t"); ((m > wine_mem)) && wine_mem=$m
  done
  diff -rq "$scratch/wine-out" "$ours_out" >/dev/null || { echo "the Windows build wrote other files" >&2; exit 1; }
  echo "Windows build under Wine: median $(printf '%s\n' "${wine_times[@]}" | median) s over $runs runs (process start included), peak RSS ${wine_mem} KiB"
fi
