# Shared helpers of the project's scripts: package installs, the Wine prefix, Xvfb.
# Source it from bash; it defines functions and a few variables, nothing runs.

SKARN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Debian packages the build, the tests and the benchmarks need.
SKARN_PACKAGES=(
  cmake ninja-build g++ pkg-config dpkg-dev
  g++-mingw-w64-x86-64-posix mingw-w64 binutils-mingw-w64-x86-64
  wine wine64 xvfb xdotool x11-utils imagemagick fonts-wqy-microhei
  libzstd-dev zstd libxxhash-dev xxhash
  libgcrypt20-dev libgcrypt-mingw-w64-dev libgpg-error-mingw-w64-dev openssl
  googletest libbenchmark-dev
  python3 python3-pil python3-numpy python3-fonttools fonts-arphic-uming sox time
  locales
)

skarn_log() { printf '== %s\n' "$*" >&2; }

# Installs whatever of SKARN_PACKAGES is missing; runs apt-get update only then.
skarn_ensure_packages() {
  local missing=() package status
  for package in "${SKARN_PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  skarn_log "installing: ${missing[*]}"
  local sudo=()
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# skarn_wine_env BUILD_DIR: the environment every Wine call of that build tree uses.
skarn_wine_env() {
  export WINEPREFIX="$1/wineprefix"
  export WINEDEBUG=-all
  # No Mono or Gecko installer prompts: nothing here needs them.
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# skarn_wine_start BUILD_DIR: makes the prefix once, then keeps its server running
# until skarn_wine_stop. Wine's background services inherit the standard streams
# of the first program, so that one never runs inside a pipe.
skarn_wine_start() {
  skarn_wine_env "$1"
  if [[ ! -f $WINEPREFIX/.skarn-ready ]]; then
    skarn_log "creating the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    # The UI's default family does not exist under Wine: map it to a CJK face.
    local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    wine reg add "$key" /v "微软雅黑" /t REG_SZ /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
    wine reg add "$key" /v "Microsoft YaHei" /t REG_SZ /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.skarn-ready"
  fi
  # Exits with 2 when this prefix's server is already running (an earlier start
  # that was not stopped): that server serves just as well.
  wineserver -p >/dev/null 2>&1 || true
  wine cmd /c exit >/dev/null 2>&1 || true
}

skarn_wine_stop() {
  [[ -n ${WINEPREFIX:-} ]] && wineserver -k >/dev/null 2>&1 || true
}

# skarn_xvfb_start: starts Xvfb on a free display, exports DISPLAY and
# SKARN_XVFB_PID. Stop it with skarn_xvfb_stop (by process id, never by name).
skarn_xvfb_start() {
  local display=99
  while [[ -e /tmp/.X$display-lock || -e /tmp/.X11-unix/X$display ]]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  SKARN_XVFB_PID=$!
  export DISPLAY=":$display"
  local tries=0
  until xdpyinfo >/dev/null 2>&1; do
    tries=$((tries + 1))
    if ((tries > 100)) || ! kill -0 "$SKARN_XVFB_PID" 2>/dev/null; then
      skarn_log "Xvfb did not start on $DISPLAY"
      return 1
    fi
    sleep 0.1
  done
}

skarn_xvfb_stop() {
  if [[ -n ${SKARN_XVFB_PID:-} ]]; then
    kill "$SKARN_XVFB_PID" 2>/dev/null || true
    wait "$SKARN_XVFB_PID" 2>/dev/null || true
    SKARN_XVFB_PID=
  fi
}

# skarn_build PRESET: configures (once) and builds one preset.
skarn_build() {
  local preset=$1
  if [[ ! -f $SKARN_ROOT/build/$preset/CMakeCache.txt ]]; then
    cmake --preset "$preset" -S "$SKARN_ROOT" >/dev/null
  fi
  cmake --build --preset "$preset"
}
