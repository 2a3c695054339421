#!/usr/bin/env bash
# fetch-debian-source.sh PACKAGE DEST
# Downloads and unpacks Debian's source package PACKAGE into DEST/src without
# touching the machine's apt configuration: a private deb-src list, a private
# list directory and a private cache, all below DEST.
set -euo pipefail
package=$1
dest=$2
mkdir -p "$dest/apt/lists/partial" "$dest/apt/archives/partial" "$dest/download"

suites=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
cat > "$dest/apt/sources.list" <<LIST
deb-src http://deb.debian.org/debian $suites main
LIST

apt_options=(
  -o "Dir::Etc::SourceList=$dest/apt/sources.list"
  -o "Dir::Etc::SourceParts=/nonexistent"
  -o "Dir::State::Lists=$dest/apt/lists"
  -o "Dir::Cache::Archives=$dest/apt/archives"
  -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=root"
)
apt-get -qq "${apt_options[@]}" update
(cd "$dest/download" && apt-get -qq "${apt_options[@]}" source --download-only "$package")

rm -rf "$dest/src"
dsc=$(ls "$dest/download"/*.dsc | head -n 1)
dpkg-source --no-check -x "$dsc" "$dest/src" >/dev/null
echo "$dest/src"
