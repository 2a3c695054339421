#!/usr/bin/env bash
# Prints, as C++ hex text, a document encrypted by the OpenSSL command-line tool
# with the program's public key (OAEP, SHA-1 for hash and mask), in 214-byte
# chunks. The output is pasted into InstallCfgCodecTest.cpp (kOpenSslBlocks);
# the document is kOpenSslDocument there.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The public key as the program stores it.
sed -n '/EncodeKey =/,/;/p' "$root/installer/install_config/InstallCfgKeys.cpp" |
  grep -o '"[^"]*"' | tr -d '"' | sed 's/\\r\\n$//' > "$work/public.pem"
printf '%s' '{"install":{"installExe":"U2thcm5TZXR1cC5leGU="},"channel":"\u4e2d\u6587","note":"produced by openssl pkeyutl, split at 214 bytes: 0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz"}' > "$work/document"
split -b 214 -a 2 "$work/document" "$work/chunk."
for chunk in "$work"/chunk.*; do
  openssl pkeyutl -encrypt -pubin -inkey "$work/public.pem" -in "$chunk" \
    -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha1 -pkeyopt rsa_mgf1_md:sha1
done | od -An -v -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//' | fold -w 96 | sed 's/^/    "/; s/$/"/'
