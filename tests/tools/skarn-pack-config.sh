#!/usr/bin/env bash
# skarn-pack config / config-decode against independent peers: Python's json
# module writes the expected compact text, and the OpenSSL tool decrypts the
# blocks on its own with the program's private key.
set -euo pipefail
pack=$1
document=$2
keys=$3
command -v openssl >/dev/null || { echo "openssl is required (Debian package openssl)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$pack" config "$document" "$work/INSTCFG" >/dev/null
size=$(stat -c %s "$work/INSTCFG")
[ "$size" -eq 512 ] || { echo "INSTCFG is $size bytes, not 512"; exit 1; }

# The same document gives the same resource on every build.
"$pack" config "$document" "$work/again" >/dev/null
cmp -s "$work/INSTCFG" "$work/again" || { echo "two runs on the same document gave different resources"; exit 1; }

expected=$(python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1])), separators=(",", ":")))' "$document")
decoded=$("$pack" config-decode "$work/INSTCFG")
[ "$decoded" = "$expected" ] || { echo "config-decode gave: $decoded"; echo "expected: $expected"; exit 1; }

sed -n '/DecodeKey =/,/;/p' "$keys" | grep -o '"[^"]*"' | tr -d '"' | sed 's/\\r\\n$//' > "$work/private.pem"
split -b 256 -a 2 "$work/INSTCFG" "$work/block."
for block in "$work"/block.*; do
  openssl pkeyutl -decrypt -inkey "$work/private.pem" -in "$block" \
    -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha1 -pkeyopt rsa_mgf1_md:sha1
done > "$work/plain"
[ "$(cat "$work/plain")" = "$expected" ] || { echo "openssl decrypted: $(cat "$work/plain")"; exit 1; }

# A number beyond the double range comes back as the word the writer gives it,
# and that text goes through config and config-decode again unchanged.
printf '{"install":{"a":1},"big":[1e999],"keep":"me"}' > "$work/big.json"
"$pack" config "$work/big.json" "$work/big1" >/dev/null
"$pack" config-decode "$work/big1" > "$work/big1.json"
written='{"install":{"a":1},"big":[Infinity],"keep":"me"}'
[ "$(cat "$work/big1.json")" = "$written" ] || { echo "1e999 came back as: $(cat "$work/big1.json")"; exit 1; }
"$pack" config "$work/big1.json" "$work/big2" >/dev/null
[ "$("$pack" config-decode "$work/big2")" = "$written" ] || { echo "Infinity did not read back"; exit 1; }

# Bad input: a file that is not the program's is refused with a message.
head -c 300 "$work/INSTCFG" > "$work/short"
if "$pack" config-decode "$work/short" 2>"$work/err"; then echo "a 300-byte file decoded"; exit 1; fi
grep -q "does not decrypt" "$work/err"
printf '[1,2]' > "$work/list.json"
if "$pack" config "$work/list.json" "$work/out" 2>"$work/err"; then echo "a list was accepted"; exit 1; fi
grep -q "does not hold a JSON object" "$work/err"
echo ok
