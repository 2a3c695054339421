#!/usr/bin/env bash
# skarn-pack hash against xxhsum (Debian's xxhash): xxhsum -H2 prints the
# canonical big-endian form (high half, then low half); the stored form is the
# same sixteen bytes in reverse order.
set -euo pipefail
skarn_pack=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

: >"$work/empty"
printf 'abc' >"$work/three"
head -c 241 /dev/urandom >"$work/241"
head -c 1048577 /dev/urandom >"$work/1m"

status=0
for file in "$work"/*; do
  canonical=$(xxhsum -H2 "$file" | cut -d' ' -f1)
  expected=$(echo "$canonical" | fold -w2 | tac | tr -d '\n')
  actual=$("$skarn_pack" hash "$file")
  if [[ $actual != "$expected" ]]; then
    echo "$(basename "$file"): skarn-pack $actual, xxhsum (reversed) $expected"
    status=1
  fi
done

if "$skarn_pack" hash "$work/missing" 2>"$work/error"; then
  echo "a missing file was hashed"
  status=1
elif ! grep -q missing "$work/error"; then
  echo "the error does not name the file: $(cat "$work/error")"
  status=1
fi
exit $status
